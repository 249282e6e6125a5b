// How the store talks to SQLite: its failures put in words a player can act on, and the one-off
// statements the opening runs.
#include "platform/store/store_internal.h"

#include <cerrno>

namespace lw::store_detail {

namespace {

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

}  // namespace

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

sqlite3_int64 count(sqlite3* db, const fs::path& file, const char* sql, std::string_view doing) {
    sqlite3_int64 n = 0;
    check_open_step(run(db, sql, [&](sqlite3_stmt* st) { n = sqlite3_column_int64(st, 0); }), db, file, doing);
    return n;
}

void bind_text(sqlite3_stmt* st, int index, std::string_view text) {
    sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace lw::store_detail
