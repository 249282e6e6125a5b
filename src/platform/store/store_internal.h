#pragma once
// What the store's own files share; nothing outside src/platform/store/ includes it. The public
// face of the store is settings.h.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/settings.h"

namespace lw::store_detail {

namespace fs = std::filesystem;

inline constexpr const char* kFileName = "settings.sqlite";
inline constexpr const char* kLockName = "settings.lock";

inline constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK "
    "(type IN ('int','float')), value NUMERIC NOT NULL)";

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* list = nullptr;
    fs::path file;
    int lock = -1;  // the save folder's lock file, held while the store is open
};

extern Store g_store;
extern int g_busy_timeout_ms;

// Hands a committed write on to where the platform keeps saves for good.
void persist();

// Raised while opening when SQLite calls the file damaged or it is not our store: the one case in
// which the file is moved aside. It never leaves the store.
struct Damaged {
    std::string reason;
    bool foreign = false;  // another program's database: nothing of ours to repair in it
};

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// ---- SQLite, its failures in words (store_sql.cpp)
std::string describe(int rc, sqlite3* db, const fs::path& file, std::string_view doing);
std::string quoted_key(std::string_view key);
// Success passes; damage aborts the open so the file can be moved aside; anything else is the
// environment's fault and leaves the file alone.
void check_open_step(int rc, sqlite3* db, const fs::path& file, std::string_view doing);
std::string_view column_text(sqlite3_stmt* st, int column);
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
void run_open_step(sqlite3* db, const fs::path& file, const char* sql, std::string_view doing);
char ascii_lower(char c);
bool same_ignoring_case(std::string_view a, std::string_view b);
sqlite3_int64 count(sqlite3* db, const fs::path& file, const char* sql, std::string_view doing);
void bind_text(sqlite3_stmt* st, int index, std::string_view text);

// Resets a reused statement however its step ends.
struct StepScope {
    sqlite3_stmt* st;
    ~StepScope() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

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

// ---- whether a file is our store (store_schema.cpp)
// A store of ours holds our settings table, or nothing yet. Another program's database that
// happens to be called settings.sqlite is not ours to write into.
// Returns whether the table exists yet.
bool check_schema(sqlite3* db, const fs::path& file);
// What the integrity check finds, split into damage to the file and faults of single rows.
struct Integrity {
    std::string damage;  // the first finding that is not about a row; empty when none
    bool row_faults = false;
};
// The full check, not the quick one: only it compares the key index with the rows, and a row
// missing from the index is a key whose writes and reads no longer meet.
Integrity check_integrity(sqlite3* db, const fs::path& file);
// Whether the file passes the checks a store must pass to be opened; why not when it does not.
// has_table tells whether it holds the settings table yet.
std::optional<std::string> fails_checks(sqlite3* db, const fs::path& file, bool* has_table = nullptr);

// ---- rows under the wrong type (row_types.cpp)
// The type the game's key table gives a key, as the store's SQL sees it: lw_expected_type(key) is
// 'int', 'float', or '' for a key the table does not know (or no table at all).
extern Settings::KeyTypes g_key_types;
// Makes lw_expected_type(key) known to the connection.
void register_functions(sqlite3* db, const fs::path& file);
// A row the reads can use: its key is text, its type word is ours and the one the key table
// gives, and its value is a number of that type that fits one. The same test as the reads make.
#define LW_USABLE_ROW                                                                                   \
    "(typeof(key) = 'text' AND typeof(type) = 'text' AND ("                                            \
    "(type = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) OR "     \
    "(type = 'float' AND typeof(value) IN ('integer', 'real'))) AND lw_expected_type(key) IN ('', type))"
// Creates the settings table when the file has none yet, and converts or drops the rows the reads
// cannot use, in one commit; a warning says which, the save as it was kept beside it first.
void create_table_settling_rows(sqlite3* db, const fs::path& file, bool has_table);

// ---- warnings about many rows (bounded_warnings.cpp)
// How many single rows a warning names before it only counts the rest: a save of a million bad
// rows must start at once and say so in a few lines, not in hundreds of megabytes.
inline constexpr int kNamedRows = 10;
// 999990 as "999,990": a count the player reads at a glance.
std::string grouped(sqlite3_int64 n);
// Names up to kNamedRows items, then counts the rest: "and 999,990 more".
void warn_each(const std::vector<std::string>& named, sqlite3_int64 total, const std::string& more);
// The first names of a list, then a count of the rest: "ruby, lv_0 and 15 more".
std::string some_of(const std::vector<std::string>& names, sqlite3_int64 total);

// ---- the files beside the store (side_files.cpp)
// A free name beside the file: <file><tag>YYYYMMDD-HHMMSS.
fs::path aside_name(const fs::path& file, const char* tag);
fs::path beside(const fs::path& file, const char* suffix);
inline constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};
void remove_with_side_files(const fs::path& file);

// ---- opening (store_open.cpp)
// A connection to the file that reports SQLite's extended codes, waits for the busy timeout,
// knows lw_expected_type, and, closed, folds no log into the file (until it is known to be ours).
Connection connect(const fs::path& file, int flags);
// A connection that only looks: it writes nothing into the file and, closed, folds no log into it.
Connection open_to_look(const fs::path& file);
// One game per save: two copies on one folder would each book against values the other has
// already changed (a stake in one, a purchase in the other). flock is tied to the open file, so
// the kernel lets go of it however the process ends, a kill included: a crash never leaves the
// save locked. A browser has no such lock; the page guards its second tab itself.
int lock_folder(const fs::path& dir);
// The save folder must be a folder, and the store and its logs regular files (or missing): SQLite
// handed a folder says only that it cannot open it, and handed a named pipe it waits for ever.
// Nothing of another kind is moved or removed: it is the player's, and the message says where.
void check_kinds(const fs::path& dir);
// Makes the file the open store: its log settled, the file checked, repaired or set aside.
void open_locked(const fs::path& file);

// ---- the stray log (stray_log.cpp)
// A write-ahead log is normal after any kill, so its presence proves nothing; but a log left from
// another database (a backup restored beside an old log) would be replayed into the save and
// could turn it into that other database. So, with the folder locked, when a log is present the
// main file is also read without it: if the store with its log replayed fails the checks, or
// lacks settings the file alone holds (a log of ours only ever adds and changes settings; what
// drops settings folds itself into the file at once), the file's own rows are kept and the file
// with that log is set aside.
void settle_write_ahead_log(const fs::path& file);

// ---- repair (store_repair.cpp)
// Before a damaged store is given up, what keeps its rows: rebuilding the key index from the rows
// (damage confined to the index, such as a page of it zeroed or the file's end cut off), else
// reading every row that still reads into a fresh store. The file as it was is kept beside it,
// and the player is told key by key what was kept and what was lost. False when no row reads:
// then the caller sets the file aside whole.
bool repair(const fs::path& file, const std::string& reason);
// Sets the file aside whole, its logs with it, so that a fresh store starts from defaults.
void move_aside(const fs::path& file, const std::string& reason);

// ---- writes (settings.cpp, used by booking.cpp)
void put_int(std::string_view key, int value);
void put_float(std::string_view key, float value);

}  // namespace lw::store_detail
