/*
 * Plays the refusal sound and shakes a control sideways by writing its anim_offset.x. refuse adds
 * the behaviour on first need and sets the time left; update counts that down and returns the
 * offset to zero at the end.
 */
#include "audio/EffectRefuse.h"

#include <cmath>

#include "audio/Sounds.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"

namespace lw {

void EffectRefuse::refuse(Object* control) {
    play_sound(sounds::kRefused);
    if (!control) return;
    EffectRefuse* shake = control->get<EffectRefuse>();
    if (!shake) shake = control->add<EffectRefuse>();
    // A refusal during a shake starts it again at full strength instead of adding a second one.
    shake->left_ = kSeconds;
}

void EffectRefuse::refuse_when_disabled(Button& button) {
    Handle<Object> control = button.object().handle();
    button.on_refused.push_back([control] { refuse(control.get()); });
}

void EffectRefuse::update() {
    if (left_ <= 0) return;
    left_ -= Time::unscaled_delta_time();
    Object& o = object();
    if (left_ <= 0) {
        left_ = 0;
        o.anim_offset.x = 0;
        return;
    }
    constexpr float kTwoPi = 6.2831853f;
    const float gone = kSeconds - left_;
    // The swing shrinks with the time left, so it fades out without a jump. After 1/64 s, a
    // quarter of a cycle, the offset is 9 * 0.92 * 1, about 8.3 units.
    o.anim_offset.x = kAmplitude * (left_ / kSeconds) * std::sin(kTwoPi * kShakesPerSecond * gone);
}

// A control hidden in the middle of its shake comes back still.
void EffectRefuse::on_disable() {
    if (left_ > 0) object().anim_offset.x = 0;
    left_ = 0;
}

}  // namespace lw
