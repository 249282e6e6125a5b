#include "battle/BulletMonster.h"

#include "battle/BattleLayers.h"
#include "battle/Character.h"
#include "battle/EffectOrder.h"
#include "battle/Field.h"
#include "foundation/SmartPool.h"
#include "platform/core/time.h"

namespace lw {

void BulletMonster::on_enable() {
    findSprite();
    // The firing monster's setIndexBullet follows at once and sets its own damage.
    if (isSuper) damage = 10000;
    touch_units_ = 0;
    last_touched_.reset();
    last_touched_use_ = 0;
}

void BulletMonster::setIndexBullet(int n_damage, int order) {
    setOrder(order);
    damage = n_damage;
}

void BulletMonster::update() {
    Object& o = object();
    const Flight f = fly(-1, battle_layers::hero());
    if (f.left_field) SmartPool::Despawn(&o);
    const Hit& hit = f.hit;
    if (!hit) {
        touch_units_ = 0;
        return;
    }
    if (!isSuper) {
        strike(*hit.object(), f.at, 1);
        SmartPool::Despawn(&o);
        return;
    }
    // Counted in game time, not in ticks: at double speed a tick holds two strikes, and a paused
    // tick none.
    static const int64_t per_strike = Time::to_units(kSuperStrikeSeconds);
    touch_units_ += Time::to_units(Time::delta_time());
    const int64_t times = touch_units_ / per_strike;
    touch_units_ -= times * per_strike;
    if (times > 0) strike(*hit.object(), f.at, static_cast<int>(times));
}

void BulletMonster::strike(Object& target, Vec3 at, int times) {
    const float target_y = target.position().y;
    Handle<Object> struck = target.handle();
    const bool new_victim = !(struck == last_touched_) || target.use_count() != last_touched_use_;
    last_touched_ = struck;
    last_touched_use_ = target.use_count();
    for (int i = 0; i < times; ++i)
        if (auto* c = target.get<Character>()) c->TakeDamage(damage);
    // A rolling boulder shows its hit once per hero it runs over, not once per strike.
    if (!new_victim) return;
    if (Object* fx = eff_bullet.get())
        // One above the row of the hero it struck (1 below the field, where HeroOrder gives 0).
        set_sprite_order(SmartPool::Spawn(fx, at), Field::HeroOrder(target_y) + 1);
}

}  // namespace lw
