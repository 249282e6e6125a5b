// A damaged save is mended before it is given up, a write-ahead log that is not the save's own is
// not replayed into it, rows under the wrong type word are converted or dropped, and a save of a
// great many bad rows says so in a few lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/settings.h"
#include "save_folder_fixture.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using save_folder_test::read_bytes;
using ::testing::AllOf;
using ::testing::HasSubstr;

void exec(const fs::path& file, const std::string& sql, bool keep_log = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    if (keep_log) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

int query_int(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, sql,
            [](void* out, int, char** v, char**) {
                *static_cast<int*>(out) = v[0] ? std::atoi(v[0]) : -1;
                return 0;
            },
            &value, nullptr);
    sqlite3_close(db);
    return value;
}

// Overwrites one page of the file with zeros (pages numbered from 1).
void zero_page(const fs::path& file, int page, int page_size = 4096) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(page - 1) * page_size);
    const std::string zeros(static_cast<size_t>(page_size), '\0');
    f.write(zeros.data(), page_size);
}

class SettingsRepairTest : public save_folder_test::SaveFolderTest {
protected:
    // A player's save as the game writes it: 17 settings, closed cleanly.
    void write_save(const fs::path& folder, int ruby = 651) {
        Settings::open(folder);
        Settings::write({{"ruby", ruby}, {"m_lose", 0}, {"map", 1}, {"cur_level", 4}, {"voulum_music", 0.25f},
                         {"voulum_sound", 0.75f}, {"is_speed", 3}, {"game_help", 1}, {"hero_1", 1}, {"hero_2", 1}});
        for (int lv = 0; lv < 7; ++lv) Settings::set_int("lv_0_" + std::to_string(lv), 5);
        Settings::close();
    }

    std::string all_warnings() const {
        std::string text;
        for (const auto& w : warnings) text += w + "\n";
        return text;
    }
};

// Damage confined to the key index leaves every row readable: the index is rebuilt and all 17
// settings are kept, with the file as it was beside them.
TEST_F(SettingsRepairTest, DamageToTheKeyIndexAloneIsRepairedKeepingEverySetting) {
    struct Case {
        const char* what;
        void (*damage)(const fs::path& file);
    };
    const Case cases[] = {
        {"index page zeroed",
         [](const fs::path& f) {
             zero_page(f, query_int(f, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_settings_1'"));
         }},
        {"one byte cut from the end", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        warnings.clear();
        write_save(dir);
        c.damage(file);
        const std::string damaged = read_bytes(file);

        Settings::open(dir);

        EXPECT_EQ(Settings::dump().size(), 17u);
        EXPECT_EQ(Settings::get_int("ruby"), 651);
        EXPECT_EQ(Settings::get_float("voulum_sound"), 0.75f);
        EXPECT_EQ(Settings::get_int("lv_0_6"), 5);
        const auto kept = named("settings.sqlite.corrupt-");
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(read_bytes(kept[0]), damaged) << "the file as it was is kept";
        ASSERT_FALSE(warnings.empty());
        EXPECT_THAT(warnings[0], AllOf(HasSubstr("damaged"), HasSubstr(kept[0].string())));
        Settings::close();
        EXPECT_EQ(query_int(file, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check != 'ok'"), 0);
    }
}

// A damaged page of the table: the rows elsewhere are copied into a fresh store, and the player
// is told which settings were kept and which were lost, key by key.
TEST_F(SettingsRepairTest, RowsThatStillReadAreCopiedIntoAFreshStoreAndTheLostOnesNamed) {
    Settings::open(dir);
    // Enough rows for the table to spread over several pages.
    std::vector<Settings::Write> many;
    for (int i = 0; i < 600; ++i) many.push_back({"lv_" + std::to_string(i / 60) + "_" + std::to_string(i % 60), i});
    Settings::write(many);
    Settings::close();
    // The table's first leaf page (the page after its root, which is interior with this many rows).
    const int root = query_int(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'settings'");
    const int leaf = query_int(file, "SELECT min(pageno) FROM dbstat WHERE name = 'settings' AND pagetype = 'leaf'");
    ASSERT_GT(leaf, 0) << "dbstat is needed to find a leaf page; root " << root;
    zero_page(file, leaf);

    Settings::open(dir);

    const size_t kept = Settings::dump().size();
    EXPECT_GT(kept, 300u);
    EXPECT_LT(kept, 600u);
    EXPECT_EQ(Settings::get_int("lv_9_59"), 599);
    EXPECT_EQ(named("settings.sqlite.corrupt-").size(), 1u);
    const std::string said = all_warnings();
    EXPECT_THAT(said, HasSubstr("copied the " + std::to_string(kept) + " settings that still read into a fresh store"));
    EXPECT_THAT(said, HasSubstr("kept the setting \""));
    EXPECT_THAT(said, HasSubstr("lost the setting \"lv_0_"));
    EXPECT_THAT(said, HasSubstr("more settings lost"));
    Settings::close();
    // What was repaired opens as it is next time.
    warnings.clear();
    Settings::open(dir);
    EXPECT_EQ(Settings::dump().size(), kept);
    EXPECT_TRUE(warnings.empty()) << all_warnings();
}

// A log left from another database, as a backup restored beside an old log leaves it: the save's
// own rows are kept, and the file with that log is set aside (at most three such copies).
TEST_F(SettingsRepairTest, AStrayWriteAheadLogIsNotReplayedIntoTheSave) {
    const fs::path other = dir / "other";
    struct Case {
        const char* what;
        const char* other_sql;
        const char* why;
    };
    const Case cases[] = {
        {"a log that drops settings", "INSERT INTO settings VALUES ('ruby', 'int', 1)", "lacks 16 settings"},
        {"a log of another program's database", "CREATE TABLE other(x); INSERT INTO other VALUES (1)",
         "fails its checks"},
    };
    for (int round = 0; round < 5; ++round) {
        const Case& c = cases[round % 2];
        SCOPED_TRACE(c.what);
        warnings.clear();
        fs::remove(file);
        write_save(dir);
        fs::remove_all(other);
        fs::create_directories(other);
        if (round % 2 == 0) {
            Settings::open(other);
            Settings::close();
        }
        exec(other / "settings.sqlite", std::string("PRAGMA journal_mode=WAL; ") + c.other_sql, true);
        ASSERT_GT(fs::file_size(other / "settings.sqlite-wal"), 0u);
        fs::copy_file(other / "settings.sqlite-wal", fs::path(file) += "-wal", fs::copy_options::overwrite_existing);

        Settings::open(dir);

        EXPECT_EQ(Settings::dump().size(), 17u);
        EXPECT_EQ(Settings::get_int("ruby"), 651);
        ASSERT_EQ(warnings.size(), 1u) << all_warnings();
        EXPECT_THAT(warnings[0], AllOf(HasSubstr("does not belong with it"), HasSubstr(c.why),
                                       HasSubstr("settings.sqlite.stray-log-")));
        Settings::close();
    }
    std::vector<fs::path> copies;
    for (const fs::path& p : named("settings.sqlite.stray-log-"))
        if (!p.string().ends_with("-wal") && !p.string().ends_with("-shm")) copies.push_back(p);
    EXPECT_EQ(copies.size(), 3u);
    EXPECT_TRUE(named("settings.sqlite.without-log").empty());
}

// The log a kill leaves is the save's own: it is replayed, with no copy and no warning.
TEST_F(SettingsRepairTest, TheSavesOwnLogAfterAKillIsReplayed) {
    write_save(dir);
    exec(file, "PRAGMA journal_mode=WAL; UPDATE settings SET value = 700 WHERE key = 'ruby'; "
               "INSERT INTO settings VALUES ('lv_1', 'int', 3)",
         true);
    ASSERT_GT(fs::file_size(fs::path(file) += "-wal"), 0u);

    Settings::open(dir);

    EXPECT_EQ(Settings::get_int("ruby"), 700);
    EXPECT_EQ(Settings::get_int("lv_1"), 3);
    EXPECT_EQ(Settings::dump().size(), 18u);
    EXPECT_TRUE(warnings.empty()) << all_warnings();
    EXPECT_TRUE(named("settings.sqlite.stray-log-").empty());
    EXPECT_TRUE(named("settings.sqlite.without-log").empty());
}

// With the game's key table handed over, a row stored under the other type word is converted when
// it holds a whole number of the right type, else dropped; both after a copy is kept.
TEST_F(SettingsRepairTest, RowsUnderTheWrongTypeWordAreConvertedWhenWholeElseDropped) {
    write_save(dir);
    exec(file,
         "UPDATE settings SET type = 'float' WHERE key = 'ruby'; "          // 651 as a float: converted
         "UPDATE settings SET type = 'int', value = 1 WHERE key = 'voulum_music'; "  // a whole float
         "UPDATE settings SET type = 'float', value = 2.5 WHERE key = 'map'; "       // no whole number
         "UPDATE settings SET type = 'int', value = 33554432 WHERE key = 'voulum_sound'");  // past 2^24
    Settings::set_key_types([](std::string_view key) {
        if (key.starts_with("voulum_")) return Settings::KeyType::Float;
        if (key == "ruby" || key == "map") return Settings::KeyType::Int;
        return Settings::KeyType::Unknown;
    });

    Settings::open(dir);

    EXPECT_EQ(Settings::get_int("ruby"), 651);
    EXPECT_EQ(Settings::get_float("voulum_music"), 1.0f);
    EXPECT_FALSE(Settings::has_key("map"));
    EXPECT_FALSE(Settings::has_key("voulum_sound"));
    EXPECT_EQ(Settings::dump().size(), 15u);
    ASSERT_EQ(named("settings.sqlite.before-repair-").size(), 1u);
    const fs::path copy = named("settings.sqlite.before-repair-")[0];
    EXPECT_EQ(query_int(copy, "SELECT count(*) FROM settings WHERE type = 'float' AND key = 'ruby'"), 1);
    const std::string said = all_warnings();
    EXPECT_THAT(said, HasSubstr("\"ruby\" was stored with the type word 'float'"));
    EXPECT_THAT(said, HasSubstr("\"map\" held type 'float' and value 2.5"));
    EXPECT_THAT(said, HasSubstr("\"voulum_sound\" held type 'int'"));
    EXPECT_EQ(warnings.size(), 4u) << said;
}

// A save of a great many unusable rows names the first few and counts the rest.
TEST_F(SettingsRepairTest, AGreatManyUnusableRowsAreNamedFirstThenCounted) {
    write_save(dir);
    exec(file,
         "PRAGMA ignore_check_constraints = 1; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
         "< 1234) INSERT INTO settings SELECT 'junk_' || i, 'text', i FROM n");

    Settings::open(dir);

    EXPECT_EQ(Settings::dump().size(), 17u);
    ASSERT_EQ(warnings.size(), 11u) << all_warnings();
    EXPECT_THAT(warnings[0], HasSubstr("\"junk_"));
    EXPECT_THAT(warnings[10], HasSubstr("and 1,224 more unusable settings dropped"));
}

}  // namespace
}  // namespace lw
