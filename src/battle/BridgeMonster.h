#pragma once
// On a monster's sprite child: relays the events of the monster's animations (the frame a blow
// lands, a projectile leaves, the monster dies) to the monster.
#include "platform/core/behaviour.h"

namespace lw {

class Monster;

class BridgeMonster : public Behaviour {
public:
    LW_CLONEABLE(BridgeMonster)
    void remap(const CloneMap& m) override;

    Handle<Monster> monster;

    void awake() override;
    EventHandler animation_event(std::string_view name) const override;
    void disableBox();

private:
    void meleeDamage();
    void meleeDamageAll();
    void rangeDamage();
    void aoeDamage();
    void dead();
    void sinking();
};

}  // namespace lw
