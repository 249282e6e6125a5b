// Files of every kind where the game expects its own: the save, its logs, its folder and its lock,
// an input script, the log file and an authored JSON file, each replaced by nothing, an empty
// file, the input's bytes, a file past the size cap, a named pipe, a folder, a symbolic link loop,
// a dangling link, a link to a device, or a write-ahead log from another database. Whatever it
// is, the reader takes it or refuses it with its own error, never waits on it, never moves or
// removes what is not a file of ours, and a foreign log never changes the save.
//
// Input: byte 0 picks the place, byte 1 the kind; the rest is the file's bytes where it has any.
#include <sqlite3.h>
#include <sys/stat.h>

#include "fuzz_support.h"
#include "platform/content/content_error.h"
#include "platform/content/content_json.h"
#include "platform/frame/script.h"
#include "platform/store/settings.h"

namespace {

namespace fs = std::filesystem;

enum Place { SaveFile, SaveLog, SaveIndex, SaveFolder, SaveLock, Script, LogFile, Authored, kPlaces };
enum Kind { Missing, Empty, Bytes, Oversized, Fifo, Folder, LinkLoop, Dangling, DeviceLink, ForeignLog, kKinds };

const fs::path& dir() {
    static const fs::path d = lw::fuzz::scratch_dir("file_kinds");
    return d;
}

// A write-ahead log of another database, left as a kill leaves one: the bytes of a restored
// backup's old neighbour.
const std::string& foreign_log() {
    static const std::string bytes = [] {
        const fs::path other = dir() / "other";
        fs::remove_all(other);
        fs::create_directories(other);
        sqlite3* db = nullptr;
        sqlite3_open((other / "other.sqlite").c_str(), &db);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
                     "NULL CHECK (type IN ('int','float')), value NUMERIC NOT NULL); INSERT INTO settings VALUES "
                     "('ruby', 'int', 1)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::ifstream in(other / "other.sqlite-wal", std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    return bytes;
}

void make(const fs::path& path, Kind kind, const std::string& bytes) {
    std::error_code ec;
    fs::remove_all(path, ec);
    switch (kind) {
        case Missing: break;
        case Empty: lw::fuzz::write_file(path, ""); break;
        case Bytes: lw::fuzz::write_file(path, bytes); break;
        case Oversized:
            lw::fuzz::write_file(path, bytes);
            fs::resize_file(path, lw::kMaxReadFileBytes + 1, ec);  // sparse: no disk is spent
            break;
        case Fifo: mkfifo(path.c_str(), 0644); break;
        case Folder: fs::create_directories(path, ec); break;
        case LinkLoop: fs::create_symlink(path, path, ec); break;
        case Dangling: fs::create_symlink(path.parent_path() / "nowhere" / "file", path, ec); break;
        case DeviceLink: fs::create_symlink("/dev/zero", path, ec); break;
        case ForeignLog: lw::fuzz::write_file(path, foreign_log()); break;
        default: break;
    }
}

// Not a regular file, nor missing: what the game must leave exactly where it was.
bool foreign_kind(Kind kind) { return kind == Fifo || kind == Folder || kind == LinkLoop || kind == DeviceLink; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    lw::fuzz::quiet_log();
    const Place place = static_cast<Place>(data[0] % kPlaces);
    const Kind kind = static_cast<Kind>(data[1] % kKinds);
    const std::string bytes = lw::fuzz::text_of(data + 2, size - 2);
    (void)foreign_log();
    const fs::path save = dir() / "save";
    fs::remove_all(save);

    if (place <= SaveLock) {
        // A player's save, closed cleanly, then one of its places replaced.
        lw::Settings::open(save);
        lw::Settings::write({{"ruby", 651}, {"lv_0", 3}, {"voulum_music", 0.5f}});
        lw::Settings::close();
        const char* names[] = {"settings.sqlite", "settings.sqlite-wal", "settings.sqlite-shm", "", "settings.lock"};
        const fs::path target = place == SaveFolder ? save : save / names[place];
        if (place == SaveFolder) fs::remove_all(save);
        make(target, kind, bytes);
        std::error_code ec;
        const fs::file_type before = fs::symlink_status(target, ec).type();
        bool opened = false;
        try {
            lw::Settings::open(save);
            opened = true;
            // A log of another database is never replayed into the save.
            if (place == SaveLog && kind == ForeignLog && lw::Settings::get_int("ruby") != 651) __builtin_trap();
            (void)lw::Settings::dump();
            lw::Settings::set_int("ruby", 7);
            if (lw::Settings::get_int("ruby") != 7) __builtin_trap();
        } catch (const lw::SettingsError&) {
        }
        lw::Settings::close();
        // What is not a file of ours stays where it was, as it was (unless the store opened
        // through it, as through a folder it created itself).
        if (!opened && foreign_kind(kind) && fs::symlink_status(target, ec).type() != before) __builtin_trap();
        return 0;
    }

    fs::create_directories(save);
    const fs::path target = save / (place == Script ? "script.json" : place == LogFile ? "lastwall.log" : "level.json");
    make(target, kind, bytes);
    switch (place) {
        case Script:
            try {
                (void)lw::InputScript::load(target);
            } catch (const lw::ContentError&) {
            }
            break;
        case LogFile:
            lw::Log::open_file(target);
            lw::Log::info("a line");
            lw::Log::close_file();
            break;
        case Authored:
            try {
                (void)lw::load_content_json(target);
            } catch (const lw::ContentError&) {
            }
            break;
        default: break;
    }
    return 0;
}
