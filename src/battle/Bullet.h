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

    void awake() override;
    void on_enable() override;
    void update() override;

    void setIndexBullet(int _damage, float _slowSpeed, int order);
    void destroyBullet();
};

}  // namespace lw
