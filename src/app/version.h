#pragma once
// What lastwall --version prints: the version of the project and the commit it was built from
// ("unknown" for a build outside a git checkout; "-modified" after it when the checkout had
// changes not yet committed).
#include <string>
#include <string_view>

namespace lw {
std::string_view game_version();
std::string_view build_commit();
// "lastwall 1.0.0 (commit 0123456789ab)"
std::string version_line();
}  // namespace lw
