#pragma once
// A hero's (or a collapsing wall's) projectile: flies along its own axis and strikes the monsters
// its short ray along +x finds.
#include "platform/behaviour.h"
#include "platform/graphics.h"

namespace lw {

class Monster;

class Bullet : public Behaviour {
public:
    LW_CLONEABLE(Bullet)
    void remap(const CloneMap& m) override { m(spRender); }

    bool isDestroy = false;      // pierces: goes on through further monsters
    bool isNone = false;         // no sprite of its own; the hit effect sits on the monster
    bool isEffParticle = false;  // the hit effect is a particle burst
    float distance = 0.2f;
    float speed = 0;
    float f_move_back = 0;
    Handle<Object> eff_bullet;   // template, optional
    int damage = 0;
    float slowSpeed = 0;
    Handle<Sprite> spRender;
    Handle<Monster> cur_target;

    void awake() override;
    void on_enable() override;
    void update() override;

    void setIndexBullet(int _damage, float _slowSpeed, int order);
    void destroyBullet();
};

}  // namespace lw
