#include "audio/EffectTemplates.h"

#include "audio/Disable_Animation.h"
#include "audio/Disable_Particle.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"

#include <string>

namespace lw {

namespace {
constexpr const char* kTouchName = "eff_touch";
// Above every lane's combatants, projectiles and debris (they stay below 100).
constexpr int kTouchOrder = 200;
}  // namespace

Object* make_overlay_effect_template(const char* name, const char* sprite_name, Vec2 size, const char* animation) {
    if (Object* existing = Engine::find_template(name)) return existing;
    Object* t = Engine::create_template(name);
    auto* sprite = t->add<Sprite>();
    sprite->sprite = sprite_name;
    sprite->size = size;
    sprite->order = kTouchOrder;
    sprite->overlay = true;  // shown over the buttons it answers
    if (auto anim = Animations::get(animation)) {
        // Its last frame calls DisableObj.
        t->add<Animator>()->controller = anim;
        t->add<Disable_Animation>();
    } else {
        Log::warning(std::string("The animation \"") + animation + "\" is not loaded; the effect " + name +
                     " shows without its animation");
        t->add<Disable_Particle>()->time = 0.35f;
    }
    return t;
}

// The ring runs in real time, so touches on the pause popup finish too.
Object* make_touch_effect_template() { return make_overlay_effect_template(kTouchName, "fx_touch", {0.6f, 0.6f}, "touch_effect"); }

}  // namespace lw
