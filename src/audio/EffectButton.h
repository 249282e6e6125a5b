#pragma once
// Press feedback for a button: it swells while pressed and settles back on release, through the
// animation player of its own object ("bt_scale_big", "bt_scale_small" in animations/button.json,
// clips that run in real time so they also work on the pause popup). A button that is not
// interactable shows nothing.
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class Animator;

class EffectButton : public Behaviour {
public:
    LW_CLONEABLE(EffectButton)
    Handle<Button> button;
    Handle<Animator> animator;

    // Gives a button object its press feedback: the animator with the button clips and this.
    static EffectButton* add_to(Object& button_object);

    void start() override;
    void remap(const CloneMap& m) override;

private:
    void play_if_interactable(std::string_view state);
};

}  // namespace lw
