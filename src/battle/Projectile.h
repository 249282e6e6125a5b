#pragma once
// What the heroes' and the monsters' projectiles share: their look, their reach and damage, and
// the flight of a tick along their own axis with a short ray along x for what they strike.
#include "platform/core/behaviour.h"
#include "platform/physics/collider.h"
#include "platform/render/graphics.h"

namespace lw {

class Projectile : public Behaviour {
public:
    void remap(const CloneMap& m) override { m(spRender); }

    bool isNone = false;        // no sprite of its own
    float distance = 0.2f;      // the ray's reach ahead of it
    float speed = 0;
    int damage = 0;
    Handle<Object> eff_bullet;  // template of the hit effect
    Handle<Sprite> spRender;

protected:
    struct Flight {
        Hit hit;
        Vec3 at;                 // where the projectile is now
        bool left_field = false; // nothing struck, and off the field: done
    };

    void findSprite();
    void setOrder(int order);
    // One tick of flight, forward (+1) or backward (-1) along the projectile's axis, then a look
    // the same way along x for a target on mask: a fanned shot flies at its angle but strikes
    // what is straight ahead.
    Flight fly(float direction, LayerMask mask);
};

}  // namespace lw
