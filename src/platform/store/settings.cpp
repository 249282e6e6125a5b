// The store's public operations: opening and closing it, the reads, the single writes, the
// listing; the work behind the opening lives in the store's other files (see store_internal.h).
#include "platform/store/settings.h"

#include <pwd.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/number_text.h"
#include "platform/store/store_internal.h"

namespace lw {

namespace store_detail {

Store g_store;
int g_busy_timeout_ms = 2000;

void persist() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module['lastwallPersist']) Module['lastwallPersist']();
    });
#endif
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

}  // namespace store_detail

using namespace store_detail;

namespace {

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

