/*
 * Carries out the fighting that heroes and monsters share. The queries start at the collider's
 * centre and look along direction or in a circle for enemyLayer; the blows run such a query and
 * pass each target found to its TakeDamage. From there the target flashes, loses health and, at
 * zero, calls its own virtual Dead. Flash and poison are routines that share the stored color, and
 * on_enable puts all this state back for the next use of a pooled object.
 */
#include "battle/Character.h"

#include <algorithm>

#include "audio/GM_Sound.h"
#include "audio/Sounds.h"
#include "battle/EffectOrder.h"
#include "foundation/SmartPool.h"
#include "platform/core/engine.h"

namespace lw {

namespace {
constexpr Color kFlashColor = Color::rgba8(96, 96, 96, 255);
constexpr Color kPoisonColor = Color::rgba8(30, 255, 59, 255);
constexpr float kFlashSeconds = 0.3f;
constexpr float kPoisonSeconds = 7.0f;
constexpr float kPoisonAnimationSpeed = 0.5f;
// The area blow reaches a little past its authored radius, so a target standing on its edge is in.
constexpr float kAoeMargin = 0.1f;
}  // namespace

void Character::remap(const CloneMap& m) {
    m(boxCollider2D);
    m(animator);
    m(shootPosition);
    m(spRender);
}

void Character::awake() {
    // Room for a crowded lane's hits, so a blow in a warm battle allocates nothing.
    hits_.reserve(kHitsReserved);
    boxCollider2D = object().get<Collider>();
    if (!animator)
        if (Object* sprite_child = object().child(0)) animator = sprite_child->get<Animator>();
    // Must follow the animator lookup, because the sprite is taken from the animator's object.
    if (Animator* a = animator.get()) spRender = a->object().get<Sprite>();
}

void Character::on_enable() {
    currentHealth = maxHealth;
    color = Color::white();
    if (Animator* a = animator.get()) {
        a->object().set_active(true);
        a->set_speed(1);
    }
    // The sprite may still wear the flash or poison colour of its last life.
    if (Sprite* s = spRender.get()) s->color = color;
    isFlash = false;
    setBoxCollider2D(true);
    isAlive = true;
}

Vec2 Character::centre() const {
    if (Collider* c = boxCollider2D.get()) return c->bounds().centre();
    return object().position().xy();
}

bool Character::FindTarget() {
    return static_cast<bool>(Physics2D::raycast(centre(), direction_vector(direction), attackRange, enemyLayer));
}

void Character::hitsAllTarget(std::vector<Hit>& out) {
    Physics2D::circle_cast_all(centre(), attackRange, Vec2{0, 0}, attackRange, enemyLayer, out);
}

bool Character::FindAllTarget() {
    const float x = object().position().x;
    hitsAllTarget(hits_);
    // Only enemies to the right of this root count, whatever direction says; the circle itself
    // also reaches those behind.
    for (const Hit& h : hits_)
        if (h.object()->position().x > x) return true;
    return false;
}

void Character::MeleeDamage() {
    if (Hit hit = Physics2D::raycast(centre(), direction_vector(direction), attackRange, enemyLayer)) HitDamage(hit);
}

void Character::MeleeDamageAll() {
    // The line reaches twice attackRange, so this blow can hit enemies that FindTarget does not
    // yet see.
    Physics2D::raycast_all(centre(), direction_vector(direction), 2 * attackRange, enemyLayer, hits_);
    for (const Hit& h : hits_) HitDamage(h);
}

void Character::AoeDamage() {
    Physics2D::overlap_circle_all(centre(), aoeRange + kAoeMargin, enemyLayer, hits_);
    for (const Hit& h : hits_) {
        if (auto* target = h.object()->get<Character>()) {
            target->TakeDamage(attackDamage);
            // After TakeDamage on purpose: DinhDoc does nothing to a dead target, so a killing
            // blow starts no poison.
            target->DinhDoc();
        }
    }
}

void Character::HitDamage(const Hit& hit) {
    auto* target = hit.object()->get<Character>();
    if (!target) return;
    if (Object* fx = effTakeDamage.get()) {
        Animator* ta = target->animator.get();
        const Vec3 at = ta ? ta->object().position() : target->object().position();
        // Counted from the striker's order, not the target's: a monster of order 15 shows its
        // effect at 22, still under the next lane's monsters at 25.
        set_sprite_order(SmartPool::Spawn(fx, at), order + 7);
    }
    target->TakeDamage(attackDamage);
}

void Character::TakeDamage(int damageTaken) {
    if (!isAlive) return;
    if (GM_Sound* sound = GM_Sound::ins.get()) sound->enemyHit();
    // A hit during a flash still hurts but starts no second flash.
    if (!isFlash) start_routine(_flashImage());
    // Takes off no more than is left, so health lands exactly on 0 for the test below: 5 health
    // and 10000 damage remove 5.
    currentHealth -= std::min(currentHealth, damageTaken);
    if (currentHealth == 0) Dead();
}

Routine Character::_flashImage() {
    isFlash = true;
    if (Sprite* s = spRender.get()) s->color = kFlashColor;
    co_await wait(kFlashSeconds);
    isFlash = false;
    if (Sprite* s = spRender.get()) s->color = color;
}

void Character::DinhDoc() {
    if (isAlive) start_routine(_dinhDoc());
}

Routine Character::_dinhDoc() {
    // The green shows when the flash of the same blow ends: the flash restores the stored colour.
    if (Animator* a = animator.get()) a->set_speed(kPoisonAnimationSpeed);
    color = kPoisonColor;
    co_await wait(kPoisonSeconds);
    if (Animator* a = animator.get()) a->set_speed(1);
    color = Color::white();
    // No flash need be running at this point to copy the stored colour, so the sprite is set
    // directly.
    if (Sprite* s = spRender.get()) s->color = color;
}

void Character::setBoxCollider2D(bool val) {
    if (Collider* c = boxCollider2D.get()) c->set_enabled(val);
}

void Character::Dead() {
    // Cuts flash and poison off midway; their colour, animation speed and isFlash stay as they are
    // until on_enable resets them.
    stop_all_routines();
    setBoxCollider2D(false);
    // From here TakeDamage returns at once, so later hits cannot bring about a second death.
    isAlive = false;
    play_sound(sounds::kDeathPoof);
}

}  // namespace lw
