#pragma once
// A ranged monster's projectile: flies left and strikes the heroes its short ray along -x finds.
#include "battle/Projectile.h"

namespace lw {

// Its eff_bullet is required.
class BulletMonster : public Projectile {
public:
    LW_CLONEABLE(BulletMonster)

    bool isSuper = false;        // not removed when it strikes

    void on_enable() override;
    void update() override;

    void setIndexBullet(int n_damage, int order);
};

}  // namespace lw
