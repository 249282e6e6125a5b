#pragma once
// The save format and the lane tables. Every read goes to the stored settings, so whatever any
// screen wrote is seen by the next read; the class itself holds only constant tables.
#include <array>
#include <string_view>

namespace lw {

class Data {
public:
    Data() = delete;

    static constexpr std::string_view str_coin = "coin";
    // Drawing orders by lane 0..5: monsters end in 5 so they cover the heroes of their lane.
    static constexpr std::array<int, 6> enemy_order{15, 25, 35, 45, 55, 65};
    // The hero selection's enemy preview slots 0..6; slot 4 is drawn lowest.
    static constexpr std::array<int, 7> enemy_chose_order{25, 35, 45, 55, 15, 65, 75};
    // Wall debris ends in 9: it covers both sides of its lane, and the lane below covers it.
    static constexpr std::array<int, 6> eff_thanhsap_order{19, 29, 39, 49, 59, 69};

    // Lane of a world position by its y, as drawing orders and as a wall index.
    static int HeroOrder(float y);
    static int MonsterOrder(float y);
    static int sttThanhSap(float y);

    static int getRuby();
    static void saveRuby(int ruby);
    static void Truruby(int amount);
    static void saveRubyWin(int win_ruby);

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

    static bool IsSpeed();
    static void setClickSpeed();
};

}  // namespace lw
