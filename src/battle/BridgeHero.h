#pragma once
// On a hero's sprite child: relays the hero's animation events (the frame its blow lands or its
// shot leaves) to the hero and plays the hero's attack sound.
#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"

namespace lw {

class Hero;

class BridgeHero : public Behaviour {
public:
    LW_CLONEABLE(BridgeHero)
    void remap(const CloneMap& m) override;

    const AudioClip* clip = nullptr;  // attack sound, optional
    Handle<Hero> hero;

    void awake() override;
    EventHandler animation_event(std::string_view name) const override;

private:
    void meleeDamage();
    void rangeDamage();
};

}  // namespace lw
