#pragma once
// Effect templates that scenes share.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace lw {

// The touch effect: a white ring ("fx_touch") that widens and fades, then goes back to the pool.
// Built on the first call; later calls return the same template, so every scene's EffectTouch
// feeds one pool key per scene rather than a new template per visit.
Object* make_touch_effect_template();

// A short effect drawn over the interface (a sprite and an animation whose last frame gives it
// back to the pool), built once under its name like the touch effect.
Object* make_overlay_effect_template(const char* name, const char* sprite, Vec2 size, const char* animation);

}  // namespace lw
