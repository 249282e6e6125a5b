#pragma once
// Which level a "play the next level" button starts.
#include <algorithm>

#include "foundation/Campaign.h"
#include "foundation/Data.h"

namespace lw {

// The world's stored next level, which reads kLevelsPerWorld once every level is won: the battle needs a level
// that exists, so a finished world replays its last level.
inline int next_playable_level(int world) { return std::clamp(Data::getLevel(world), 0, kLevelsPerWorld - 1); }

}  // namespace lw
