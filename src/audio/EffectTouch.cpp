/*
 * Spawns the pooled touch effect at the pointer's world position in each update that sees a new
 * press, provided there is a main camera and a template.
 */
#include "audio/EffectTouch.h"

#include "foundation/SmartPool.h"
#include "platform/core/input.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui.h"

namespace lw {

void EffectTouch::update() {
    if (!Input::pointer_went_down()) return;
    Camera* cam = Camera::main();
    if (!cam || !eff_touch) return;
    Vec3 at = cam->screen_to_world(Input::pointer_pixels(), Canvas::screen());
    at.z = 0;
    SmartPool::Spawn(eff_touch, at, 0);
}

}  // namespace lw
