#include "battle/BridgeMonster.h"

#include "battle/Monster.h"
#include "platform/graphics.h"

namespace lw {

namespace {
// Behind every combatant, still above the cells and the backdrop: the dying figure sinks away.
constexpr int kDyingOrder = -17;
}  // namespace

void BridgeMonster::remap(const CloneMap& m) { m(monster); }

void BridgeMonster::awake() {
    if (!monster) monster = object().get_in_parent<Monster>();
}

void BridgeMonster::on_message(std::string_view message) {
    Monster* m = monster.get();
    if (!m) return;
    if (message == "MeleeDamage")
        m->MeleeDamage();
    else if (message == "MeleeDamageAll")
        m->MeleeDamageAll();
    else if (message == "RangeDamage")
        m->RangeDamage();
    else if (message == "AoeDamage") {
        m->AoeDamage();
        m->armOwnDeath();
    }
    else if (message == "Dead")
        m->Dead();
    else if (message == "disableBox") {
        disableBox();
        m->armOwnDeath();
    }
}

void BridgeMonster::disableBox() {
    if (auto* s = object().get<Sprite>()) s->order = kDyingOrder;
    if (Monster* m = monster.get()) m->setBoxCollider2D(false);
}

}  // namespace lw
