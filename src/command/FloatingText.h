#pragma once
// One floating message: each time the pool hands it out, it lives for the length of the clip its
// animator plays, then gives itself back.
#include <string_view>

#include "platform/core/behaviour.h"

namespace lw {

class Animator;
class Text;

class FloatingText : public Behaviour {
public:
    LW_CLONEABLE(FloatingText)
    Handle<Animator> animator;
    Handle<Text> damageText;

    void on_enable() override;
    void remap(const CloneMap& m) override;

    void SetText(std::string_view text);

    // The message template shared by every scene ("txt_floating"): a bold text on the canvas with
    // the rise-and-fade clip of animations/floating_text.json. Built on the first call.
    static Object* make_template();
    // The battle's "+N" over a killed monster ("txt_gold"): smaller, the same rise and fade.
    static Object* make_gold_template();

private:
    Routine _despawnAfter(float lifetime);
};

}  // namespace lw
