#include "battle/BulletMonster.h"

#include <cmath>

#include "battle/BattleLayers.h"
#include "battle/Character.h"
#include "battle/EffectOrder.h"
#include "battle/Field.h"
#include "battle/FieldBounds.h"
#include "foundation/Data.h"
#include "foundation/SmartPool.h"
#include "platform/collider.h"
#include "platform/engine.h"

namespace lw {

namespace {
constexpr float kDegToRad = 0.017453292f;
}  // namespace

void BulletMonster::on_enable() {
    if (!isNone) spRender = object().get_in_children<Sprite>();
    // The firing monster's setIndexBullet follows at once and sets its own damage.
    if (isSuper) damage = 10000;
}

void BulletMonster::setIndexBullet(int n_damage, int order) {
    if (!isNone)
        if (Sprite* s = spRender.get()) s->order = order;
    damage = n_damage;
}

void BulletMonster::update() {
    Object& o = object();
    const float a = o.rotation() * kDegToRad;
    const float step = speed * Time::delta_time();
    Vec3 p = o.position();
    p.x -= std::cos(a) * step;
    p.y -= std::sin(a) * step;
    o.set_position(p);

    Hit hit = Physics2D::raycast(p.xy(), Vec2{-1, 0}, distance, battle_layers::hero());
    if (!hit) {
        if (field_bounds::outside(p.xy())) SmartPool::Despawn(&o);
        return;
    }
    Object* target = hit.object();
    const float target_y = target->position().y;
    if (auto* c = target->get<Character>()) c->TakeDamage(damage);
    if (Object* fx = eff_bullet.get())
        // One above the row of the hero it struck (1 below the field, where HeroOrder gives 0).
        set_sprite_order(SmartPool::Spawn(fx, p), Field::HeroOrder(target_y) + 1);
    if (!isSuper) SmartPool::Despawn(&o);
}

}  // namespace lw
