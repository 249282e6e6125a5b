/*
 * Matches animation events by name to private handlers that act on the hero and then play the
 * optional clip; without a hero, neither happens.
 */
#include "battle/BridgeHero.h"

#include "audio/Sounds.h"
#include "battle/Hero.h"

namespace lw {

void BridgeHero::remap(const CloneMap& m) { m(hero); }

void BridgeHero::awake() {
    // A hero already set is kept; the parent search is only the fallback.
    if (!hero) hero = object().get_in_parent<Hero>();
}

Behaviour::EventHandler BridgeHero::animation_event(std::string_view name) const {
    if (name == "MeleeDamage") return handler(&BridgeHero::meleeDamage);
    if (name == "RangeDamage") return handler(&BridgeHero::rangeDamage);
    return nullptr;
}

// The attack sound goes with the blow or the shot, after it.
void BridgeHero::meleeDamage() {
    Hero* h = hero.get();
    if (!h) return;
    h->MeleeDamage();
    if (clip) play_sound(clip);
}

void BridgeHero::rangeDamage() {
    Hero* h = hero.get();
    if (!h) return;
    h->RangeDamage();
    if (clip) play_sound(clip);
}

}  // namespace lw
