#include "battle/BridgeHero.h"

#include "audio/GM_Sound.h"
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
        if (GM_Sound* sound = GM_Sound::ins.get()) sound->PlaySound(clip);
}

}  // namespace lw
