#pragma once
// Gives its object back to the pool when the object's own animation says the show is over
// (an event "DisableObj" at the end of the clip).
#include "platform/core/behaviour.h"

namespace lw {

class Disable_Animation : public Behaviour {
public:
    LW_CLONEABLE(Disable_Animation)
    void DisableObj();
    EventHandler animation_event(std::string_view name) const override;
};

}  // namespace lw
