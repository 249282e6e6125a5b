#pragma once
// The monster kinds as the almanac and the first-sight cards show them: every monster template,
// with its name, its one-line role and a tip, read from the template file. A kind's "id" in its
// file is its identity in the save (the keys "met_" and "sighted_" + id), so adding a kind never
// changes what another was.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace lw {

struct MonsterCollection {
    struct Kind {
        int id = 0;
        std::string templateName;
        std::string name;
        std::string role;
        std::string tip;
        Handle<Object> monster;  // the combatant template
    };
    std::vector<Kind> kinds;  // by id
    static constexpr int kMaxId = 99;

    // The kind of this template; nullptr for none.
    const Kind* of(const Object* monster_template) const {
        for (const Kind& k : kinds)
            if (k.monster.get() == monster_template) return &k;
        return nullptr;
    }
};

}  // namespace lw
