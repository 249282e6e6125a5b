#pragma once
// The answer to a tap the game turns down (a locked level, GO with nobody chosen, a slot that is
// cooling down or too dear, the axe brought down on an empty cell): a short "no" sound and a
// shake of the control, so the player sees the tap arrived and was refused. What is refused stays
// refused; a control that is not interactable still shows no press feedback.
#include "platform/core/behaviour.h"

namespace lw {

class Button;

class EffectRefuse : public Behaviour {
public:
    LW_CLONEABLE(EffectRefuse)

    static constexpr float kSeconds = 0.2f;     // real time: the shake is the same at any speed
    static constexpr float kAmplitude = 9;      // canvas units, either side
    static constexpr float kShakesPerSecond = 16;

    // Sound and shake on this control now.
    static void refuse(Object* control);
    // Refuses every tap on this button while it is not interactable.
    static void refuse_when_disabled(Button& button);

    bool shaking() const { return left_ > 0; }
    void update() override;
    void on_disable() override;

private:
    float left_ = 0;
};

}  // namespace lw
