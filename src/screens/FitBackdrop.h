#pragma once
// Keeps a painted backdrop covering the whole view on every screen shape: on a screen wider or
// taller than the painting's own it is scaled up and cropped, never framed by bars.
#include "platform/core/behaviour.h"

namespace lw {

class FitBackdrop : public Behaviour {
public:
    LW_CLONEABLE(FitBackdrop)
    Vec2 painted_size{12.8f, 7.2f};  // world units at scale 1

    void start() override { update(); }
    void update() override;
};

}  // namespace lw
