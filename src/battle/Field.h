#pragma once
// The battlefield's geometry, in world units (y up): its lanes, the grid of cells heroes stand
// on, the walls and their sensors, where monsters enter and drop, and each lane's drawing
// orders. Whatever needs a lane or a cell, the scene builder, the managers, the built-in player
// and the tests, reads it here.
#include <array>

#include "platform/core/math.h"

namespace lw {

struct Field {
    Field() = delete;

    static constexpr int kLanes = 6;
    static constexpr int kColumns = 8;
    static constexpr int kCells = kLanes * kColumns;

    // Where combatants stand: lane 0 is the top lane, column 0 the one next to the walls.
    static constexpr std::array<float, kLanes> kLaneY{1.35f, 0.68f, 0.01f, -0.66f, -1.32f, -2.00f};
    static constexpr std::array<float, kColumns> kCellX{-1.45f, -0.75f, -0.05f, 0.65f, 1.35f, 2.05f, 2.75f, 3.45f};
    // Monsters that come down from above land on one of the columns farthest from the walls.
    static constexpr int kDropColumns = 5;
    static constexpr float kWallX = -2.35f;
    static constexpr float kSensorX = -2.05f;
    static constexpr float kSensorRise = 0.2f;  // a sensor's centre above its lane
    static constexpr float kSpawnX = 6.6f;
    // Where the enemies of the level stand for the intro's look at them.
    static constexpr std::array<Vec2, 7> kPreview{{{7.0f, 1.0f}, {8.3f, 0.75f}, {7.4f, 0.05f}, {8.8f, -0.35f},
                                                   {7.1f, 1.6f}, {9.6f, -1.1f}, {7.9f, -1.65f}}};

    // Drawing orders by lane 0..5: monsters end in 5 so they cover the heroes of their lane.
    static constexpr std::array<int, kLanes> enemy_order{15, 25, 35, 45, 55, 65};
    // The hero selection's enemy preview slots (kPreview); slot 4 is drawn lowest.
    static constexpr std::array<int, kPreview.size()> enemy_chose_order{25, 35, 45, 55, 15, 65, 75};
    // Wall debris ends in 9: it covers both sides of its lane, and the lane below covers it.
    static constexpr std::array<int, kLanes> eff_thanhsap_order{19, 29, 39, 49, 59, 69};

    // Lane of a world position by its y, as drawing orders and as a wall index.
    static int HeroOrder(float y);
    static int MonsterOrder(float y);
    static int sttThanhSap(float y);
};

}  // namespace lw
