#include "app/assets_dir.h"

#include <algorithm>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

namespace {

bool has_content(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "sprites", ec) && fs::is_regular_file(dir / "settings.json", ec);
}

// Tried in order; the first that holds content is the answer.
bool try_dir(AssetSearch& s, const fs::path& dir) {
    const fs::path d = dir.lexically_normal();
    s.tried.push_back(d);
    if (!has_content(d)) return false;
    s.found = d;
    return true;
}

}  // namespace

AssetSearch find_assets(const fs::path& exe, bool build_tree) {
    AssetSearch s;
    const fs::path bin = exe.parent_path();
    // Debian's rules for games put the program in /usr/games and its data in /usr/share/games.
    if (try_dir(s, bin / LASTWALL_INSTALLED_ASSETS) || try_dir(s, bin / ".." / "share" / "games" / "lastwall" / "assets") ||
        try_dir(s, bin / "assets"))
        return s;
    if (!build_tree) return s;
    // The checkout holding the build tree, as the build presets lay it out (build/<preset>/).
    for (fs::path dir = bin.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (try_dir(s, dir / "assets")) return s;
    try_dir(s, LASTWALL_SOURCE_ASSETS);
    return s;
}

bool in_build_tree(const fs::path& exe) {
#ifdef __EMSCRIPTEN__
    // The browser and node builds are run from their build tree only (node itself is the
    // running program there), and are never installed.
    (void)exe;
    return true;
#else
    std::error_code ec;
    const fs::path tree = fs::weakly_canonical(LASTWALL_BUILD_TREE, ec);
    if (ec) return false;
    const fs::path at = fs::weakly_canonical(exe, ec);
    if (ec) return false;
    auto [t, a] = std::mismatch(tree.begin(), tree.end(), at.begin(), at.end());
    return t == tree.end();
#endif
}

}  // namespace lw
