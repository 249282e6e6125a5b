#pragma once
// The combatant core shared by heroes and monsters: health and attack statistics, the lane queries
// that find enemies, melee, line and area blows, taking damage with a hit flash, poison, and the
// common part of dying. The derived classes decide when to attack; the damage itself lands on the
// frames of the "fight" animation, relayed by BridgeHero / BridgeMonster.
//
// Structure of every combatant: the root carries the behaviour and a box collider on its layer;
// child 0 carries the sprite, the animator and the relay.
#include <vector>

#include "battle/Direction.h"
#include "platform/anim/animation.h"
#include "platform/core/behaviour.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/graphics.h"

namespace lw {

class Character : public Behaviour {
public:
    void remap(const CloneMap& m) override;

    static constexpr size_t kHitsReserved = 64;

    int currentHealth = 0;
    bool isAlive = false;
    float lastTimeAttack = 0;
    Handle<Collider> boxCollider2D;
    int maxHealth = 1;
    int attackDamage = 0;
    int slowSpeed = 0;        // percent, put on monsters by this hero's projectiles
    float attackRange = 0;
    float attackSpeed = 1;    // seconds between the starts of two attacks
    float aoeRange = 0;
    Handle<Animator> animator;
    Handle<Object> effTakeDamage;  // template
    Handle<Object> effDie;         // template
    Direction direction = Direction::LeftToRight;
    LayerMask enemyLayer = 0;
    Handle<Object> projectile;     // template
    Handle<Object> shootPosition;
    int order = 0;
    Handle<Sprite> spRender;
    Color color = Color::white();
    bool isFlash = false;

    void awake() override;
    void on_enable() override;

    void TakeDamage(int damageTaken);
    void DinhDoc();
    void MeleeDamage();
    void MeleeDamageAll();
    void AoeDamage();
    // Enemies touching the circle of attackRange around the centre, into out.
    void hitsAllTarget(std::vector<Hit>& out);
    void setBoxCollider2D(bool val);
    void setOrder(int n_order) { order = n_order; }
    virtual void Dead();

protected:
    bool FindTarget();
    bool FindAllTarget();
    // Origin of every query: the centre of the root collider's bounds.
    Vec2 centre() const;

private:
    void HitDamage(const Hit& hit);
    Routine _flashImage();
    Routine _dinhDoc();

    // The hits of this combatant's own queries; its capacity is kept.
    std::vector<Hit> hits_;
};

}  // namespace lw
