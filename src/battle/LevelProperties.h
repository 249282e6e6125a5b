#pragma once
// Level definitions: one LevelProperties per world, its levels and their waves. Loaded and checked
// by Content, so the wave spawner can trust every kind index it reads.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace lw {

struct Wave {
    int monsterNumber = 0;      // before the defeat allowance
    float delayTimeSpawn = 0;   // seconds after each spawned monster
    std::string strMonster;     // comma-separated monster kinds; empty means kind 0
};

struct Level {
    int delayOnWave = 0;        // preparation countdown, seconds
    int startGold = 0;
    int winGold = 0;
    std::vector<Wave> wave;
    std::vector<bool> isDrop;            // by monster kind: comes down from above
    std::vector<Handle<Object>> monster;  // by monster kind: the templates
};

struct LevelProperties {
    bool isCooldown = false;    // hero cool-down already during the countdown
    std::vector<Level> level;
};

// Reads a kind list into out (cleared first, capacity kept): an empty text is [0]; otherwise the
// pieces between commas, each a decimal integer with an optional sign and blanks around it.
// Returns false, with the offending piece's index in bad_piece, when a piece is not a number.
bool parse_kind_list(std::string_view str, std::vector<int>& out, int* bad_piece = nullptr);

}  // namespace lw
