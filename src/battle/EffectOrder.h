#pragma once
// Drawing orders of spawned effects and projectiles: the first sprite of the object (its root or
// the nearest child that has one), or its particle renderer.
#include "platform/core/object.h"
#include "platform/render/graphics.h"

namespace lw {

inline void set_sprite_order(Object* obj, int order) {
    if (!obj) return;
    if (auto* s = obj->get_in_children<Sprite>()) s->order = order;
}

inline void set_particle_order(Object* obj, int order) {
    if (!obj) return;
    if (auto* p = obj->get_in_children<ParticleRenderer>()) p->order = order;
}

}  // namespace lw
