/*
 * Joins the game version and the build commit into one line.
 */
#include "app/version.h"

namespace lw {

std::string version_line() {
    return "lastwall " + std::string(game_version()) + " (commit " + std::string(build_commit()) + ")";
}

}  // namespace lw
