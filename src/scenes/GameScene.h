#pragma once
// The battle scene "Game".
#include "foundation/Launch.h"

namespace lw {

// Every battle opened from now on is built for that launch.
void register_game_scene(const LaunchOptions& launch = {});

}  // namespace lw
