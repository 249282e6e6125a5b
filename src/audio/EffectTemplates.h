#pragma once
// Effect templates that scenes share.
#include "platform/object.h"

namespace lw {

// The touch effect: a white ring ("fx_touch") that widens and fades, then goes back to the pool.
// Built on the first call; later calls return the same template, so every scene's EffectTouch
// feeds one pool key per scene rather than a new template per visit.
Object* make_touch_effect_template();

}  // namespace lw
