#pragma once
// One placed hero: the object standing on a cell and the bar slot it was bought from.
#include <cstdint>

#include "platform/core/object.h"

namespace lw {

struct BuiledHero {
    BuiledHero() = default;
    BuiledHero(Object* newHero, int indexHero)
        : hero(newHero), i_hero(indexHero), use(newHero ? newHero->use_count() : 0) {}

    Handle<Object> hero;
    int i_hero = -1;
    // The pooled use of `hero` that was placed: a pooled hero object is reused, so the handle
    // alone cannot tell this hero from a later one bought onto the same cell.
    uint64_t use = 0;

    bool still_standing() const {
        Object* o = hero.get();
        return o && o->active_in_hierarchy() && o->use_count() == use;
    }
};

}  // namespace lw
