#pragma once
// Where a lastwall binary finds the game's content when the command line and LASTWALL_ASSETS do
// not say.
#include <filesystem>
#include <optional>
#include <vector>

namespace lw {

struct AssetSearch {
    std::optional<std::filesystem::path> found;
    std::vector<std::filesystem::path> tried;  // in order, for the message when nothing is found
};

// exe: the running binary's own path. An installed binary looks in the data folder of its
// prefix (bin/../share/lastwall/assets as installed, or games/../share/games/lastwall/assets as
// Debian places games), then beside itself (assets/). A binary
// in its build tree (build_tree) also looks upwards from its folder and, last, in the source
// folder it was built from; an installed or copied binary never does, so that it never
// depends on a checkout that may be gone or may hold other content.
AssetSearch find_assets(const std::filesystem::path& exe, bool build_tree);

// Whether exe lies inside the build tree this binary was built in.
bool in_build_tree(const std::filesystem::path& exe);

}  // namespace lw
