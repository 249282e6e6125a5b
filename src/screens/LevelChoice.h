#pragma once
// Which level a "play the next level" button starts.
#include <algorithm>

#include "foundation/Data.h"

namespace lw {

// Every world holds the levels 0 to 54.
inline constexpr int kLevelsPerWorld = 55;

// The world's stored next level, which reads 55 once every level is won: the battle needs a level
// that exists, so a finished world replays its last level.
inline int next_playable_level(int world) { return std::clamp(Data::getLevel(world), 0, kLevelsPerWorld - 1); }

}  // namespace lw
