#pragma once
// Gives its object back to the pool a fixed time of game time after each use begins.
#include "platform/core/behaviour.h"

namespace lw {

class Disable_Particle : public Behaviour {
public:
    LW_CLONEABLE(Disable_Particle)
    float time = 1.0f;  // seconds

    void on_enable() override;

private:
    Routine _Disable();
};

}  // namespace lw
