#pragma once
// A touch effect under the finger at every press, wherever it lands, buttons included.
#include "platform/core/behaviour.h"

namespace lw {

class EffectTouch : public Behaviour {
public:
    LW_CLONEABLE(EffectTouch)
    const Object* eff_touch = nullptr;  // the touch effect's template (templates live for the run)

    void update() override;
};

}  // namespace lw
