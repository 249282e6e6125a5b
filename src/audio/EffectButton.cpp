/*
 * Turns a button's press and release into animation states on the same object. add_to makes sure
 * there is an Animator before it adds the behaviour; start then looks up both components and
 * registers the listeners, which go through play_if_interactable.
 */
#include "audio/EffectButton.h"

#include "platform/anim/animation.h"
#include "platform/core/log.h"

namespace lw {

EffectButton* EffectButton::add_to(Object& button_object) {
    // An Animator already on the object is kept with its own controller, so that controller must
    // supply the two states played here.
    if (!button_object.get<Animator>()) {
        auto* anim = button_object.add<Animator>();
        anim->controller = Animations::get("button");
        if (!anim->controller) Log::warning("EffectButton: the animation \"button\" is not loaded; " + button_object.name + " has no press feedback");
    }
    return button_object.add<EffectButton>();
}

void EffectButton::start() {
    button = object().get<Button>();
    animator = object().get<Animator>();
    Button* b = button.get();
    if (!b) return;
    // The listeners hold a handle, not this: they may outlive this behaviour in a copied button.
    Handle<EffectButton> self(this);
    b->on_down.push_back([self] {
        if (EffectButton* e = self.get()) e->play_if_interactable("bt_scale_big");
    });
    b->on_up.push_back([self] {
        if (EffectButton* e = self.get()) e->play_if_interactable("bt_scale_small");
    });
}

void EffectButton::remap(const CloneMap& m) {
    Behaviour::remap(m);
    // Passing the handles through the clone map lets a copied button animate itself rather than
    // the original.
    m(button);
    m(animator);
}

void EffectButton::play_if_interactable(std::string_view state) {
    Button* b = button.get();
    Animator* a = animator.get();
    // interactable is read at each event, so a change made after start counts from the next press
    // or release.
    if (b && a && b->interactable) a->play(state);
}

}  // namespace lw
