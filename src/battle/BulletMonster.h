#pragma once
// A ranged monster's projectile: flies left and strikes the heroes its short ray along -x finds.
#include "battle/Projectile.h"

namespace lw {

// Its eff_bullet is required.
class BulletMonster : public Projectile {
public:
    LW_CLONEABLE(BulletMonster)

    bool isSuper = false;        // not removed when it strikes

    // A super shot strikes once per this much game time while its ray touches a hero, so a
    // crossing deals the same at every speed and nothing while time stands still. The time
    // touched is worked out from where it crossed the hero within each tick, not counted in whole
    // ticks: at double speed a tick is twice as long, and whole ticks would round a crossing
    // differently at each speed.
    static constexpr float kSuperStrikeSeconds = 0.01f;

    void on_enable() override;
    void update() override;

    void setIndexBullet(int n_damage, int order);

private:
    void strike(Object& target, Vec3 at, int times);
    int64_t touched_units(const Object& hero, float from_x, float to_x) const;
    int64_t touch_units_ = 0;        // game time touched and not yet struck for
    Handle<Object> touching_;        // the hero its ray touched at the end of the last tick
    uint64_t touching_use_ = 0;
    Handle<Object> last_touched_;    // the hero its hit effect was last shown on
    uint64_t last_touched_use_ = 0;
};

}  // namespace lw
