#include "battle/BridgeHero.h"

#include "audio/Sounds.h"
#include "battle/Hero.h"

namespace lw {

void BridgeHero::remap(const CloneMap& m) { m(hero); }

void BridgeHero::awake() {
    if (!hero) hero = object().get_in_parent<Hero>();
}

void BridgeHero::on_message(std::string_view message) {
    Hero* h = hero.get();
    if (!h) return;
    if (message == "MeleeDamage")
        h->MeleeDamage();
    else if (message == "RangeDamage")
        h->RangeDamage();
    else
        return;
    if (clip)
        play_sound(clip);
}

}  // namespace lw
