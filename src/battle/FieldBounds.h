#pragma once
// The fixed box around the battlefield, the same on every screen: a projectile outside it has
// left the field and goes back to its pool, so a long battle never grows without bound.
#include "platform/core/math.h"

namespace lw::field_bounds {

constexpr float kMinX = -7.0f, kMaxX = 11.5f, kMinY = -5.0f, kMaxY = 5.0f;

constexpr bool outside(Vec2 p) { return p.x < kMinX || p.x > kMaxX || p.y < kMinY || p.y > kMaxY; }

}  // namespace lw::field_bounds
