#include "foundation/Data.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/Campaign.h"
#include "foundation/Saturate.h"
#include "platform/store/settings.h"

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

uint64_t g_ruby_writes = 0;

}  // namespace

int Data::getRuby() { return Settings::get_int("ruby", 0); }

void Data::saveRuby(int ruby) {
    Settings::set_int("ruby", ruby);
    ++g_ruby_writes;
}

void Data::Truruby(int amount) {
    Settings::set_int("ruby", clamp_ruby(int64_t{getRuby()} - amount, 0));
    ++g_ruby_writes;
}

void Data::saveRubyWin(int win_ruby) {
    Settings::set_int("ruby", clamp_ruby(int64_t{getRuby()} + win_ruby, std::numeric_limits<int32_t>::min()));
    ++g_ruby_writes;
}

void Data::saveBoughtHero(int hero, int ruby_left) {
    const std::string key = "hero_" + std::to_string(hero);
    Settings::write({{key, 1}, {"ruby", ruby_left}});
    ++g_ruby_writes;
}

void Data::saveVictory(int world, int lv, int star_value, int win_ruby) {
    std::vector<Settings::Write> booking{{"m_lose", 0}};
    if (getStarByLevel(world, lv) < star_value) booking.push_back({star_key(world, lv), star_value});
    if (getLevel(world) <= lv && lv <= kLastLevel) booking.push_back({level_key(world), lv + 1});
    booking.push_back({"ruby", clamp_ruby(int64_t{getRuby()} + win_ruby, std::numeric_limits<int32_t>::min())});
    Settings::write(booking);
    ++g_ruby_writes;
}

uint64_t Data::rubyWrites() { return g_ruby_writes; }

bool Data::isHeroBought(int hero) { return Settings::get_int("hero_" + std::to_string(hero), 0) == 1; }

// The one place a stored world or level is brought into the campaign: a save that names one that
// does not exist (damaged, or written by hand) is read as the nearest that does, by every screen
// and the battle alike, so what is played, stored and shown is always the same level.
int Data::getMap() { return std::clamp(Settings::get_int("map", 0), 0, kWorldCount - 1); }
void Data::setMap(int map) { Settings::set_int("map", map); }

int Data::getCurLevel() { return std::clamp(Settings::get_int("cur_level", 0), 0, kLastLevel); }
void Data::setCurLevel(int level) { Settings::set_int("cur_level", level); }

int Data::getLevel(int world) { return Settings::get_int(level_key(world), 0); }
void Data::setLevel(int world, int lv) { Settings::set_int(level_key(world), lv); }

int Data::getStarByLevel(int world, int lv) { return Settings::get_int(star_key(world, lv), 0); }
void Data::setStarByLevel(int world, int lv, int star) { Settings::set_int(star_key(world, lv), star); }

// A single defeat already reads as 2, so the stored streak runs 0, 1, 3, 4, ... while the monster
// bonus it reports runs 0, 2, 3, 4, ...
void Data::setLose() { Settings::set_int("m_lose", saturated_add(getLose(), 1)); }

int Data::getLose() {
    int stored = Settings::get_int("m_lose", 0);
    return stored == 1 ? 2 : stored;
}

void Data::resetLose() { Settings::set_int("m_lose", 0); }

bool Data::IsSpeed() { return Settings::get_int("is_speed", 0) < kFreeSpeedBattles; }

void Data::setClickSpeed() { Settings::set_int("is_speed", saturated_add(Settings::get_int("is_speed", 0), 1)); }

}  // namespace lw
