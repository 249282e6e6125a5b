#pragma once
// The menu scenes as authored: the loading screen, the home menu with its popups, and the level
// list of a world.
#include "foundation/Launch.h"

namespace lw {

// Each scene opened from now on is built for that launch (its advertising).
void register_loading_scene(const LaunchOptions& launch = {});
void register_home_scene(const LaunchOptions& launch = {});
void register_map_scene(const LaunchOptions& launch = {});

}  // namespace lw
