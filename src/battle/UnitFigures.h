#pragma once
// A combatant's figures as a player reads them (the almanac, the first-sight cards), worked out in
// this one place from the template's own fields: nothing here is written a second time.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace lw {

struct UnitFigures {
    int health = 0;
    int damage = 0;             // per blow, or per shot
    int shots = 1;              // shots of one attack
    float attacksPerSecond = 0; // from the interval between two attacks
    float damagePerSecond = 0;  // every shot of every attack landing
    float range = 0;            // world units; a lane's cell is about 0.73 wide
    float speed = 0;            // monsters: world units per second
    int bounty = 0;             // monsters: gold when it falls
    std::vector<std::string> specials;  // one line each: slow, split, drop, piercing, area, poison
};

// The figures of a hero or monster template (an empty set for anything else).
UnitFigures unit_figures(const Object& combatant_template);

// A figure as the page shows it: at most two decimals, no trailing zeros ("0.83", "6", "1.5").
std::string figure_text(float value);

}  // namespace lw
