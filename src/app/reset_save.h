#pragma once
// --reset-save: the player's way to start afresh without losing the old save. Everything in the
// save folder is moved, never deleted, into a dated folder inside it, from where moving the
// files back brings the old save back.
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lw {

struct SaveSetAside {
    std::filesystem::path folder;     // <dir>/before-reset-YYYYMMDD-HHMMSS; empty when nothing was moved
    std::vector<std::string> names;   // what was moved, by name, sorted
};

using MoveFile = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

// Moves dir's contents into dir/before-reset-<now> (a free name: -2, -3 after it within one
// second). The folder's lock file stays, or another copy could take the folder while this one
// holds it; so do the folders of earlier resets, each whole in itself. A move that fails puts
// back what was already moved, removes the new folder and throws SettingsError naming the file:
// the save is then as it was. Call only with the folder locked (Settings::open's once_locked).
SaveSetAside set_save_aside(const std::filesystem::path& dir, std::time_t now,
                            const MoveFile& move = [](const std::filesystem::path& from,
                                                      const std::filesystem::path& to) { std::filesystem::rename(from, to); });

// What the player is told: where the save went and how to bring it back.
std::string describe_set_aside(const SaveSetAside& aside, const std::filesystem::path& dir);

}  // namespace lw
