#pragma once
// A combatant's facing: heroes look along +x, monsters along -x.
#include "platform/core/math.h"

namespace lw {

enum class Direction { LeftToRight = 0, RightToLeft = 1 };

inline Vec2 direction_vector(Direction d) { return d == Direction::LeftToRight ? Vec2{1, 0} : Vec2{-1, 0}; }

}  // namespace lw
