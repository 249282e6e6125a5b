#pragma once
// Stored settings: integers and floats by text key, in one SQLite file, settings.sqlite, in the
// save folder. Every write is committed before it returns, so a crash or a kill loses nothing
// that was written. The file is only ever mended or replaced when SQLite itself calls it damaged,
// it holds something other than our table, or its write-ahead log is another database's; a store
// that is merely busy, locked, unwritable or on a full disk is left exactly as it is and reported
// with a SettingsError.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

namespace lw {

struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Another copy of the game holds the save folder: nothing of this run may touch it.
struct SaveInUse : SettingsError {
    using SettingsError::SettingsError;
};

class Settings {
public:
    // Opens <dir>/settings.sqlite, creating the folder and the file. The folder is first locked
    // for this process (an advisory lock on <dir>/settings.lock, held until close() or the end of
    // the process, however it ends): a folder another copy of the game holds throws SaveInUse
    // before anything is written. A save folder, store or log of the wrong kind (a file for the
    // folder, a folder or a named pipe for the store) throws SettingsError and is left alone.
    // A write-ahead log present at opening is checked against the main file read without it: a
    // log that makes the store fail its checks or lose settings the file holds is another
    // database's, and the file's own rows are kept (the file with that log set aside as
    // settings.sqlite.stray-log-YYYYMMDD-HHMMSS, three at most). A damaged store is repaired
    // where its rows still read (its key index rebuilt, or the rows copied into a fresh file,
    // the file as it was kept as settings.sqlite.corrupt-YYYYMMDD-HHMMSS) and the log says key by
    // key what was kept and lost; one of which nothing reads, or another program's database, is
    // moved aside whole to that name (its -wal, -shm and -journal files alongside) and a fresh
    // store is created. Throws SettingsError, naming the file and what is wrong, for every other
    // failure. once_locked, when given, runs with the folder locked and before the store is
    // opened (--reset-save moves the old save aside there); what it throws leaves the folder
    // unlocked and the store closed.
    static void open(const std::filesystem::path& dir, const std::function<void()>& once_locked = {});
    static void close();
    static bool is_open();

    // The type each key is meant to hold, from the game's key table, handed over before the
    // store opens: a stored row under the other type word is converted when it holds a whole
    // number that type holds, else dropped with a warning (after a copy of the file is kept).
    // Keys the table does not know are taken at their word.
    enum class KeyType { Unknown, Int, Float };
    using KeyTypes = std::function<KeyType(std::string_view key)>;
    static void set_key_types(KeyTypes types);
    static std::filesystem::path file();  // the open store; empty when closed

    // Reads return the default when the store is closed, the key is absent or holds the other type.
    static int get_int(std::string_view key, int def = 0);
    static float get_float(std::string_view key, float def = 0);
    static bool has_key(std::string_view key);
    // Writes throw SettingsError when the store is closed or the write fails (disk full, I/O).
    static void set_int(std::string_view key, int value);
    static void set_float(std::string_view key, float value);  // stored as the float's exact value
    // One value of a booking: an int or a float under its key.
    struct Write {
        std::string key;
        std::variant<int, float> value;
    };
    // Several values in one commit: after a crash, a kill or a full disk either all of them are
    // stored or none, for changes the player sees as one event (a victory's stars, next level and
    // reward; a purchase's price and what it bought; the two volumes of the options).
    static void write(std::initializer_list<Write> writes);
    static void write(const std::vector<Write>& writes);
    static void delete_all();

    // The game's explicit flush. Every write is already durable; this folds the write-ahead log
    // back into the main file when nobody is reading (a passive checkpoint).
    static void flush();

    // Value as text: ints in decimal, floats in their shortest round-trip form (0.25, 1).
    struct Entry {
        std::string key, type, value;
    };
    static std::vector<Entry> dump();  // sorted by key, byte order

    // How long a write waits for another connection's lock before giving up (2 s by default).
    // Applies to the open store and to later opens.
    static void set_busy_timeout_ms(int ms);

    // Per-user data folder for a player's save: $XDG_DATA_HOME/lastwall or ~/.local/share/lastwall.
    static std::filesystem::path default_dir();
};

}  // namespace lw
