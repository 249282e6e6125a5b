/*
 * Moves what is in the save folder into a new dated folder inside it and words the message about
 * it. set_save_aside first lists the names to move, then has free_folder choose an unused folder
 * name, creates that folder and moves the entries one at a time. If a move throws, the earlier
 * ones are undone in reverse before the error goes on as a SettingsError. describe_set_aside works
 * only from the returned record and does not look at the disk.
 */
#include "app/reset_save.h"

#include <algorithm>
#include <system_error>

#include "platform/store/settings.h"

namespace lw {

namespace fs = std::filesystem;

namespace {

// The store's lock file: the lock is on this file, so it must stay where the next copy looks.
constexpr const char* kLockFile = "settings.lock";
constexpr const char* kAsidePrefix = "before-reset-";

fs::path free_folder(const fs::path& dir, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(kAsidePrefix) + stamp;
    fs::path name = dir / base;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name. If the
    // base name and "-2" are both there, the loop stops at "-3".
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) name = dir / (base + "-" + std::to_string(n));
    return name;
}

}  // namespace

SaveSetAside set_save_aside(const fs::path& dir, std::time_t now, const MoveFile& move) {
    SaveSetAside aside;
    std::error_code ec;
    std::vector<std::string> names;
    // The names are gathered before anything is created or moved, so the new folder is not among
    // them and the walk does not run over a changing directory. A failed open or increment ends
    // the loop with ec set, which is checked below before the list is used.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == kLockFile || name.rfind(kAsidePrefix, 0) == 0) continue;
        names.push_back(name);
    }
    if (ec) throw SettingsError("cannot read the save folder " + dir.string() + " to reset it: " + ec.message());
    if (names.empty()) return aside;
    std::sort(names.begin(), names.end());

    aside.folder = free_folder(dir, now);
    // create_directory returns false with no error when the directory already exists. That counts
    // as a failure too, so the save is not mixed into a folder made since the name was chosen.
    if (!fs::create_directory(aside.folder, ec) || ec)
        throw SettingsError("cannot create " + aside.folder.string() + " to set the save aside: " +
                            (ec ? ec.message() : std::string("it exists")));
    for (size_t i = 0; i < names.size(); ++i) {
        try {
            move(dir / names[i], aside.folder / names[i]);
        } catch (const std::exception& e) {
            // All or nothing: a save half set aside would be neither the old one nor a fresh one.
            std::string left;
            // The test lowers j before the body uses it, so a failure at i = 2 puts back 1, then
            // 0, and one at i = 0 puts back nothing. Entry i is not touched: a move that throws
            // must leave its source in place.
            for (size_t j = i; j-- > 0;) {
                try {
                    move(aside.folder / names[j], dir / names[j]);
                } catch (const std::exception&) {
                    left += " " + names[j];
                }
            }
            // The folder is removed only when everything went back. Otherwise it holds the entries
            // the error message lists.
            if (left.empty()) fs::remove(aside.folder, ec);
            throw SettingsError("cannot move " + (dir / names[i]).string() + " aside (" + e.what() + "); " +
                                (left.empty() ? "the save is as it was"
                                              : "these stay in " + aside.folder.string() + ", move them back:" + left));
        }
    }
    aside.names = std::move(names);
    return aside;
}

std::string describe_set_aside(const SaveSetAside& aside, const fs::path& dir) {
    if (aside.names.empty()) return "lastwall: --reset-save: the save folder " + dir.string() + " was empty; starting afresh";
    std::string list;
    for (const auto& name : aside.names) list += (list.empty() ? "" : ", ") + name;
    return "lastwall: --reset-save moved " + list + " from " + dir.string() + " into " + aside.folder.string() +
           " and starts afresh. To bring that save back, quit the game and move the contents of " +
           aside.folder.filename().string() + " back into " + dir.string() + ", replacing what is there.";
}

}  // namespace lw
