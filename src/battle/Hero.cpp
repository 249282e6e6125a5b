/*
 * Times a hero's attacks and launches its projectiles. update only picks the moment and starts the
 * fight animation; the shots leave through RangeDamage, a separate entry point that chooses
 * between fan and aimed fire. Both paths end in _shootBullet, which takes an angle in degrees and
 * a base drawing order.
 */
#include "battle/Hero.h"

#include <cmath>

#include "battle/BattleLinks.h"
#include "battle/Bullet.h"
#include "battle/EffectOrder.h"
#include "battle/Field.h"
#include "foundation/SmartPool.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace lw {

namespace {
constexpr float kRadToDeg = 57.29578f;
}  // namespace

void Hero::start() {
    // Angles alternate around straight ahead, so a volley of three uses 0, 10 and -10.
    z_projectile = {0, 10, -10, 20, -20, 30, -30, 40, -40};
    targets_.reserve(kHitsReserved);
}

void Hero::update() {
    if (modeIndex == kModeBlocker || !isAlive) return;
    const float now = Time::time();
    if (now - lastTimeAttack < attackSpeed) return;
    // The interval restarts only once an attack begins, so a hero left waiting without a target
    // strikes as soon as one appears.
    if (type_shoot == kShootFan && !FindTarget()) return;
    if (type_shoot == kShootAimed && !FindAllTarget()) return;
    lastTimeAttack = now;
    if (Animator* a = animator.get()) a->play("fight");
}

void Hero::RangeDamage() {
    if (type_shoot != kShootFan)
        ShootMultiBulletTarget();
    else
        ShootMultiBulletNoneTarget();
}

void Hero::ShootMultiBulletNoneTarget() {
    // The cap keeps the index inside the nine-entry angle table.
    const int n = std::min(max_bullet, kMaxBullet);
    for (int i = 0; i < n; ++i) _shootBullet(z_projectile[static_cast<size_t>(i)], order);
}

void Hero::ShootMultiBulletTarget() {
    // Each shot spawns a projectile, which must not disturb the list being walked.
    hitsAllTarget(targets_);
    const float x = object().position().x;
    int counter = max_bullet;
    for (const Hit& h : targets_) {
        Object* target = h.object();
        // Monsters level with or behind the hero are skipped without using up a shot.
        if (target->position().x <= x) continue;
        shootBulletTarget(h.collider->bounds().centre(), Field::MonsterOrder(target->position().y) + 8);
        if (counter == 1) break;
        --counter;
    }
}

void Hero::shootBulletTarget(Vec2 pos_target, int _order) {
    Object* from = shootPosition.get();
    const Vec2 start = from ? from->position().xy() : object().position().xy();
    // A target one unit right and one up gives 45 degrees.
    const Vec2 d = (pos_target - start).normalized();
    _shootBullet(std::atan2(d.y, d.x) * kRadToDeg, _order);
}

void Hero::_shootBullet(float z, int _order) {
    // Runs per shot, so a volley of three spawns three effects.
    if (Object* skill = eff_skill.get()) {
        Animator* a = animator.get();
        const Vec3 at = a ? a->object().position() : object().position();
        set_sprite_order(SmartPool::Spawn(skill, at), Field::HeroOrder(object().position().y) - 1);
    }
    Object* templ = projectile.get();
    if (!templ) return;
    Object* from = shootPosition.get();
    const Vec3 sp = from ? from->position() : object().position();
    // Shifts the start by at most 0.1 up or down; the angle stays as computed from the unshifted
    // point.
    const Vec3 start{sp.x, sp.y + Random::game().inside_unit_circle().y * kShotJitter, 0};
    Object* shot = SmartPool::Spawn(templ, start);
    if (!shot) return;
    shot->set_rotation(z);
    if (auto* b = shot->get<Bullet>()) b->setIndexBullet(attackDamage, static_cast<float>(slowSpeed), _order + 7);
}

void Hero::Dead() {
    Character::Dead();
    // The object must stay readable after Despawn, since its position places the effect and its
    // address goes to the bar.
    SmartPool::Despawn(&object());
    if (Object* fx = effDie.get()) set_sprite_order(SmartPool::Spawn(fx, object().position()), order + 1);
    if (BattleHeroBar* bar = BattleLink<BattleHeroBar>::get()) bar->heroDead(&object());
}

}  // namespace lw
