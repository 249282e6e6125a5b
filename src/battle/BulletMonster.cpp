#include "battle/BulletMonster.h"

#include "battle/BattleLayers.h"
#include "battle/Character.h"
#include "battle/EffectOrder.h"
#include "battle/Field.h"
#include "foundation/SmartPool.h"

namespace lw {

void BulletMonster::on_enable() {
    findSprite();
    // The firing monster's setIndexBullet follows at once and sets its own damage.
    if (isSuper) damage = 10000;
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
    const Vec3 p = f.at;
    if (!hit) return;
    Object* target = hit.object();
    const float target_y = target->position().y;
    if (auto* c = target->get<Character>()) c->TakeDamage(damage);
    if (Object* fx = eff_bullet.get())
        // One above the row of the hero it struck (1 below the field, where HeroOrder gives 0).
        set_sprite_order(SmartPool::Spawn(fx, p), Field::HeroOrder(target_y) + 1);
    if (!isSuper) SmartPool::Despawn(&o);
}

}  // namespace lw
