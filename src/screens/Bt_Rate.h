#pragma once
// Turns the button on its own object into a rate button: a click opens the game's store page.
#include "platform/core/behaviour.h"

namespace lw {

class Button;

class Bt_Rate : public Behaviour {
public:
    LW_CLONEABLE(Bt_Rate)
    Handle<Button> bt_rate;

    void awake() override;
    void remap(const CloneMap& m) override;

    void onClickButton();
};

}  // namespace lw
