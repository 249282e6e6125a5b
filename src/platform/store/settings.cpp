#include "platform/store/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/number_text.h"

namespace lw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "settings.sqlite";
constexpr const char* kLockName = "settings.lock";

#ifdef __EMSCRIPTEN__
// A browser keeps the save folder in memory and copies it to its own storage file by file after
// each write (see web/storage.js). With a write-ahead log a save is two files that a copy could
// catch at different writes; SQLite's rollback journal keeps the whole store in the main file
// between writes, so every copy holds one whole save.
constexpr const char* kJournalMode = "delete";
constexpr const char* kSetJournalMode = "PRAGMA journal_mode=DELETE";
constexpr const char* kJournalName = "a rollback journal";
constexpr const char* kSwitchingJournal = "switching to a rollback journal";
#else
constexpr const char* kJournalMode = "wal";
constexpr const char* kSetJournalMode = "PRAGMA journal_mode=WAL";
constexpr const char* kJournalName = "a write-ahead log";
constexpr const char* kSwitchingJournal = "switching to the write-ahead log";
#endif

// Hands a committed write on to where the platform keeps saves for good.
void persist() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module['lastwallPersist']) Module['lastwallPersist']();
    });
#endif
}
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK "
    "(type IN ('int','float')), value NUMERIC NOT NULL)";

struct Column {
    std::string_view name, type;
    bool primary_key;
};
// NOT NULL holds for every column.
constexpr Column kColumns[] = {{"key", "TEXT", true}, {"type", "TEXT", false}, {"value", "NUMERIC", false}};

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* list = nullptr;
    fs::path file;
    int lock = -1;  // the save folder's lock file, held while the store is open
};

Store g_store;
int g_busy_timeout_ms = 2000;

// Raised while opening when SQLite calls the file damaged or it is not our store: the one case in
// which the file is moved aside. It never leaves this file.
struct Damaged {
    std::string reason;
};

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

bool is_damage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite reports a full disk as SQLITE_FULL only when a plain write comes up short; a sync, a
// truncation or the growth of the -shm file that runs out of space is an SQLITE_IOERR_* code, and
// only the system's errno tells the player what is wrong.
bool disk_full(int rc, sqlite3* db) {
    if ((rc & 0xff) == SQLITE_FULL) return true;
    return db && (rc & 0xff) == SQLITE_IOERR && sqlite3_system_errno(db) == ENOSPC;
}

std::string describe(int rc, sqlite3* db, const fs::path& file, std::string_view doing) {
    std::string what;
    if (disk_full(rc, db)) rc = SQLITE_FULL;
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: what = "is busy: another program holds it locked"; break;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH:
            what = "cannot be read and written (check the permissions of the file, of its -wal and -shm files "
                   "and of its folder)";
            break;
        case SQLITE_FULL: what = "cannot be written: the disk is full"; break;
        case SQLITE_IOERR: what = "hit an input/output error"; break;
        default: what = "failed"; break;
    }
    const char* detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return "settings store " + file.string() + " " + what + " while " + std::string(doing) + " (" + detail + ")";
}

// Appended piece by piece: GCC 12 at -O3 warns falsely (stringop-overflow) about a literal joined
// to a temporary string.
std::string quoted_key(std::string_view key) {
    std::string text = "\"";
    text += key;
    text += '"';
    return text;
}

// Success passes; damage aborts the open so the file can be moved aside; anything else is the
// environment's fault and leaves the file alone.
void check_open_step(int rc, sqlite3* db, const fs::path& file, std::string_view doing) {
    if (rc == SQLITE_OK) return;
    if (is_damage(rc))
        throw Damaged{std::string("SQLite reports it as not a database or corrupt: ") + sqlite3_errmsg(db)};
    throw SettingsError(describe(rc, db, file, doing));
}

std::string_view column_text(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(st, column))) : std::string_view();
}

// Runs a one-off statement to its end, handing every row to `row`.
template <class Row>
int run(sqlite3* db, const char* sql, Row row) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void run_open_step(sqlite3* db, const fs::path& file, const char* sql, std::string_view doing) {
    check_open_step(run(db, sql, [](sqlite3_stmt*) {}), db, file, doing);
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

// The CHECK clauses of a CREATE TABLE statement, lower case and without blanks, in order: a table
// with our columns but other rules is not ours.
std::vector<std::string> check_constraints(std::string_view sql) {
    std::string flat;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            flat += c;
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            flat += quote = c;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            flat += ascii_lower(c);
        }
    }
    std::vector<std::string> clauses;
    for (size_t at = flat.find("check("); at != std::string::npos; at = flat.find("check(", at + 1)) {
        size_t end = at + 5;
        for (int depth = 0; end < flat.size(); ++end) {
            if (flat[end] == '(') ++depth;
            if (flat[end] == ')' && --depth == 0) break;
        }
        clauses.push_back(flat.substr(at, end + 1 - at));
    }
    return clauses;
}

// A store of ours holds our settings table, or nothing yet. Another program's database that
// happens to be called settings.sqlite is not ours to write into.
// Returns whether the table exists yet.
bool check_schema(sqlite3* db, const fs::path& file) {
    bool has_settings = false, has_other_tables = false;
    check_open_step(run(db,
                        "SELECT name FROM sqlite_schema "
                        "WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                        [&](sqlite3_stmt* st) {
                            if (column_text(st, 0) == "settings")
                                has_settings = true;
                            else
                                has_other_tables = true;
                        }),
                    db, file, "reading the schema");
    if (!has_settings) {
        if (has_other_tables) throw Damaged{"it holds other tables and no settings table"};
        return false;
    }
    size_t count = 0;
    bool matches = true;
    check_open_step(run(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings')",
                        [&](sqlite3_stmt* st) {
                            if (count < std::size(kColumns)) {
                                const Column& want = kColumns[count];
                                matches = matches && column_text(st, 0) == want.name &&
                                          same_ignoring_case(column_text(st, 1), want.type) &&
                                          sqlite3_column_int(st, 2) == 1 &&
                                          (sqlite3_column_int(st, 3) != 0) == want.primary_key;
                            }
                            ++count;
                        }),
                    db, file, "reading the settings table's columns");
    if (!matches || count != std::size(kColumns)) throw Damaged{"its settings table has other columns"};

    std::string sql;
    check_open_step(run(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'",
                        [&](sqlite3_stmt* st) { sql = column_text(st, 0); }),
                    db, file, "reading the settings table's definition");
    if (check_constraints(sql) != check_constraints(kCreateTable))
        throw Damaged{"its settings table checks its rows differently"};
    return true;
}

// The integrity check's findings that are about single rows breaking the table's own rules (a
// CHECK or NOT NULL bypassed by another program): those rows can go, the rest of the save is fine.
bool is_row_finding(std::string_view line) {
    return line.starts_with("CHECK constraint failed in settings") || line.starts_with("NULL value in settings.");
}

// What the integrity check finds, split into damage to the file and faults of single rows.
struct Integrity {
    std::string damage;  // the first finding that is not about a row; empty when none
    bool row_faults = false;
};

// The full check, not the quick one: only it compares the key index with the rows, and a row
// missing from the index is a key whose writes and reads no longer meet.
Integrity check_integrity(sqlite3* db, const fs::path& file) {
    Integrity found;
    check_open_step(run(db, "PRAGMA integrity_check",
                        [&](sqlite3_stmt* st) {
                            const std::string_view line = column_text(st, 0);
                            if (line == "ok") return;
                            if (is_row_finding(line))
                                found.row_faults = true;
                            else if (found.damage.empty())
                                found.damage = line;
                        }),
                    db, file, "checking its integrity");
    return found;
}

// A row that the reads could not use: its type word is not ours, its value is no number of that
// type or does not fit one, or its key is not text. The same test as the reads make, in SQL.
constexpr const char* kUnusableRows =
    "SELECT rowid, CAST(key AS TEXT), quote(type), quote(value) FROM settings WHERE ("
    "typeof(key) = 'text' AND typeof(type) = 'text' AND ("
    "(type = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) OR "
    "(type = 'float' AND typeof(value) IN ('integer', 'real')))) IS NOT 1";

// A free name beside the file: <file><tag>YYYYMMDD-HHMMSS.
fs::path aside_name(const fs::path& file, const char* tag) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path base = file;
    base += tag;
    base += stamp;
    // Two files set aside within one second must not overwrite each other.
    fs::path name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) {
        name = base;
        name += "-";
        name += std::to_string(n);
    }
    return name;
}

struct UnusableRow {
    sqlite3_int64 rowid;
    std::string key, type, value;  // type and value quoted as SQL literals, for the warning
};

std::vector<UnusableRow> unusable_rows(sqlite3* db, const fs::path& file) {
    std::vector<UnusableRow> rows;
    check_open_step(run(db, kUnusableRows,
                        [&](sqlite3_stmt* st) {
                            rows.push_back({sqlite3_column_int64(st, 0), std::string(column_text(st, 1)),
                                            std::string(column_text(st, 2)), std::string(column_text(st, 3))});
                        }),
                    db, file, "looking for unusable settings");
    return rows;
}

// The save exactly as it was before anything is dropped, pages copied through SQLite so that what
// still sits in the write-ahead log is in the copy too. Nothing is dropped without it.
fs::path keep_copy(sqlite3* db, const fs::path& file) {
    const fs::path copy = aside_name(file, ".before-repair-");
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection target(raw, &sqlite3_close);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_backup* backup = sqlite3_backup_init(raw, "main", db, "main");
        if (!backup) {
            rc = sqlite3_extended_errcode(raw);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    if (rc != SQLITE_OK) {
        const std::string why = describe(rc, raw, copy, "keeping a copy of the save before repairing it");
        target.reset();
        std::error_code ec;
        fs::remove(copy, ec);
        throw SettingsError(why);
    }
    return copy;
}

void drop_rows(sqlite3* db, const fs::path& file, const std::vector<UnusableRow>& rows) {
    if (rows.empty()) return;
    sqlite3_stmt* raw = nullptr;
    check_open_step(sqlite3_prepare_v2(db, "DELETE FROM settings WHERE rowid = ?1", -1, &raw, nullptr), db, file,
                    "dropping unusable settings");
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> st(raw, &sqlite3_finalize);
    for (const UnusableRow& row : rows) {
        sqlite3_bind_int64(raw, 1, row.rowid);
        const int rc = sqlite3_step(raw);
        if (rc != SQLITE_DONE) check_open_step(rc, db, file, "dropping " + quoted_key(row.key));
        sqlite3_reset(raw);
    }
}

// Opens the file and makes sure it is our store, in WAL mode and writable: a lock held by someone
// else or a read-only file shows here, at start-up, rather than at the first write in a battle.
sqlite3* attempt(const fs::path& file) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(raw, &sqlite3_close);
    check_open_step(rc, raw, file, "opening");
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, g_busy_timeout_ms);
    // Until the file is known to be ours, closing must not checkpoint: that would write into a
    // file we are about to move aside and fold away the -wal that belongs with it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    const bool has_table = check_schema(raw, file);
    const Integrity integrity = check_integrity(raw, file);
    if (!integrity.damage.empty()) throw Damaged{"the integrity check reports: " + integrity.damage};
    // SQLite quietly falls back to reading a write-protected file; a save that cannot be written
    // must stop the game now, not at the first write.
    if (sqlite3_db_readonly(raw, "main") == 1)
        throw SettingsError(describe(SQLITE_READONLY, nullptr, file, "opening for writing"));

    std::string mode;
    check_open_step(run(raw, kSetJournalMode, [&](sqlite3_stmt* st) { mode = column_text(st, 0); }), raw, file,
                    kSwitchingJournal);
    if (!same_ignoring_case(mode, kJournalMode))
        throw SettingsError("settings store " + file.string() + " cannot use " + kJournalName + " (journal mode stays " +
                            mode + ")");
    // FULL syncs the log at every commit: a write that returned survives a power cut, not just a kill.
    run_open_step(raw, file, "PRAGMA synchronous=FULL", "setting full sync");
    const std::vector<UnusableRow> unusable = has_table ? unusable_rows(raw, file) : std::vector<UnusableRow>{};
    const fs::path copy = unusable.empty() ? fs::path() : keep_copy(raw, file);
    run_open_step(raw, file, "BEGIN IMMEDIATE", "taking the write lock");
    run_open_step(raw, file, kCreateTable, "creating the settings table");
    drop_rows(raw, file, unusable);
    run_open_step(raw, file, "COMMIT", "creating the settings table");
    for (const UnusableRow& row : unusable)
        Log::warning("settings store " + file.string() + ": the setting " + quoted_key(row.key) + " held type " + row.type +
                     " and value " + row.value + ", which no read can use; dropped it, so it reads as its default " +
                     "(the file as it was is kept as " + copy.string() + ")");
    if (integrity.row_faults) {
        const Integrity mended = check_integrity(raw, file);
        if (!mended.damage.empty() || mended.row_faults)
            throw Damaged{"the integrity check still fails after dropping the unusable settings"};
    }
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return db.release();
}

void move_aside(const fs::path& file, const std::string& reason) {
    const fs::path aside = aside_name(file, ".corrupt-");
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) throw SettingsError("cannot move the damaged settings store " + file.string() + " aside: " + ec.message());
    // The logs belong to the damaged file: replayed into a fresh store they would corrupt it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = file;
        side += suffix;
        if (!fs::exists(fs::symlink_status(side, ec))) continue;
        fs::path side_aside = aside;
        side_aside += suffix;
        fs::rename(side, side_aside, ec);
        if (ec) throw SettingsError("cannot move " + side.string() + " aside: " + ec.message());
    }
    Log::warning("settings store " + file.string() + " is not usable (" + reason + "); moved it to " + aside.string() +
                 " and started from defaults");
}

sqlite3_stmt* prepare(sqlite3* db, const fs::path& file, const char* sql) {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) throw SettingsError(describe(rc, db, file, "preparing its statements"));
    return st;
}

// Resets a reused statement however its step ends.
struct StepScope {
    sqlite3_stmt* st;
    ~StepScope() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

void bind_text(sqlite3_stmt* st, int index, std::string_view text) {
    sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Hands the row of `key` to `use` while the statement still holds it.
template <class Use>
void with_row(std::string_view key, Use use) {
    if (!g_store.db) return;
    StepScope scope{g_store.get};
    bind_text(g_store.get, 1, key);
    const int rc = sqlite3_step(g_store.get);
    if (rc == SQLITE_ROW) {
        use(g_store.get);
        return;
    }
    // A read that fails must stop the game: carrying on from defaults would overwrite the progress.
    if (rc != SQLITE_DONE) throw SettingsError(describe(rc, g_store.db, g_store.file, "reading " + quoted_key(key)));
}

// `subject` names what is written and is only called when the message is needed: the writes that
// succeed build no strings.
template <class Subject>
void require_open(Subject subject) {
    if (!g_store.db) throw SettingsError("settings store is not open: cannot write " + subject());
}

template <class Subject>
void step_write(sqlite3_stmt* st, Subject subject) {
    StepScope scope{st};
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) throw SettingsError(describe(rc, g_store.db, g_store.file, "writing " + subject()));
}

template <class Bind>
void put_unpersisted(std::string_view key, const char* type, Bind bind_value) {
    const auto subject = [key] { return quoted_key(key); };
    require_open(subject);
    sqlite3_stmt* st = g_store.put;
    bind_text(st, 1, key);
    sqlite3_bind_text(st, 2, type, -1, SQLITE_STATIC);
    bind_value(st, 3);
    step_write(st, subject);
}

void put_int(std::string_view key, int value) {
    put_unpersisted(key, "int", [value](sqlite3_stmt* st, int index) { sqlite3_bind_int64(st, index, value); });
}

void put_float(std::string_view key, float value) {
    // SQLite turns a NaN into NULL, which the table refuses; say why instead.
    if (std::isnan(value)) throw SettingsError("cannot store NaN under " + quoted_key(key));
    put_unpersisted(key, "float",
                    [value](sqlite3_stmt* st, int index) { sqlite3_bind_double(st, index, static_cast<double>(value)); });
}

// A test hook for the kill tool: with LASTWALL_TEST_HOLD_BOOKING_MS set, a booking of several
// values announces itself on the log and waits that long after each of its writes before the
// commit, so that kills can be placed inside it rather than hoping one lands there.
int booking_hold_ms() {
    const char* text = std::getenv("LASTWALL_TEST_HOLD_BOOKING_MS");
    return text ? std::clamp(std::atoi(text), 0, 10000) : 0;
}

void write_batch(const Settings::Write* begin, const Settings::Write* end) {
    const auto subject = [] { return std::string("a booking of several values"); };
    require_open(subject);
    int rc = run(g_store.db, "BEGIN IMMEDIATE", [](sqlite3_stmt*) {});
    if (rc != SQLITE_OK) throw SettingsError(describe(rc, g_store.db, g_store.file, "starting to write " + subject()));
    const int hold = end - begin > 1 ? booking_hold_ms() : 0;
    if (hold > 0) Log::info("booking " + std::to_string(end - begin) + " values (held before its commit)");
    try {
        for (const Settings::Write* w = begin; w != end; ++w) {
            if (const int* i = std::get_if<int>(&w->value))
                put_int(w->key, *i);
            else
                put_float(w->key, std::get<float>(w->value));
            if (hold > 0) usleep(static_cast<useconds_t>(hold) * 1000);
        }
    } catch (...) {
        run(g_store.db, "ROLLBACK", [](sqlite3_stmt*) {});
        throw;
    }
    rc = run(g_store.db, "COMMIT", [](sqlite3_stmt*) {});
    if (rc != SQLITE_OK) {
        run(g_store.db, "ROLLBACK", [](sqlite3_stmt*) {});
        throw SettingsError(describe(rc, g_store.db, g_store.file, "committing " + subject()));
    }
    persist();
}

// One game per save: two copies on one folder would each book against values the other has
// already changed (a stake in one, a purchase in the other). flock is tied to the open file, so
// the kernel lets go of it however the process ends, a kill included: a crash never leaves the
// save locked. A browser has no such lock; the page guards its second tab itself.
int lock_folder(const fs::path& dir) {
#ifdef __EMSCRIPTEN__
    (void)dir;
    return -1;
#else
    const fs::path lock_file = dir / kLockName;
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        throw SettingsError("cannot lock the save folder " + dir.string() + ": its lock file " + lock_file.string() +
                            " cannot be opened (" + std::strerror(errno) + ")");
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw SaveInUse("the save folder " + dir.string() +
                            " is in use by another copy of the game; close that one first, or give this one "
                            "another folder with --save-dir");
        throw SettingsError("cannot lock the save folder " + dir.string() + " (" + std::strerror(error) + ")");
    }
    return fd;
#endif
}

void open_locked(const fs::path& file) {
    sqlite3* db = nullptr;
    try {
        db = attempt(file);
    } catch (const Damaged& damaged) {
        move_aside(file, damaged.reason);
    }
    if (!db) {
        try {
            db = attempt(file);
        } catch (const Damaged& damaged) {
            throw SettingsError("a fresh settings store at " + file.string() + " is unusable: " + damaged.reason);
        }
    }

    g_store.db = db;
    g_store.file = file;
    g_store.get = prepare(db, file, "SELECT type, value FROM settings WHERE key = ?1");
    g_store.put = prepare(db, file,
                          "INSERT INTO settings(key, type, value) VALUES (?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    g_store.clear = prepare(db, file, "DELETE FROM settings");
    g_store.list = prepare(db, file, "SELECT key, type, value FROM settings ORDER BY key");
    persist();  // a new store, or a damaged one moved aside
}

}  // namespace

void Settings::open(const fs::path& dir, const std::function<void()>& once_locked) {
    close();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw SettingsError("cannot create the save folder " + dir.string() + ": " + ec.message());
    const fs::path file = dir / kFileName;
    g_store.lock = lock_folder(dir);
    try {
        if (once_locked) once_locked();
        open_locked(file);
    } catch (...) {
        close();
        throw;
    }
}

void Settings::close() {
    for (sqlite3_stmt* st : {g_store.get, g_store.put, g_store.clear, g_store.list}) sqlite3_finalize(st);
    // Closing the last connection folds the log into the main file and removes -wal and -shm.
    sqlite3_close(g_store.db);
    if (g_store.lock >= 0) ::close(g_store.lock);
    g_store = Store{};
}

bool Settings::is_open() { return g_store.db != nullptr; }

fs::path Settings::file() { return g_store.file; }

int Settings::get_int(std::string_view key, int def) {
    int result = def;
    with_row(key, [&](sqlite3_stmt* st) {
        if (column_text(st, 0) != "int" || sqlite3_column_type(st, 1) != SQLITE_INTEGER) return;
        const sqlite3_int64 v = sqlite3_column_int64(st, 1);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) result = static_cast<int>(v);
    });
    return result;
}

float Settings::get_float(std::string_view key, float def) {
    float result = def;
    with_row(key, [&](sqlite3_stmt* st) {
        // NUMERIC affinity keeps a whole float such as 1 as an INTEGER; both are numbers.
        const int column_type = sqlite3_column_type(st, 1);
        if (column_text(st, 0) != "float" || (column_type != SQLITE_FLOAT && column_type != SQLITE_INTEGER)) return;
        result = static_cast<float>(sqlite3_column_double(st, 1));
    });
    return result;
}

bool Settings::has_key(std::string_view key) {
    bool found = false;
    with_row(key, [&](sqlite3_stmt*) { found = true; });
    return found;
}

void Settings::set_int(std::string_view key, int value) {
    put_int(key, value);
    persist();
}

void Settings::set_float(std::string_view key, float value) {
    put_float(key, value);
    persist();
}

void Settings::write(std::initializer_list<Write> writes) { write_batch(writes.begin(), writes.end()); }

void Settings::write(const std::vector<Write>& writes) { write_batch(writes.data(), writes.data() + writes.size()); }

void Settings::delete_all() {
    const auto subject = [] { return std::string("the deletion of every setting"); };
    require_open(subject);
    step_write(g_store.clear, subject);
    persist();
}

void Settings::flush() {
    if (!g_store.db) return;
    const int rc = sqlite3_wal_checkpoint_v2(g_store.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A busy checkpoint is harmless: the writes are durable in the log and a later one folds them.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
        throw SettingsError(describe(rc, g_store.db, g_store.file, "flushing"));
}

std::vector<Settings::Entry> Settings::dump() {
    std::vector<Entry> entries;
    if (!g_store.db) return entries;
    sqlite3_stmt* st = g_store.list;
    StepScope scope{st};
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Entry e{std::string(column_text(st, 0)), std::string(column_text(st, 1)), {}};
        e.value = e.type == "float" ? decimal_text(static_cast<float>(sqlite3_column_double(st, 2)))
                                    : std::to_string(sqlite3_column_int64(st, 2));
        entries.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) throw SettingsError(describe(rc, g_store.db, g_store.file, "listing the settings"));
    return entries;
}

void Settings::set_busy_timeout_ms(int ms) {
    g_busy_timeout_ms = ms;
    if (g_store.db) sqlite3_busy_timeout(g_store.db, ms);
}

fs::path Settings::default_dir() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && data_home[0] == '/') return fs::path(data_home) / "lastwall";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : ".";
    }
    return fs::path(home) / ".local" / "share" / "lastwall";
}

}  // namespace lw
