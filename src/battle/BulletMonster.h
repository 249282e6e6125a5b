#pragma once
// A ranged monster's projectile: flies left and strikes the heroes its short ray along -x finds.
#include "platform/behaviour.h"
#include "platform/graphics.h"

namespace lw {

class BulletMonster : public Behaviour {
public:
    LW_CLONEABLE(BulletMonster)
    void remap(const CloneMap& m) override { m(spRender); }

    bool isNone = false;
    bool isSuper = false;        // not removed when it strikes
    float distance = 0.2f;
    Handle<Object> eff_bullet;   // template
    float speed = 0;
    int damage = 0;
    Handle<Sprite> spRender;

    void on_enable() override;
    void update() override;

    void setIndexBullet(int n_damage, int order);
};

}  // namespace lw
