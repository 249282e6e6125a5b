#include "battle/Field.h"

#include <cstddef>

namespace lw {

namespace {

// The lanes' lower bounds, lane 0 first: 32-bit float literals compared strictly, so a y exactly
// on a bound belongs to the lane below it.
using LaneBounds = std::array<float, Field::kLanes>;
constexpr LaneBounds kDrawingLanes{1.0f, 0.35f, -0.32f, -1.0f, -1.6f, -2.4f};
// The wall sensors sit a little off the lane lines, hence bounds of their own.
constexpr LaneBounds kWallLanes{1.0f, 0.37f, -0.3f, -0.99f, -1.66f, -2.4f};

// The lane of y, or the number of lanes below the last bound (and for a y that is not a number).
size_t lane_of(float y, const LaneBounds& bounds) {
    size_t lane = 0;
    while (lane < bounds.size() && !(y > bounds[lane])) ++lane;
    return lane;
}

}  // namespace

int Field::HeroOrder(float y) {
    const size_t lane = lane_of(y, kDrawingLanes);
    return lane < kDrawingLanes.size() ? 10 * static_cast<int>(lane + 1) : 0;
}

int Field::MonsterOrder(float y) {
    const size_t lane = lane_of(y, kDrawingLanes);
    return lane < enemy_order.size() ? enemy_order[lane] : 70;
}

int Field::sttThanhSap(float y) {
    const size_t lane = lane_of(y, kWallLanes);
    return lane < kWallLanes.size() ? static_cast<int>(lane) : 0;
}

}  // namespace lw
