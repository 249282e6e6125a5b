#include "foundation/Data.h"

#include <algorithm>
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

}  // namespace

// The bounds are 32-bit float literals compared strictly, lane 0 first: a y exactly on a bound
// belongs to the lane below it.
int Data::HeroOrder(float y) {
    if (y > 1.0f) return 10;
    if (y > 0.35f) return 20;
    if (y > -0.32f) return 30;
    if (y > -1.0f) return 40;
    if (y > -1.6f) return 50;
    if (y > -2.4f) return 60;
    return 0;
}

int Data::MonsterOrder(float y) {
    if (y > 1.0f) return enemy_order[0];
    if (y > 0.35f) return enemy_order[1];
    if (y > -0.32f) return enemy_order[2];
    if (y > -1.0f) return enemy_order[3];
    if (y > -1.6f) return enemy_order[4];
    if (y > -2.4f) return enemy_order[5];
    return 70;
}

// The wall sensors sit a little off the lane lines, hence bounds of their own.
int Data::sttThanhSap(float y) {
    if (y > 1.0f) return 0;
    if (y > 0.37f) return 1;
    if (y > -0.3f) return 2;
    if (y > -0.99f) return 3;
    if (y > -1.66f) return 4;
    if (y > -2.4f) return 5;
    return 0;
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
