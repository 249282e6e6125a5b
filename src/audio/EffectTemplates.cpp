#include "audio/EffectTemplates.h"

#include "audio/Disable_Animation.h"
#include "audio/Disable_Particle.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/graphics.h"
#include "platform/log.h"

namespace lw {

namespace {
constexpr const char* kTouchName = "eff_touch";
// Above every lane's combatants, projectiles and debris (they stay below 100).
constexpr int kTouchOrder = 200;
}  // namespace

Object* make_touch_effect_template() {
    if (Object* existing = Engine::find_template(kTouchName)) return existing;
    Object* t = Engine::create_template(kTouchName);
    auto* sprite = t->add<Sprite>();
    sprite->sprite = "fx_touch";
    sprite->size = {0.6f, 0.6f};
    sprite->order = kTouchOrder;
    sprite->overlay = true;  // a touch on a button shows over the button
    if (auto anim = Animations::get("touch_effect")) {
        // The ring runs in real time, so touches on the pause popup finish too; its last frame
        // calls DisableObj.
        t->add<Animator>()->controller = anim;
        t->add<Disable_Animation>();
    } else {
        Log::warning("The animation \"touch_effect\" is not loaded; the touch ring shows without its animation");
        t->add<Disable_Particle>()->time = 0.35f;
    }
    return t;
}

}  // namespace lw
