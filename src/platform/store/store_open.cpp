// Opening the store: the save folder's kinds and lock, the checks a file must pass, and the
// repair or setting aside of one that fails them.
#include "platform/store/store_internal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/log.h"

namespace lw::store_detail {

namespace {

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

// Opens the file and makes sure it is our store, in WAL mode and writable: a lock held by someone
// else or a read-only file shows here, at start-up, rather than at the first write in a battle.
sqlite3* attempt(const fs::path& file) {
    Connection db = connect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* raw = db.get();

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
    create_table_settling_rows(raw, file, has_table);
    if (integrity.row_faults) {
        const Integrity mended = check_integrity(raw, file);
        if (!mended.damage.empty() || mended.row_faults)
            throw Damaged{"the integrity check still fails after dropping the unusable settings"};
    }
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return db.release();
}

sqlite3_stmt* prepare(sqlite3* db, const fs::path& file, const char* sql) {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) throw SettingsError(describe(rc, db, file, "preparing its statements"));
    return st;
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

}  // namespace

Connection connect(const fs::path& file, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Connection db(raw, &sqlite3_close);
    check_open_step(rc, raw, file, "opening");
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, g_busy_timeout_ms);
    // Until the file is known to be ours, closing must not checkpoint: that would write into a
    // file we are about to move aside and fold away the -wal that belongs with it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    register_functions(raw, file);
    return db;
}

Connection open_to_look(const fs::path& file) { return connect(file, SQLITE_OPEN_READWRITE); }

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

}  // namespace lw::store_detail
