#include "battle/Bullet.h"

#include <cmath>

#include "battle/BattleLayers.h"
#include "battle/EffectOrder.h"
#include "battle/Field.h"
#include "battle/FieldBounds.h"
#include "battle/Monster.h"
#include "foundation/Data.h"
#include "foundation/SmartPool.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace lw {

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kEffectScatter = 0.2f;
}  // namespace

void Bullet::awake() {
    if (!isNone) spRender = object().get_in_children<Sprite>();
}

void Bullet::on_enable() { cur_target.reset(); }

void Bullet::setIndexBullet(int _damage, float _slowSpeed, int order) {
    if (!isNone)
        if (Sprite* s = spRender.get()) s->order = order;
    damage = _damage;
    slowSpeed = _slowSpeed;
}

void Bullet::update() {
    Object& o = object();
    const float a = o.rotation() * kDegToRad;
    const float step = speed * Time::delta_time();
    Vec3 p = o.position();
    p.x += std::cos(a) * step;
    p.y += std::sin(a) * step;
    o.set_position(p);

    // Fanned shots fly at their angle but look for monsters straight ahead.
    Hit hit = Physics2D::raycast(p.xy(), Vec2{1, 0}, distance, battle_layers::enemy());
    if (!hit) {
        if (field_bounds::outside(p.xy())) destroyBullet();
        return;
    }
    auto* m = hit.object()->get<Monster>();
    if (m && cur_target.get() != m) {
        cur_target = m;
        m->TakeDamage(damage);
        m->StickyEffBullet(slowSpeed, f_move_back);
        if (Object* fx = eff_bullet.get()) {
            Object* sprite_child = m->object().child(0);
            const Vec2 at = isNone && sprite_child ? sprite_child->position().xy() : hit.point;
            const Vec2 off = Random::game().inside_unit_circle() * kEffectScatter;
            Object* e = SmartPool::Spawn(fx, {at.x + off.x, at.y + off.y, 0});
            const int fx_order = Field::MonsterOrder(m->object().position().y) + 9;
            if (isEffParticle)
                set_particle_order(e, fx_order);
            else
                set_sprite_order(e, fx_order);
        }
    }
    if (!isDestroy) destroyBullet();
}

void Bullet::destroyBullet() {
    object().set_local_position({0, -90, 0});
    SmartPool::Despawn(&object());
}

}  // namespace lw
