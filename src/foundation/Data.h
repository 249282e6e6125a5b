#pragma once
// The game's progress as the save holds it (the keys themselves: foundation/SaveKeys.h). Every
// read goes to the stored settings, so whatever any screen wrote is seen by the next read.
#include <cstdint>
#include <string_view>

namespace lw {

class Data {
public:
    Data() = delete;

    static int getRuby();
    static void saveRuby(int ruby);
    static void Truruby(int amount);
    static void saveRubyWin(int win_ruby);
    // A bought hero and the balance left after its price, stored together: a kill between two
    // writes would otherwise give the hero away or take the rubies for nothing.
    static void saveBoughtHero(int hero, int ruby_left);
    static bool isHeroBought(int hero);
    // Counts every write of the ruby balance in this run: a balance on screen compares it each
    // frame (no read of the store) and refreshes the moment rubies arrive from anywhere.
    static uint64_t rubyWrites();
    // A won battle in one commit: the defeat streak ends, the level's best stars, the next level
    // opened and the reward paid are stored together or not at all.
    static void saveVictory(int world, int lv, int star_value, int win_ruby);

    static int getMap();
    static void setMap(int map);
    static int getCurLevel();
    static void setCurLevel(int level);
    static int getLevel(int world);
    static void setLevel(int world, int lv);
    static int getStarByLevel(int world, int lv);
    static void setStarByLevel(int world, int lv, int star);

    static void setLose();
    static int getLose();
    static void resetLose();

    // Monster kinds by their template's id: met once one came onto the field, sighted once its
    // first-sight card was shown.
    static bool isMonsterMet(int kind);
    static void setMonsterMet(int kind);
    static bool isMonsterSighted(int kind);
    static void setMonsterSighted(int kind);

    static bool IsSpeed();
    static void setClickSpeed();
};

}  // namespace lw
