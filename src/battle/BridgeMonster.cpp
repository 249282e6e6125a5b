/*
 * Relays named animation events to the Monster that owns the sprite. animation_event maps a name
 * to a handler, and an unknown name yields nullptr. The handlers go through the monster handle, so
 * an event that arrives once the monster is gone does nothing.
 */
#include "battle/BridgeMonster.h"

#include "battle/Monster.h"
#include "platform/render/graphics.h"

namespace lw {

namespace {
// Behind every combatant, still above the cells and the backdrop: the dying figure sinks away.
constexpr int kDyingOrder = -17;
}  // namespace

void BridgeMonster::remap(const CloneMap& m) { m(monster); }

void BridgeMonster::awake() {
    // A handle that is already set is kept; otherwise the monster is looked up among the parents,
    // since this object is its sprite child.
    if (!monster) monster = object().get_in_parent<Monster>();
}

Behaviour::EventHandler BridgeMonster::animation_event(std::string_view name) const {
    if (name == "MeleeDamage") return handler(&BridgeMonster::meleeDamage);
    if (name == "MeleeDamageAll") return handler(&BridgeMonster::meleeDamageAll);
    if (name == "RangeDamage") return handler(&BridgeMonster::rangeDamage);
    if (name == "AoeDamage") return handler(&BridgeMonster::aoeDamage);
    if (name == "Dead") return handler(&BridgeMonster::dead);
    if (name == "disableBox") return handler(&BridgeMonster::sinking);
    return nullptr;
}

void BridgeMonster::meleeDamage() {
    if (Monster* m = monster.get()) m->MeleeDamage();
}
void BridgeMonster::meleeDamageAll() {
    if (Monster* m = monster.get()) m->MeleeDamageAll();
}
void BridgeMonster::rangeDamage() {
    if (Monster* m = monster.get()) m->RangeDamage();
}
void BridgeMonster::aoeDamage() {
    if (Monster* m = monster.get()) {
        m->AoeDamage();
        // Comes after the blow, so the damage is dealt before the monster's own death is armed.
        m->armOwnDeath();
    }
}
void BridgeMonster::dead() {
    if (Monster* m = monster.get()) m->Dead();
}
void BridgeMonster::sinking() {
    if (Monster* m = monster.get()) {
        // The figure drops behind the others and stops being hit before its death is armed.
        disableBox();
        m->armOwnDeath();
    }
}

void BridgeMonster::disableBox() {
    if (auto* s = object().get<Sprite>()) s->order = kDyingOrder;
    if (Monster* m = monster.get()) m->setBoxCollider2D(false);
}

}  // namespace lw
