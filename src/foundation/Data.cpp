#include "foundation/Data.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/settings.h"

namespace lw {

namespace {

std::string level_key(int world) { return "lv_" + std::to_string(world); }
std::string star_key(int world, int lv) { return "lv_" + std::to_string(world) + "_" + std::to_string(lv); }

// Ruby arithmetic in 64 bits, so a huge reward or refund lands on the limit instead of wrapping
// round into a negative balance.
int clamp_ruby(int64_t value, int64_t low) {
    return static_cast<int>(std::clamp<int64_t>(value, low, std::numeric_limits<int32_t>::max()));
}

// After the double-speed button has been used in this many battles it asks to be unlocked again.
constexpr int kFreeSpeedBattles = 30;

// The lanes' lower bounds, lane 0 first: 32-bit float literals compared strictly, so a y exactly
// on a bound belongs to the lane below it.
using LaneBounds = std::array<float, 6>;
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

int Data::HeroOrder(float y) {
    const size_t lane = lane_of(y, kDrawingLanes);
    return lane < kDrawingLanes.size() ? 10 * static_cast<int>(lane + 1) : 0;
}

int Data::MonsterOrder(float y) {
    const size_t lane = lane_of(y, kDrawingLanes);
    return lane < enemy_order.size() ? enemy_order[lane] : 70;
}

int Data::sttThanhSap(float y) {
    const size_t lane = lane_of(y, kWallLanes);
    return lane < kWallLanes.size() ? static_cast<int>(lane) : 0;
}

int Data::getRuby() { return Settings::get_int("ruby", 0); }

void Data::saveRuby(int ruby) { Settings::set_int("ruby", ruby); }

void Data::Truruby(int amount) { Settings::set_int("ruby", clamp_ruby(int64_t{getRuby()} - amount, 0)); }

void Data::saveRubyWin(int win_ruby) {
    Settings::set_int("ruby", clamp_ruby(int64_t{getRuby()} + win_ruby, std::numeric_limits<int32_t>::min()));
}

int Data::getMap() { return Settings::get_int("map", 0); }
void Data::setMap(int map) { Settings::set_int("map", map); }

int Data::getCurLevel() { return Settings::get_int("cur_level", 0); }
void Data::setCurLevel(int level) { Settings::set_int("cur_level", level); }

int Data::getLevel(int world) { return Settings::get_int(level_key(world), 0); }
void Data::setLevel(int world, int lv) { Settings::set_int(level_key(world), lv); }

int Data::getStarByLevel(int world, int lv) { return Settings::get_int(star_key(world, lv), 0); }
void Data::setStarByLevel(int world, int lv, int star) { Settings::set_int(star_key(world, lv), star); }

// A single defeat already reads as 2, so the stored streak runs 0, 1, 3, 4, ... while the monster
// bonus it reports runs 0, 2, 3, 4, ...
void Data::setLose() { Settings::set_int("m_lose", getLose() + 1); }

int Data::getLose() {
    int stored = Settings::get_int("m_lose", 0);
    return stored == 1 ? 2 : stored;
}

void Data::resetLose() { Settings::set_int("m_lose", 0); }

bool Data::IsSpeed() { return Settings::get_int("is_speed", 0) < kFreeSpeedBattles; }

void Data::setClickSpeed() { Settings::set_int("is_speed", Settings::get_int("is_speed", 0) + 1); }

}  // namespace lw
