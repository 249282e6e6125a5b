#pragma once
// The hero catalog: every hero the player can own and field. A hero's position in the list is its
// identity everywhere (hero bar, selection, shop, the stored key "hero_" + index).
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace lw {

struct HeroCollection {
    struct Hero {
        int price = 0;             // battle gold to place it
        int sell = 0;              // battle gold back from the axe
        std::string icon;          // sprite name: the hero bar's slot and the chosen-hero slot
        std::string spChoseHero;   // sprite name: the large card
        Handle<Object> hero;       // the combatant template
        std::string name_hero;
        std::string role;          // one line: what the hero does in a battle
        float cooldown = 0;        // seconds before the same slot can be bought again
        int ruby = 0;              // shop price; 0 means owned from the start
    };
    std::vector<Hero> hero;
};

}  // namespace lw
