#include "battle/BulletMonster.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleLayers.h"
#include "battle/Character.h"
#include "battle/EffectOrder.h"
#include "battle/Field.h"
#include "foundation/SmartPool.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"

namespace lw {

void BulletMonster::on_enable() {
    findSprite();
    // The firing monster's setIndexBullet follows at once and sets its own damage.
    if (isSuper) damage = 10000;
    touch_units_ = 0;
    touching_.reset();
    last_touched_.reset();
    last_touched_use_ = 0;
}

void BulletMonster::setIndexBullet(int n_damage, int order) {
    setOrder(order);
    damage = n_damage;
}

void BulletMonster::update() {
    Object& o = object();
    const float from_x = o.position().x;
    const Flight f = fly(-1, battle_layers::hero());
    if (f.left_field) SmartPool::Despawn(&o);
    const Hit& hit = f.hit;
    if (!isSuper) {
        if (!hit) return;
        strike(*hit.object(), f.at, 1);
        SmartPool::Despawn(&o);
        return;
    }
    // Counted in game time, not in ticks: at double speed a tick holds two strikes, and a paused
    // tick none. The tick it rolled off a hero still counts the part it spent on it.
    Object* target = hit ? hit.object() : touching_.get();
    if (target && !hit && (target->use_count() != touching_use_ || !target->active_in_hierarchy())) target = nullptr;
    if (target) {
        static const int64_t per_strike = Time::to_units(kSuperStrikeSeconds);
        touch_units_ += touched_units(*target, from_x, f.at.x);
        const int64_t times = touch_units_ / per_strike;
        touch_units_ -= times * per_strike;
        if (times > 0) strike(*target, f.at, static_cast<int>(times));
    }
    if (hit) {
        touching_ = hit.object()->handle();
        touching_use_ = hit.object()->use_count();
    } else {
        touching_.reset();
        touch_units_ = 0;
    }
}

// The part of this tick's game time during which the ray touched the hero: the ray, reaching
// `distance` to the left of the shot, touches while the shot lies between the hero's left edge
// and its right edge plus that reach; the shot moved from `from_x` to `to_x` in this tick.
int64_t BulletMonster::touched_units(const Object& hero, float from_x, float to_x) const {
    const int64_t tick_units = Time::to_units(Time::delta_time());
    const Collider* body = hero.get<Collider>();
    const double moved = std::abs(double{from_x} - to_x);
    if (!body || moved <= 0) return tick_units;
    const Rect r = body->bounds();
    const double lo = r.x, hi = double{r.x} + r.w + distance;
    const double inside = std::min(std::max<double>(from_x, to_x), hi) - std::max(std::min<double>(from_x, to_x), lo);
    if (inside <= 0) return 0;
    return std::llround(static_cast<double>(tick_units) * std::min(1.0, inside / moved));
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
