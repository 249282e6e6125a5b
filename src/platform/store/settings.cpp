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
#include <map>
#include <memory>
#include <optional>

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
    bool foreign = false;  // another program's database: nothing of ours to repair in it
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
        if (has_other_tables) throw Damaged{"it holds other tables and no settings table", true};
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
    if (!matches || count != std::size(kColumns)) throw Damaged{"its settings table has other columns", true};

    std::string sql;
    check_open_step(run(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'",
                        [&](sqlite3_stmt* st) { sql = column_text(st, 0); }),
                    db, file, "reading the settings table's definition");
    if (check_constraints(sql) != check_constraints(kCreateTable))
        throw Damaged{"its settings table checks its rows differently", true};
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

// The type the game's key table gives a key, as the store's SQL sees it: lw_expected_type(key) is
// 'int', 'float', or '' for a key the table does not know (or no table at all).
Settings::KeyTypes g_key_types;

void sql_expected_type(sqlite3_context* context, int, sqlite3_value** args) {
    const char* type = "";
    if (g_key_types && sqlite3_value_type(args[0]) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
        const std::string_view key(text, static_cast<size_t>(sqlite3_value_bytes(args[0])));
        switch (g_key_types(key)) {
            case Settings::KeyType::Int: type = "int"; break;
            case Settings::KeyType::Float: type = "float"; break;
            case Settings::KeyType::Unknown: break;
        }
    }
    sqlite3_result_text(context, type, -1, SQLITE_STATIC);
}

void register_functions(sqlite3* db, const fs::path& file) {
    check_open_step(sqlite3_create_function(db, "lw_expected_type", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                            &sql_expected_type, nullptr, nullptr),
                    db, file, "preparing its checks");
}

// A row the reads can use: its key is text, its type word is ours and the one the key table
// gives, and its value is a number of that type that fits one. The same test as the reads make.
#define LW_USABLE_ROW                                                                                   \
    "(typeof(key) = 'text' AND typeof(type) = 'text' AND ("                                            \
    "(type = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) OR "     \
    "(type = 'float' AND typeof(value) IN ('integer', 'real'))) AND lw_expected_type(key) IN ('', type))"

// A row stored under the other type word than the key table's but holding a whole number that
// the right type holds exactly (an int within 32 bits; a float within 2^24): it is converted, not
// dropped. (NUMERIC keeps a whole float such as 651.0 as the integer 651.)
#define LW_CONVERTIBLE_ROW                                                                                  \
    "(typeof(key) = 'text' AND typeof(value) = 'integer' AND ("                                             \
    "(type = 'float' AND value BETWEEN -2147483648 AND 2147483647 AND lw_expected_type(key) = 'int') OR " \
    "(type = 'int' AND value BETWEEN -16777216 AND 16777216 AND lw_expected_type(key) = 'float')))"

// One pass over the table: every row that stays, converted where it is to be, into a table of
// its own. Counting it against the table tells what is to be dropped; when most rows go, the
// table is emptied whole (which SQLite does by freeing its pages) and refilled from it, since
// deleting a million rows one by one costs seconds.
constexpr const char* kCollectUsable =
    "CREATE TEMP TABLE usable AS SELECT key, CASE WHEN " LW_CONVERTIBLE_ROW
    " THEN lw_expected_type(key) ELSE type END AS type, value, " LW_CONVERTIBLE_ROW
    " AS converted FROM settings WHERE " LW_USABLE_ROW " OR " LW_CONVERTIBLE_ROW;
constexpr const char* kConvert = "UPDATE settings SET type = lw_expected_type(key) WHERE " LW_CONVERTIBLE_ROW;
constexpr const char* kDropUnusable = "DELETE FROM settings WHERE " LW_USABLE_ROW " IS NOT 1";
constexpr const char* kRefillFromUsable[] = {
    "DELETE FROM settings",
    "INSERT INTO settings SELECT key, type, value FROM temp.usable",
};

// How many single rows a warning names before it only counts the rest: a save of a million bad
// rows must start at once and say so in a few lines, not in hundreds of megabytes.
constexpr int kNamedRows = 10;

// 999990 as "999,990": a count the player reads at a glance.
std::string grouped(sqlite3_int64 n) {
    std::string digits = std::to_string(n < 0 ? -n : n), text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return n < 0 ? "-" + text : text;
}

sqlite3_int64 count(sqlite3* db, const fs::path& file, const char* sql, std::string_view doing) {
    sqlite3_int64 n = 0;
    check_open_step(run(db, sql, [&](sqlite3_stmt* st) { n = sqlite3_column_int64(st, 0); }), db, file, doing);
    return n;
}

// The first rows `where` selects, for the warnings: key, type word and value as SQL literals.
struct ShownRow {
    std::string key, type, value;
};
std::vector<ShownRow> first_rows(sqlite3* db, const fs::path& file, const char* where) {
    std::vector<ShownRow> rows;
    const std::string sql = "SELECT CAST(key AS TEXT), quote(type), quote(value) FROM settings WHERE " +
                            std::string(where) + " LIMIT " + std::to_string(kNamedRows);
    check_open_step(run(db, sql.c_str(),
                        [&](sqlite3_stmt* st) {
                            rows.push_back({std::string(column_text(st, 0)), std::string(column_text(st, 1)),
                                            std::string(column_text(st, 2))});
                        }),
                    db, file, "looking for unusable settings");
    return rows;
}

// Names up to kNamedRows items, then counts the rest: "and 999,990 more".
void warn_each(const std::vector<std::string>& named, sqlite3_int64 total, const std::string& more) {
    for (const std::string& line : named) Log::warning(line);
    if (total > static_cast<sqlite3_int64>(named.size()))
        Log::warning("and " + grouped(total - static_cast<sqlite3_int64>(named.size())) + " more " + more);
}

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
    register_functions(raw, file);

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
    sqlite3_int64 converted = 0, dropped = 0, rows = 0;
    if (has_table) {
        run_open_step(raw, file, "DROP TABLE IF EXISTS temp.usable", "looking for unusable settings");
        run_open_step(raw, file, kCollectUsable, "looking for unusable settings");
        rows = count(raw, file, "SELECT count(*) FROM settings", "counting the settings");
        dropped = rows - count(raw, file, "SELECT count(*) FROM temp.usable", "counting the usable settings");
        converted = count(raw, file, "SELECT count(*) FROM temp.usable WHERE converted", "counting mistyped settings");
    }
    const std::vector<ShownRow> shown_converted =
        converted ? first_rows(raw, file, LW_CONVERTIBLE_ROW) : std::vector<ShownRow>{};
    const std::vector<ShownRow> shown_dropped =
        dropped ? first_rows(raw, file, "NOT " LW_CONVERTIBLE_ROW " AND " LW_USABLE_ROW " IS NOT 1")
                : std::vector<ShownRow>{};
    const fs::path copy = converted || dropped ? keep_copy(raw, file) : fs::path();
    run_open_step(raw, file, "BEGIN IMMEDIATE", "taking the write lock");
    run_open_step(raw, file, kCreateTable, "creating the settings table");
    if (dropped > rows / 2) {
        for (const char* sql : kRefillFromUsable) run_open_step(raw, file, sql, "dropping unusable settings");
    } else {
        if (converted) run_open_step(raw, file, kConvert, "converting mistyped settings");
        if (dropped) run_open_step(raw, file, kDropUnusable, "dropping unusable settings");
    }
    run_open_step(raw, file, "COMMIT", "creating the settings table");
    if (has_table) run_open_step(raw, file, "DROP TABLE temp.usable", "creating the settings table");
    if (converted || dropped) {
        // The main file holds the mended store at once: a log that still held the change would,
        // after a kill, lack rows the main file holds, which is what a stray log looks like.
        run(raw, "PRAGMA wal_checkpoint(TRUNCATE)", [](sqlite3_stmt*) {});
        const std::string where = "settings store " + file.string() + ": ";
        const std::string kept = " (the file as it was is kept as " + copy.string() + ")";
        std::vector<std::string> lines;
        for (const ShownRow& row : shown_converted)
            lines.push_back(where + "the setting " + quoted_key(row.key) + " was stored with the type word " + row.type +
                            " though it is " + (row.type == "'int'" ? "a float" : "an int") + "; its whole value " +
                            row.value + " is kept as that" + kept);
        warn_each(lines, converted, "settings converted to their type" + kept);
        lines.clear();
        for (const ShownRow& row : shown_dropped)
            lines.push_back(where + "the setting " + quoted_key(row.key) + " held type " + row.type + " and value " +
                            row.value + ", which no read can use; dropped it, so it reads as its default" + kept);
        warn_each(lines, dropped, "unusable settings dropped" + kept);
    }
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

fs::path beside(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

void remove_with_side_files(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    for (const char* suffix : kSideFiles) fs::remove(beside(file, suffix), ec);
}

// A connection that only looks: it writes nothing into the file and, closed, folds no log into it.
Connection open_to_look(const fs::path& file) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection db(raw, &sqlite3_close);
    check_open_step(rc, raw, file, "opening");
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, g_busy_timeout_ms);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    register_functions(raw, file);
    return db;
}

// Whether the file passes the checks a store must pass to be opened; why not when it does not.
// has_table tells whether it holds the settings table yet.
std::optional<std::string> fails_checks(sqlite3* db, const fs::path& file, bool* has_table = nullptr) {
    try {
        const bool table = check_schema(db, file);
        if (has_table) *has_table = table;
        const Integrity integrity = check_integrity(db, file);
        if (!integrity.damage.empty()) return "the integrity check reports: " + integrity.damage;
    } catch (const Damaged& damaged) {
        return damaged.reason;
    }
    return std::nullopt;
}

// The first names of a list, then a count of the rest: "ruby, lv_0 and 15 more".
std::string some_of(const std::vector<std::string>& names, sqlite3_int64 total) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + quoted_key(names[i]);
    if (total > static_cast<sqlite3_int64>(names.size()))
        text += " and " + grouped(total - static_cast<sqlite3_int64>(names.size())) + " more";
    return text;
}

// At most this many stores set aside for a log that was not theirs are kept: a folder whose log
// keeps going astray must not fill the disk with copies.
constexpr size_t kStrayLogCopies = 3;

void prune_stray_log_copies(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".stray-log-";
    std::vector<fs::path> copies;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());  // by their stamps, oldest first
    for (size_t i = 0; i + kStrayLogCopies < copies.size(); ++i) remove_with_side_files(copies[i]);
}

// A write-ahead log is normal after any kill, so its presence proves nothing; but a log left from
// another database (a backup restored beside an old log) would be replayed into the save and
// could turn it into that other database. So, with the folder locked, when a log is present the
// main file is also read without it: if the store with its log replayed fails the checks, or
// lacks settings the file alone holds (a log of ours only ever adds and changes settings; what
// drops settings folds itself into the file at once), the file's own rows are kept and the file
// with that log is set aside.
void settle_write_ahead_log(const fs::path& file) {
    const fs::path log = beside(file, "-wal");
    std::error_code ec;
    const fs::path plain = beside(file, ".without-log");
    remove_with_side_files(plain);  // left by a start that was killed right here
    if (fs::file_size(log, ec) == 0 || ec || fs::file_size(file, ec) == 0 || ec) return;
    fs::copy_file(file, plain, fs::copy_options::overwrite_existing, ec);
    if (ec) throw SettingsError("cannot copy the settings store " + file.string() + " to " + plain.string() +
                                " to check its write-ahead log: " + ec.message());
    struct Cleanup {
        fs::path plain;
        ~Cleanup() { remove_with_side_files(plain); }
    } cleanup{plain};

    std::string why;
    {
        Connection alone = open_to_look(plain);
        bool holds_table = false;
        // Without its log the file is no better, or holds nothing yet that a log could lose.
        if (fails_checks(alone.get(), plain, &holds_table) || !holds_table) return;
        Connection replayed = open_to_look(file);
        if (const auto fault = fails_checks(replayed.get(), file)) {
            why = "with it replayed the store fails its checks (" + *fault + "), without it the file is sound";
        } else {
            alone.reset();
            std::vector<std::string> missing;
            sqlite3_int64 missing_count = 0;
            sqlite3_stmt* attach = nullptr;
            int attached = sqlite3_prepare_v2(replayed.get(), "ATTACH DATABASE ?1 AS alone", -1, &attach, nullptr);
            const std::string plain_name = plain.string();  // bound without a copy: it must outlive the step
            if (attached == SQLITE_OK) {
                bind_text(attach, 1, plain_name);
                attached = sqlite3_step(attach) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
            }
            sqlite3_finalize(attach);
            if (attached == SQLITE_OK) {
                const char* lacking =
                    "FROM alone.settings WHERE " LW_USABLE_ROW
                    " AND NOT EXISTS (SELECT 1 FROM main.settings AS m WHERE m.key = alone.settings.key)";
                const std::string list = std::string("SELECT CAST(key AS TEXT) ") + lacking + " LIMIT " +
                                         std::to_string(kNamedRows);
                const std::string total = std::string("SELECT count(*) ") + lacking;
                check_open_step(run(replayed.get(), list.c_str(),
                                    [&](sqlite3_stmt* st) { missing.emplace_back(column_text(st, 0)); }),
                                replayed.get(), file, "comparing it with its write-ahead log");
                missing_count = count(replayed.get(), file, total.c_str(), "comparing it with its write-ahead log");
                run(replayed.get(), "DETACH DATABASE alone", [](sqlite3_stmt*) {});
            }
            if (missing_count > 0)
                why = "with it replayed the store lacks " + grouped(missing_count) + " settings the file holds (" +
                      some_of(missing, missing_count) + ")";
        }
    }
    if (why.empty()) return;

    prune_stray_log_copies(file);
    const fs::path aside = aside_name(file, ".stray-log-");
    fs::rename(file, aside, ec);
    if (!ec) fs::rename(log, beside(aside, "-wal"), ec);
    if (ec) throw SettingsError("cannot set the settings store " + file.string() + " aside with its stray write-ahead log: " +
                                ec.message());
    fs::remove(beside(file, "-shm"), ec);
    fs::rename(plain, file, ec);
    if (ec) throw SettingsError("cannot put the settings store " + file.string() + " back without its stray log: " +
                                ec.message());
    prune_stray_log_copies(file);
    Log::warning("settings store " + file.string() + ": its write-ahead log " + log.string() +
                 " does not belong with it: " + why + "; kept the file's own settings and set the file with that log " +
                 "aside as " + aside.string() + " and " + beside(aside, "-wal").string());
}

// One row as it was read out of a damaged store, its value as SQLite held it.
struct SalvagedRow {
    std::string type;
    int value_type = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double d = 0;
    std::string text;
};

struct Salvage {
    std::map<std::string, SalvagedRow> rows;  // by key
    std::vector<std::string> lost;            // keys the key index names whose rows do not read
    bool table_whole = false;                 // a full pass over the table read every row
};

SalvagedRow salvaged(sqlite3_stmt* st, int type_column) {
    SalvagedRow row;
    row.type = column_text(st, type_column);
    row.value_type = sqlite3_column_type(st, type_column + 1);
    row.i = sqlite3_column_int64(st, type_column + 1);
    row.d = sqlite3_column_double(st, type_column + 1);
    row.text = column_text(st, type_column + 1);
    return row;
}

// Every row that still reads: the table from its first row on and from its last row back, each
// pass stopping at the damage, then every key the key index still names, looked up one by one.
Salvage salvage(const fs::path& file) {
    Salvage found;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return found;
    }
    Connection db(raw, &sqlite3_close);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    for (const char* order : {"ASC", "DESC"}) {
        const std::string sql = std::string("SELECT CAST(key AS TEXT), CAST(type AS TEXT), value FROM settings NOT "
                                            "INDEXED ORDER BY rowid ") + order;
        const int rc = run(raw, sql.c_str(), [&](sqlite3_stmt* st) {
            if (sqlite3_column_type(st, 0) != SQLITE_NULL) found.rows.emplace(column_text(st, 0), salvaged(st, 1));
        });
        if (rc == SQLITE_OK && order[0] == 'A') found.table_whole = true;
        if (rc == SQLITE_OK) break;
    }
    std::vector<std::string> indexed;
    run(raw, "SELECT CAST(key AS TEXT) FROM settings INDEXED BY sqlite_autoindex_settings_1 ORDER BY key",
        [&](sqlite3_stmt* st) { indexed.emplace_back(column_text(st, 0)); });
    sqlite3_stmt* one = nullptr;
    if (sqlite3_prepare_v2(raw, "SELECT CAST(type AS TEXT), value FROM settings WHERE key = ?1", -1, &one, nullptr) ==
        SQLITE_OK) {
        for (const std::string& key : indexed) {
            if (found.rows.count(key)) continue;
            bind_text(one, 1, key);
            if (sqlite3_step(one) == SQLITE_ROW)
                found.rows.emplace(key, salvaged(one, 0));
            else
                found.lost.push_back(key);
            sqlite3_reset(one);
        }
    }
    sqlite3_finalize(one);
    return found;
}

// Writes the rows into a new store file; false when it cannot.
bool write_fresh_store(const fs::path& target, const Salvage& salvage) {
    remove_with_side_files(target);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(raw, &sqlite3_close);
    if (rc != SQLITE_OK || run(raw, "BEGIN", [](sqlite3_stmt*) {}) != SQLITE_OK ||
        run(raw, kCreateTable, [](sqlite3_stmt*) {}) != SQLITE_OK)
        return false;
    sqlite3_stmt* put = nullptr;
    if (sqlite3_prepare_v2(raw, "INSERT OR IGNORE INTO settings(key, type, value) VALUES (?1, ?2, ?3)", -1, &put,
                           nullptr) != SQLITE_OK)
        return false;
    for (const auto& [key, row] : salvage.rows) {
        bind_text(put, 1, key);
        bind_text(put, 2, row.type);
        switch (row.value_type) {
            case SQLITE_INTEGER: sqlite3_bind_int64(put, 3, row.i); break;
            case SQLITE_FLOAT: sqlite3_bind_double(put, 3, row.d); break;
            case SQLITE_NULL: sqlite3_bind_null(put, 3); break;
            default: bind_text(put, 3, row.text); break;
        }
        // A row the table's rules refuse is not written; the checks on opening would drop it anyway.
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    return run(raw, "COMMIT", [](sqlite3_stmt*) {}) == SQLITE_OK;
}

// Before a damaged store is given up, what keeps its rows: rebuilding the key index from the rows
// (damage confined to the index, such as a page of it zeroed or the file's end cut off), else
// reading every row that still reads into a fresh store. The file as it was is kept beside it,
// and the player is told key by key what was kept and what was lost. False when no row reads:
// then the caller sets the file aside whole.
bool repair(const fs::path& file, const std::string& reason) {
    const std::string where = "settings store " + file.string() + " was damaged (" + reason + "); ";
    const fs::path kept = aside_name(file, ".corrupt-");
    std::error_code ec;
    fs::copy_file(file, kept, ec);
    // Its logs with it, when they hold anything (opening the file for the checks made empty ones);
    // the -shm file is only an index of the log, rebuilt from it.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code size_ec;
        if (!ec && fs::file_size(beside(file, suffix), size_ec) > 0 && !size_ec)
            fs::copy_file(beside(file, suffix), beside(kept, suffix), ec);
    }
    if (ec) {
        remove_with_side_files(kept);
        return false;  // no copy, no repair: it is set aside whole
    }
    const std::string kept_as = " (the file as it was is kept as " + kept.string() + ")";

    {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        Connection db(raw, &sqlite3_close);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        bool sound = false;
        if (raw && run(raw, "REINDEX settings", [](sqlite3_stmt*) {}) == SQLITE_OK) {
            try {
                sound = check_integrity(raw, file).damage.empty();
            } catch (const std::exception&) {
            } catch (const Damaged&) {
            }
        }
        if (sound) {
            const sqlite3_int64 rows = [&] {
                sqlite3_int64 n = 0;
                run(raw, "SELECT count(*) FROM settings", [&](sqlite3_stmt* st) { n = sqlite3_column_int64(st, 0); });
                return n;
            }();
            run(raw, "PRAGMA wal_checkpoint(TRUNCATE)", [](sqlite3_stmt*) {});
            Log::warning(where + "its key index was rebuilt from the rows and every one of its " + grouped(rows) +
                         " settings is kept" + kept_as);
            return true;
        }
    }

    const Salvage found = salvage(file);
    if (found.rows.empty()) {
        remove_with_side_files(kept);
        return false;
    }
    const fs::path fresh = beside(file, ".repairing");
    if (!write_fresh_store(fresh, found)) {
        remove_with_side_files(fresh);
        remove_with_side_files(kept);
        return false;
    }
    for (const char* suffix : kSideFiles) fs::remove(beside(file, suffix), ec);
    fs::rename(fresh, file, ec);
    if (ec) throw SettingsError("cannot put the repaired settings store " + fresh.string() + " in place of " +
                                file.string() + ": " + ec.message());
    std::vector<std::string> lines;
    for (const auto& [key, row] : found.rows) {
        if (lines.size() == static_cast<size_t>(kNamedRows)) break;
        lines.push_back("settings store " + file.string() + ": kept the setting " + quoted_key(key) + " (" + row.type +
                        " " + (row.value_type == SQLITE_FLOAT ? decimal_text(static_cast<float>(row.d)) : row.text) + ")");
    }
    Log::warning(where + "copied the " + grouped(static_cast<sqlite3_int64>(found.rows.size())) +
                 " settings that still read into a fresh store" + kept_as);
    warn_each(lines, static_cast<sqlite3_int64>(found.rows.size()), "settings kept");
    lines.clear();
    for (const std::string& key : found.lost) {
        if (lines.size() == static_cast<size_t>(kNamedRows)) break;
        lines.push_back("settings store " + file.string() + ": lost the setting " + quoted_key(key) +
                        ": its row cannot be read, so it reads as its default");
    }
    warn_each(lines, static_cast<sqlite3_int64>(found.lost.size()), "settings lost");
    if (!found.table_whole)
        Log::warning("settings store " + file.string() +
                     ": part of its table cannot be read; settings stored there, and their keys, are lost");
    return true;
}

void open_locked(const fs::path& file) {
    settle_write_ahead_log(file);
    sqlite3* db = nullptr;
    try {
        db = attempt(file);
    } catch (const Damaged& damaged) {
        bool repaired = false;
        if (!damaged.foreign) repaired = repair(file, damaged.reason);
        if (repaired) {
            try {
                db = attempt(file);
            } catch (const Damaged& still) {
                move_aside(file, "still after its repair: " + still.reason);
            }
        } else {
            move_aside(file, damaged.reason);
        }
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

// What a path is, for a message: "a regular file", "a folder", "a named pipe (FIFO)", ...
std::string kind_of(const fs::file_status& st) {
    switch (st.type()) {
        case fs::file_type::regular: return "a regular file";
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a named pipe (FIFO)";
        case fs::file_type::character: return "a character device";
        case fs::file_type::block: return "a block device";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::symlink: return "a symbolic link";
        default: return "not a file";
    }
}

// The save folder must be a folder, and the store and its logs regular files (or missing): SQLite
// handed a folder says only that it cannot open it, and handed a named pipe it waits for ever.
// Nothing of another kind is moved or removed: it is the player's, and the message says where.
void check_kinds(const fs::path& dir) {
    std::error_code ec;
    const fs::file_status folder = fs::status(dir, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw SettingsError("the save folder " + dir.string() + " cannot be reached: " + ec.message());
    if (fs::exists(folder) && !fs::is_directory(folder))
        throw SettingsError("the save folder " + dir.string() + " is " + kind_of(folder) +
                            ", expected a folder; give another with --save-dir");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path file = dir / kFileName;
        file += suffix;
        const fs::file_status st = fs::status(file, ec);
        if (ec == std::errc::too_many_symbolic_link_levels)
            throw SettingsError("the save file " + file.string() + " is a symbolic link that leads round in a loop, " +
                                "expected a regular file; it is left as it is");
        if (fs::exists(st) && !fs::is_regular_file(st))
            throw SettingsError("the save file " + file.string() + " is " + kind_of(st) +
                                ", expected a regular file; it is left as it is: move it away, or give another save "
                                "folder with --save-dir");
    }
}

}  // namespace

void Settings::open(const fs::path& dir, const std::function<void()>& once_locked) {
    close();
    check_kinds(dir);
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

void Settings::set_key_types(KeyTypes types) { g_key_types = std::move(types); }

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
    // Folded into the main file at once: a log that drops settings the file holds is what a stray
    // log looks like on the next start.
    sqlite3_wal_checkpoint_v2(g_store.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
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
