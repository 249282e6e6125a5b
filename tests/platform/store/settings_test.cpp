/*
 * Runs the Settings store against real SQLite files and checks what it keeps, refuses or repairs.
 * The store is reached through static calls, so its open state is shared by the whole process, and
 * the tests close and reopen it to see what really reached the disk. Helpers spoil the file with
 * raw bytes or direct SQLite calls before open meets it. Open then mends the file, moves it aside
 * or throws SettingsError, and the outcome is read back through the getters, the folder's contents
 * and the warnings kept by the base fixture, which also supplies dir and file.
 */
#include "platform/store/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "save_folder_fixture.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using save_folder_test::read_bytes;
using ::testing::HasSubstr;

// Replaces whatever the file held; an empty string leaves a file of zero length. The temporary
// stream closes at the end of the statement, so the bytes are out before the caller goes on.
void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string junk(uint64_t seed, int size) {
    RandomStream r(seed);
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(r.range(0, 256)));
    return bytes;
}

// Another program's database under our file name, made with SQLite directly.
void write_foreign_database(const fs::path& file, const char* sql) {
    // The ASSERT macros need a function returning void, and they leave this helper only, not the
    // test that called it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closing the last connection folds the write-ahead log into the main file and removes it, so
    // a test can read the whole database from one file and lay its own logs beside it.
    sqlite3_close(db);
}

class SettingsTest : public save_folder_test::SaveFolderTest {
protected:
    std::vector<fs::path> moved_aside() const { return named("settings.sqlite.corrupt-"); }
};

TEST_F(SettingsTest, OpenCreatesFolderAndFile) {
    // The test makes neither of these two levels, so open has to create the parents as well as the
    // last folder.
    const fs::path nested = dir / "save" / "slot";
    Settings::open(nested);
    EXPECT_TRUE(Settings::is_open());
    EXPECT_EQ(Settings::file(), nested / "settings.sqlite");
    EXPECT_TRUE(fs::exists(nested / "settings.sqlite"));
    Settings::close();
    EXPECT_FALSE(Settings::is_open());
}

TEST_F(SettingsTest, AbsentKeysGiveDefaults) {
    Settings::open(dir);
    EXPECT_EQ(Settings::get_int("coin"), 0);
    EXPECT_EQ(Settings::get_int("cur_level", 7), 7);
    EXPECT_EQ(Settings::get_float("voulum_music", 1.f), 1.f);
    EXPECT_FALSE(Settings::has_key("coin"));
    // A missing key is an ordinary answer: the caller's default, or 0, comes back and nothing is
    // logged.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsTest, ValuesRoundTripExactly) {
    Settings::open(dir);
    const int ints[] = {0, 1, -1, 55, INT_MAX, INT_MIN};
    for (int v : ints) {
        Settings::set_int("coin", v);
        // The default is a number absent from the list, so a read that fell back on it cannot pass
        // for a stored value.
        EXPECT_EQ(Settings::get_int("coin", 12345), v);
    }
    // Exact comparison is fair because SQLite keeps reals as doubles, which hold each float
    // without loss. The list takes in 0.3, which has no exact binary form, 16777216 (2 to the
    // 24th) and the largest and smallest normal magnitudes.
    const float floats[] = {0.f, 0.25f, 0.3f, 1.f, -2.5f, 1e-7f, 16777216.f, FLT_MAX, -FLT_MIN};
    for (float v : floats) {
        Settings::set_float("voulum_sound", v);
        EXPECT_EQ(Settings::get_float("voulum_sound", 99.f), v);
    }
    EXPECT_TRUE(Settings::has_key("coin"));
}

TEST_F(SettingsTest, OtherTypeGivesDefault) {
    Settings::open(dir);
    Settings::set_int("lv_0_3", 5);
    Settings::set_float("voulum_music", 1.f);  // a whole float must still read as a float only
    // No conversion takes place between the types: lv_0_3 holds the int 5, yet the float getter
    // gives its default 0.5 and not 5.0.
    EXPECT_EQ(Settings::get_float("lv_0_3", 0.5f), 0.5f);
    EXPECT_EQ(Settings::get_int("voulum_music", -4), -4);
    Settings::set_int("voulum_music", 2);  // a key may change type
    EXPECT_EQ(Settings::get_int("voulum_music", -4), 2);
    EXPECT_EQ(Settings::get_float("voulum_music", 0.5f), 0.5f);
}

TEST_F(SettingsTest, DumpListsEntriesSortedWithTypesAndText) {
    Settings::open(dir);
    Settings::set_int("b", -3);
    Settings::set_float("a_2", 0.3f);
    Settings::set_float("a_10", 1.f);
    Settings::set_float("a_1", 0.25f);
    Settings::set_int("B", 2147483647);
    // Keys sort by byte, not by number or alphabet: "B" (66) comes before "a" (97), and "a_10"
    // before "a_2" because '1' is less than '2'. Floats print in short form, so 1.f reads "1" and
    // only the type word sets it apart from an int.
    const std::vector<std::vector<std::string>> want = {
        {"B", "int", "2147483647"}, {"a_1", "float", "0.25"}, {"a_10", "float", "1"},
        {"a_2", "float", "0.3"},    {"b", "int", "-3"},
    };
    std::vector<std::vector<std::string>> got;
    for (const Settings::Entry& e : Settings::dump()) got.push_back({e.key, e.type, e.value});
    EXPECT_EQ(got, want);
}

TEST_F(SettingsTest, DeleteAllEmptiesTheStore) {
    Settings::open(dir);
    Settings::set_int("coin", 10);
    Settings::set_float("voulum_sound", 0.5f);
    Settings::delete_all();
    EXPECT_TRUE(Settings::dump().empty());
    EXPECT_EQ(Settings::get_int("coin", -1), -1);
}

TEST_F(SettingsTest, ReopenKeepsValues) {
    Settings::open(dir);
    Settings::set_int("coin", 480);
    Settings::set_float("voulum_music", 0.75f);
    // Closing in between makes the values come back from the file and not from memory. The getters
    // below have no default given, so a lost coin would show as 0.
    Settings::close();
    Settings::open(dir);
    EXPECT_EQ(Settings::get_int("coin"), 480);
    EXPECT_EQ(Settings::get_float("voulum_music"), 0.75f);
}

TEST_F(SettingsTest, FlushPutsWritesIntoTheMainFile) {
    Settings::open(dir);
    Settings::set_int("coin", 77);
    Settings::flush();
    // A copy of the main file alone, without the write-ahead log, must hold the write.
    const fs::path copy = dir / "copy";
    fs::create_directories(copy);
    // The copy is taken while the store is still open. Closing the last connection would fold the
    // log in by itself and hide a flush that had done nothing.
    fs::copy_file(file, copy / "settings.sqlite");
    Settings::close();
    Settings::open(copy);
    EXPECT_EQ(Settings::get_int("coin"), 77);
}

TEST_F(SettingsTest, ClosedStoreReadsDefaultsAndRefusesWrites) {
    // Nothing is opened in this test, so it depends on the store being closed when a test begins.
    // Reads and flush are harmless without a store, while writes must throw, since a silent return
    // would lose the player's value.
    EXPECT_EQ(Settings::get_int("coin", 3), 3);
    EXPECT_EQ(Settings::get_float("voulum_music", 0.5f), 0.5f);
    EXPECT_FALSE(Settings::has_key("coin"));
    EXPECT_TRUE(Settings::dump().empty());
    EXPECT_NO_THROW(Settings::flush());
    // Caught by hand instead of with EXPECT_THROW because the message matters: it has to name both
    // the cause and the key.
    try {
        Settings::set_int("coin", 1);
        FAIL() << "a write to a closed store must throw";
    } catch (const SettingsError& e) {
        EXPECT_THAT(e.what(), HasSubstr("not open"));
        EXPECT_THAT(e.what(), HasSubstr("\"coin\""));
    }
    EXPECT_THROW(Settings::set_float("voulum_music", 1.f), SettingsError);
    EXPECT_THROW(Settings::delete_all(), SettingsError);
}

TEST_F(SettingsTest, NanIsRefused) {
    Settings::open(dir);
    Settings::set_float("voulum_music", 0.5f);
    // SQLite turns a bound NaN into NULL, so it could not come back as a number. The refusal has
    // to come before the old 0.5 is replaced.
    EXPECT_THROW(Settings::set_float("voulum_music", NAN), SettingsError);
    EXPECT_EQ(Settings::get_float("voulum_music"), 0.5f);
}

TEST_F(SettingsTest, WriteSurvivesKillRightAfterItReturned) {
    // The fork comes before the parent opens the store, because an SQLite connection must not be
    // carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            Settings::open(dir);
            Settings::set_int("coin", 1234);
        } catch (...) {
            // _exit skips the exit handlers and the stream buffers inherited from the parent,
            // which would otherwise run or print twice. Status 2 means the store threw, 3 that the
            // kill did not end the child.
            _exit(2);
        }
        // SIGKILL cannot be caught, so no close, flush or destructor runs. The kernel lives on and
        // keeps what was written to it, so this stands for a crash of the program and not for a
        // power cut.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    Settings::open(dir);
    EXPECT_EQ(Settings::get_int("coin"), 1234);
    // The log left behind by the killed child is normal recovery work for SQLite and must not be
    // taken for damage.
    EXPECT_TRUE(moved_aside().empty());
}

TEST_F(SettingsTest, BookingStoresIntsAndFloatsTogether) {
    Settings::open(dir);
    Settings::write({{"ruby", 40}, {"voulum_music", 0.25f}, {"lv_0", 2}});
    EXPECT_EQ(Settings::get_int("ruby"), 40);
    EXPECT_EQ(Settings::get_float("voulum_music"), 0.25f);
    EXPECT_EQ(Settings::get_int("lv_0"), 2);
}

TEST_F(SettingsTest, BookingWithAFailingWriteStoresNothing) {
    Settings::open(dir);
    Settings::write({{"ruby", 40}, {"voulum_music", 0.5f}});
    // The NaN stands in the middle on purpose: ruby, written before it, must be undone, and lv_0,
    // after it, must not appear. The earlier booking gives ruby 40 and not nothing, so a rollback
    // can be told from a loss.
    EXPECT_THROW(Settings::write({{"ruby", 90}, {"voulum_music", NAN}, {"lv_0", 3}}), SettingsError);
    EXPECT_EQ(Settings::get_int("ruby"), 40);
    EXPECT_EQ(Settings::get_float("voulum_music"), 0.5f);
    EXPECT_FALSE(Settings::has_key("lv_0"));
    // The store is usable after the rollback.
    Settings::write({{"ruby", 41}, {"lv_0", 1}});
    EXPECT_EQ(Settings::get_int("ruby"), 41);
}

// A kill between the writes of a booking, placed there by the kill tool's hook (which holds the
// booking open before its commit), leaves none of them; the booking committed leaves all of them.
TEST_F(SettingsTest, KillInsideABookingLeavesNoneOfIt) {
    // Both rounds start from ruby 10 and lv_0 0 and book 25 and 1, so a torn booking would show as
    // a mixed pair, such as 10 with 1.
    for (const bool kill_inside : {true, false}) {
        SCOPED_TRACE(kill_inside ? "killed inside" : "killed after the commit");
        Settings::open(dir);
        Settings::write({{"ruby", 10}, {"lv_0", 0}});
        // Closed before the fork, so that parent and child do not share a connection.
        Settings::close();
        // The pipe tells the parent where the child has got to, so the kill lands at a known step
        // and not after a guessed delay.
        int to_parent[2];
        ASSERT_EQ(pipe(to_parent), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(to_parent[0]);
            // Set in the child alone, so the parent's own bookings are not held. The 5000 ms leave
            // the parent ample time to read the byte and send the kill.
            if (kill_inside) setenv("LASTWALL_TEST_HOLD_BOOKING_MS", "5000", 1);
            try {
                Settings::open(dir);
                Log::set_sink([&](LogLevel, std::string_view text) {
                    // Sends 'b' when the store logs that a booking is being held. The ! uses up
                    // the result of write, since some compilers still warn when it is merely cast
                    // to void.
                    if (text.starts_with("booking ")) (void)!::write(to_parent[1], "b", 1);
                });
                Settings::write({{"lv_0", 1}, {"ruby", 25}});
            } catch (...) {
                _exit(2);
            }
            (void)!::write(to_parent[1], "c", 1);
            // Waits for the parent's kill with the store still open, so the committed case does
            // not end in a tidy close either.
            pause();
            _exit(3);
        }
        // With the parent's write end closed, a child that dies without a word makes read return
        // 0, and the test fails at once instead of hanging.
        close(to_parent[1]);
        char said = 0;
        ASSERT_EQ(read(to_parent[0], &said, 1), 1);
        EXPECT_EQ(said, kill_inside ? 'b' : 'c');
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child first makes sure that it is gone, and its file locks with it, before
        // the store is opened again.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(to_parent[0]);
        Settings::open(dir);
        EXPECT_EQ(Settings::get_int("ruby"), kill_inside ? 10 : 25);
        EXPECT_EQ(Settings::get_int("lv_0"), kill_inside ? 0 : 1);
        Settings::close();
    }
}

struct DamageCase {
    // Ends up in the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(const fs::path& file)> make;
};

// GoogleTest finds this by argument lookup and prints the name; otherwise it would dump the raw
// bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class SettingsDamageTest : public SettingsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SettingsDamageTest, DamagedFileIsMovedAsideWithItsLogs) {
    GetParam().make(file);
    const std::string original = read_bytes(file);
    // The junk logs are laid down after make has run, because most cases open the file through
    // SQLite, which would read or remove them. The += adds text to a copy of the path without a
    // slash, giving settings.sqlite-wal.
    write_bytes(fs::path(file) += "-wal", junk(1, 600));
    write_bytes(fs::path(file) += "-shm", junk(2, 600));

    Settings::open(dir);

    const std::vector<fs::path> aside = moved_aside();
    ASSERT_EQ(aside.size(), 3u);  // the file, its -shm and its -wal
    // The indexes rely on the names being sorted: the bare name is the start of the other two and
    // so comes first, then -shm before -wal.
    const fs::path& moved = aside[0];
    EXPECT_THAT(moved.filename().string(), ::testing::MatchesRegex("settings\\.sqlite\\.corrupt-[0-9]{8}-[0-9]{6}"));
    // The suffix stays at the very end, so SQLite would still match the logs to the moved file.
    EXPECT_EQ(aside[1], fs::path(moved) += "-shm");
    EXPECT_EQ(aside[2], fs::path(moved) += "-wal");
    EXPECT_EQ(read_bytes(moved), original);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr(moved.string()));

    EXPECT_TRUE(Settings::is_open());
    EXPECT_TRUE(Settings::dump().empty());
    EXPECT_EQ(Settings::get_int("coin", 9), 9);
    // The fresh store has to work and to last: the second open finds it sound, so the count of
    // moved files stays at 3.
    Settings::set_int("coin", 5);
    Settings::close();
    Settings::open(dir);
    EXPECT_EQ(Settings::get_int("coin"), 5);
    EXPECT_EQ(moved_aside().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDamageTest,
    ::testing::Values(
        DamageCase{"RandomBytes", [](const fs::path& f) { write_bytes(f, junk(7, 8192)); }},
        DamageCase{"TruncatedStore",
                   [](const fs::path& f) {
                       Settings::open(f.parent_path());
                       // Enough rows to fill several pages. After the close they are all in the
                       // main file, and cutting it in half leaves a readable header whose later
                       // pages are gone.
                       for (int i = 0; i < 300; ++i) Settings::set_int("lv_0_" + std::to_string(i), i);
                       Settings::close();
                       fs::resize_file(f, fs::file_size(f) / 2);
                   }},
        DamageCase{"SettingsTableWithOtherColumns",
                   [](const fs::path& f) {
                       write_foreign_database(f, "CREATE TABLE settings(a, b); INSERT INTO settings VALUES (1, 2);");
                   }},
        DamageCase{"SettingsTableWithoutItsCheck",
                   [](const fs::path& f) {
                       // The columns are right and only the CHECK is missing, so comparing column
                       // names would not be enough to turn this table down.
                       write_foreign_database(f,
                                              "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
                                              "NULL, value NUMERIC NOT NULL); INSERT INTO settings VALUES ('a', 'b', 1);");
                   }},
        DamageCase{"SettingsTableWithAnotherCheck",
                   [](const fs::path& f) {
                       // The table is empty, so no row gives it away; the different type words in
                       // the CHECK have to be noticed.
                       write_foreign_database(f,
                                              "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
                                              "NULL CHECK (type IN ('int','text')), value NUMERIC NOT NULL);");
                   }},
        DamageCase{"OnlyAnotherTable",
                   [](const fs::path& f) {
                       // A database with tables but no settings table belongs to somebody else and
                       // is moved aside, unlike a file of zero length, which counts as new.
                       write_foreign_database(f, "CREATE TABLE other(x); INSERT INTO other VALUES (1);");
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A store written by us, then one row changed behind the table's back, as another program or a
// hand edit with the CHECK switched off would leave it.
void write_store_with_row(const fs::path& dir, const char* bad_row_sql) {
    Settings::open(dir);
    Settings::set_int("ruby", 300);
    Settings::set_int("lv_0", 12);
    Settings::set_float("voulum_music", 0.5f);
    // The row that the caller's SQL spoils; the three before it must come through untouched.
    Settings::set_int("m_lose", 3);
    Settings::close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.sqlite").c_str(), &db), SQLITE_OK);
    // Holds for this connection only, and lets in a type word such as 'text' that the table would
    // refuse.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA ignore_check_constraints=1", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, bad_row_sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(SettingsTest, OneUnusableRowIsDroppedAndTheRestOfTheSaveKept) {
    struct Case {
        const char* what;
        const char* sql;
    };
    // Each statement breaks m_lose in one way. A key stored as bytes is not equal to the same text
    // in SQLite, so a lookup by text would miss it, and 10000000000 is beyond the int limit of
    // 2147483647.
    const Case cases[] = {
        {"type word not ours", "UPDATE settings SET type = 'text' WHERE key = 'm_lose'"},
        {"key stored as bytes", "UPDATE settings SET key = CAST('m_lose' AS BLOB) WHERE key = 'm_lose'"},
        {"int holding text", "UPDATE settings SET value = 'many' WHERE key = 'm_lose'"},
        {"int holding a fraction", "UPDATE settings SET value = 2.5 WHERE key = 'm_lose'"},
        {"int too large for 32 bits", "UPDATE settings SET value = 10000000000 WHERE key = 'm_lose'"},
        {"float holding bytes", "UPDATE settings SET type = 'float', value = x'00ff' WHERE key = 'm_lose'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the save and the repair copy of the case before, so that exactly one copy can be
        // expected below. The store is closed at the end of each round for this reason.
        fs::remove_all(dir);
        warnings.clear();
        write_store_with_row(dir, c.sql);

        Settings::open(dir);

        EXPECT_TRUE(moved_aside().empty()) << "the whole save was set aside for one row";
        EXPECT_EQ(Settings::get_int("ruby"), 300);
        EXPECT_EQ(Settings::get_int("lv_0"), 12);
        EXPECT_EQ(Settings::get_float("voulum_music", 1), 0.5f);
        EXPECT_FALSE(Settings::has_key("m_lose"));
        EXPECT_EQ(Settings::get_int("m_lose", -1), -1);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], HasSubstr("\"m_lose\""));

        // The copy beside the save still holds the row that was dropped.
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("settings.sqlite.before-repair-")) copies.push_back(entry.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_THAT(warnings[0], HasSubstr(copies[0].string()));
        {
            sqlite3* db = nullptr;
            // Read-only, so looking at the copy cannot change it.
            ASSERT_EQ(sqlite3_open_v2(copies[0].c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            // Stays at -1 if the query fails, which cannot be mistaken for the expected 1.
            int rows = -1;
            // The cast finds the key in the case where it was stored as bytes too. The callback is
            // a plain C function without captures, so the count goes out through the void pointer;
            // returning 0 lets the query go on.
            sqlite3_exec(
                db, "SELECT count(*) FROM settings WHERE CAST(key AS TEXT) = 'm_lose'",
                [](void* out, int, char** v, char**) {
                    *static_cast<int*>(out) = std::atoi(v[0]);
                    return 0;
                },
                &rows, nullptr);
            sqlite3_close(db);
            EXPECT_EQ(rows, 1) << "the copy is not the save as it was";
        }

        // Mended once: the next start finds nothing to say.
        Settings::set_int("m_lose", 1);
        Settings::close();
        warnings.clear();
        Settings::open(dir);
        EXPECT_EQ(Settings::get_int("m_lose"), 1);
        EXPECT_TRUE(warnings.empty());
        Settings::close();
    }
}

TEST_F(SettingsTest, EmptyFileIsAFreshStoreNotDamage) {
    // SQLite itself reads a file of zero length as an empty database, so there is nothing to
    // rescue here.
    write_bytes(file, "");
    Settings::open(dir);
    Settings::set_int("coin", 3);
    EXPECT_EQ(Settings::get_int("coin"), 3);
    EXPECT_TRUE(moved_aside().empty());
    EXPECT_TRUE(warnings.empty());
}

// Holds the write lock on the store from a second connection, as another running copy would.
class OtherConnection {
public:
    explicit OtherConnection(const fs::path& file) {
        // EXPECT and not ASSERT, because ASSERT returns a void expression, which a constructor may
        // not do.
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first statement
        // that needs it.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    ~OtherConnection() {
        // Nothing was written, so this just gives the lock back. The blocks in the tests below use
        // the destructor to choose the moment.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

TEST_F(SettingsTest, LockedStoreIsReportedAndLeftIntact) {
    Settings::open(dir);
    Settings::set_int("coin", 5);
    Settings::close();
    const std::string before = read_bytes(file);
    // Keeps the wait for the lock short, as the lock will not be released while open is trying.
    Settings::set_busy_timeout_ms(50);
    {
        OtherConnection other(file);
        try {
            Settings::open(dir);
            FAIL() << "opening a locked store must throw";
        } catch (const SettingsError& e) {
            EXPECT_THAT(e.what(), HasSubstr("busy"));
            EXPECT_THAT(e.what(), HasSubstr(file.string()));
        }
        EXPECT_FALSE(Settings::is_open());
        EXPECT_EQ(read_bytes(file), before);
        // A busy file is healthy and in use by someone, so it must not be treated as a damaged
        // one.
        EXPECT_TRUE(moved_aside().empty());
    }
    Settings::open(dir);
    EXPECT_EQ(Settings::get_int("coin"), 5);
}

TEST_F(SettingsTest, WriteWhileLockedThrowsAndKeepsTheOldValue) {
    Settings::open(dir);
    Settings::set_int("coin", 5);
    Settings::set_busy_timeout_ms(50);
    {
        OtherConnection other(file);
        try {
            Settings::set_int("coin", 6);
            FAIL() << "a write that cannot take the lock must throw";
        } catch (const SettingsError& e) {
            EXPECT_THAT(e.what(), HasSubstr("busy"));
            EXPECT_THAT(e.what(), HasSubstr("\"coin\""));
        }
    }
    // Read after the lock is gone: the failed write left 5 in place, and the write of 7 shows that
    // the connection still works.
    EXPECT_EQ(Settings::get_int("coin"), 5);
    Settings::set_int("coin", 7);
    EXPECT_EQ(Settings::get_int("coin"), 7);
}

TEST_F(SettingsTest, FolderWithoutPermissionIsReportedAndLeftIntact) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions, so a folder cannot be made unwritable";
    Settings::open(dir);
    Settings::set_int("coin", 5);
    Settings::close();
    const std::string before = read_bytes(file);
    // The file can still be read, but nothing can be created or renamed in the folder, and SQLite
    // needs to make its log files there.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    try {
        Settings::open(dir);
        FAIL() << "opening a store in a read-only folder must throw";
    } catch (const SettingsError& e) {
        EXPECT_THAT(e.what(), HasSubstr("permissions"));
        EXPECT_THAT(e.what(), HasSubstr(file.string()));
    }
    EXPECT_FALSE(Settings::is_open());
    // Write permission comes back so that the files in the folder can be removed again.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(read_bytes(file), before);
    EXPECT_TRUE(moved_aside().empty());
}

TEST(SettingsDefaultDir, FollowsXdgDataHomeThenHome) {
    const char* saved_xdg = std::getenv("XDG_DATA_HOME");
    const char* saved_home = std::getenv("HOME");
    // Copied at once, because setenv may invalidate the pointers from getenv. Later the pointers
    // serve only to tell an unset variable from an empty one.
    const std::string xdg = saved_xdg ? saved_xdg : "", home = saved_home ? saved_home : "";

    setenv("XDG_DATA_HOME", "/data/user", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Settings::default_dir(), fs::path("/data/user/lastwall"));
    // A relative path is passed over and the folder under HOME is used, just as when the variable
    // is unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(Settings::default_dir(), fs::path("/home/player/.local/share/lastwall"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Settings::default_dir(), fs::path("/home/player/.local/share/lastwall"));

    // A variable that was unset before is unset again, not left as an empty string.
    saved_xdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    saved_home ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace lw
