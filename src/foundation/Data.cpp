#include "foundation/Data.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/Campaign.h"
#include "foundation/Saturate.h"
#include "foundation/SaveKeys.h"
#include "platform/store/settings.h"

namespace lw {

namespace {

// Ruby arithmetic in 64 bits, so a huge reward or refund lands on the limit instead of wrapping
// round into a negative balance.
int clamp_ruby(int64_t value, int64_t low) {
    return static_cast<int>(std::clamp<int64_t>(value, low, std::numeric_limits<int32_t>::max()));
}

// After the double-speed button has been used in this many battles it asks to be unlocked again.
constexpr int kFreeSpeedBattles = 30;

uint64_t g_ruby_writes = 0;

}  // namespace

int Data::getRuby() { return save::get_int("ruby"); }

void Data::saveRuby(int ruby) {
    save::set_int("ruby", ruby);
    ++g_ruby_writes;
}

void Data::Truruby(int amount) {
    save::set_int("ruby", clamp_ruby(int64_t{getRuby()} - amount, 0));
    ++g_ruby_writes;
}

void Data::saveRubyWin(int win_ruby) {
    save::set_int("ruby", clamp_ruby(int64_t{getRuby()} + win_ruby, std::numeric_limits<int32_t>::min()));
    ++g_ruby_writes;
}

void Data::saveBoughtHero(int hero, int ruby_left) {
    Settings::write({save::int_value("hero_{}", 1, {hero}), save::int_value("ruby", ruby_left)});
    ++g_ruby_writes;
}

void Data::saveVictory(int world, int lv, int star_value, int win_ruby) {
    std::vector<Settings::Write> booking{save::int_value("m_lose", 0)};
    if (getStarByLevel(world, lv) < star_value) booking.push_back(save::int_value("lv_{}_{}", star_value, {world, lv}));
    if (getLevel(world) <= lv && lv <= kLastLevel) booking.push_back(save::int_value("lv_{}", lv + 1, {world}));
    booking.push_back(save::int_value("ruby", clamp_ruby(int64_t{getRuby()} + win_ruby, std::numeric_limits<int32_t>::min())));
    Settings::write(booking);
    ++g_ruby_writes;
}

uint64_t Data::rubyWrites() { return g_ruby_writes; }

bool Data::isHeroBought(int hero) { return save::get_int("hero_{}", {hero}) == 1; }

// The one place a stored world or level is brought into the campaign: a save that names one that
// does not exist (damaged, or written by hand) is read as the nearest that does, by every screen
// and the battle alike, so what is played, stored and shown is always the same level.
int Data::getMap() { return std::clamp(save::get_int("map"), 0, kWorldCount - 1); }
void Data::setMap(int map) { save::set_int("map", map); }

int Data::getCurLevel() { return std::clamp(save::get_int("cur_level"), 0, kLastLevel); }
void Data::setCurLevel(int level) { save::set_int("cur_level", level); }

int Data::getLevel(int world) { return save::get_int("lv_{}", {world}); }
void Data::setLevel(int world, int lv) { save::set_int("lv_{}", lv, {world}); }

int Data::getStarByLevel(int world, int lv) { return save::get_int("lv_{}_{}", {world, lv}); }
void Data::setStarByLevel(int world, int lv, int star) { save::set_int("lv_{}_{}", star, {world, lv}); }

// A single defeat already reads as 2, so the stored streak runs 0, 1, 3, 4, ... while the monster
// bonus it reports runs 0, 2, 3, 4, ...
void Data::setLose() { save::set_int("m_lose", saturated_add(getLose(), 1)); }

int Data::getLose() {
    int stored = save::get_int("m_lose");
    return stored == 1 ? 2 : stored;
}

void Data::resetLose() { save::set_int("m_lose", 0); }

bool Data::isMonsterMet(int kind) { return save::get_int("met_{}", {kind}) != 0; }
void Data::setMonsterMet(int kind) { save::set_int("met_{}", 1, {kind}); }
bool Data::isMonsterSighted(int kind) { return save::get_int("sighted_{}", {kind}) != 0; }
void Data::setMonsterSighted(int kind) { save::set_int("sighted_{}", 1, {kind}); }

bool Data::IsSpeed() { return save::get_int("is_speed") < kFreeSpeedBattles; }

void Data::setClickSpeed() { save::set_int("is_speed", saturated_add(save::get_int("is_speed"), 1)); }

}  // namespace lw
