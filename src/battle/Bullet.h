#pragma once
// A hero's (or a collapsing wall's) projectile: flies along its own axis and strikes the monsters
// its short ray along +x finds.
#include "battle/Projectile.h"

namespace lw {

class Monster;

// With isNone, the hit effect sits on the monster; eff_bullet is optional.
class Bullet : public Projectile {
public:
    LW_CLONEABLE(Bullet)

    bool isDestroy = false;      // pierces: goes on through further monsters
    bool isEffParticle = false;  // the hit effect is a particle burst
    float f_move_back = 0;
    float slowSpeed = 0;
    Handle<Monster> cur_target;
    // The pooled use of cur_target's object: a monster respawned from the same object is a new
    // victim although its handle reads the same.
    uint64_t cur_target_use = 0;

    void awake() override;
    void on_enable() override;
    void update() override;

    void setIndexBullet(int _damage, float _slowSpeed, int order);
    void destroyBullet();
};

}  // namespace lw
