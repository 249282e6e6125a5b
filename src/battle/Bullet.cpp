/*
 * Flies a pooled shot and damages the monster its ray meets. setIndexBullet loads the shot's
 * values, update moves it and strikes, and destroyBullet hands it back to the pool. cur_target and
 * its use count remember the last victim, so a piercing shot does not strike the same monster
 * again on each tick of the crossing.
 */
#include "battle/Bullet.h"

#include "battle/BattleLayers.h"
#include "battle/EffectOrder.h"
#include "battle/Field.h"
#include "battle/Monster.h"
#include "foundation/SmartPool.h"
#include "platform/core/random.h"

namespace lw {

namespace {
constexpr float kEffectScatter = 0.2f;
}  // namespace

void Bullet::awake() { findSprite(); }

void Bullet::on_enable() {
    cur_target.reset();
    cur_target_use = 0;
}

void Bullet::setIndexBullet(int _damage, float _slowSpeed, int order) {
    setOrder(order);
    damage = _damage;
    slowSpeed = _slowSpeed;
}

void Bullet::update() {
    const Flight f = fly(1, battle_layers::enemy());
    if (f.left_field) destroyBullet();
    const Hit& hit = f.hit;
    if (!hit) return;
    auto* m = hit.object()->get<Monster>();
    if (m && (cur_target.get() != m || m->object().use_count() != cur_target_use)) {
        cur_target = m;
        cur_target_use = m->object().use_count();
        m->TakeDamage(damage);
        m->StickyEffBullet(slowSpeed, f_move_back);
        if (Object* fx = eff_bullet.get()) {
            Object* sprite_child = m->object().child(0);
            const Vec2 at = isNone && sprite_child ? sprite_child->position().xy() : hit.point;
            const Vec2 off = Random::game().inside_unit_circle() * kEffectScatter;
            Object* e = SmartPool::Spawn(fx, {at.x + off.x, at.y + off.y, 0});
            // In the top lane this gives 15 + 9 = 24: over that lane's monsters, under those of
            // the next lane at 25.
            const int fx_order = Field::MonsterOrder(m->object().position().y) + 9;
            if (isEffParticle)
                set_particle_order(e, fx_order);
            else
                set_sprite_order(e, fx_order);
        }
    }
    // A hit on something without a Monster also ends a shot that does not pierce.
    if (!isDestroy) destroyBullet();
}

void Bullet::destroyBullet() {
    object().set_local_position({0, -90, 0});
    SmartPool::Despawn(&object());
}

}  // namespace lw
