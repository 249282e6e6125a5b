/*
 * Scales the backdrop up each tick just far enough to cover the camera's view, and leaves it alone
 * while the scale is already right.
 */
#include "screens/FitBackdrop.h"

#include <algorithm>

#include "platform/render/graphics.h"
#include "platform/ui/ui.h"

namespace lw {

void FitBackdrop::update() {
    const Camera* cam = Camera::main();
    if (!cam || painted_size.x <= 0 || painted_size.y <= 0) return;
    const Vec2 half = cam->half_extents(Canvas::screen());
    // A view of 16 by 7.2 over the default painting gives max(1, 1.25, 1) = 1.25; the smaller
    // ratio would leave the sides bare.
    const float s = std::max({1.f, 2 * half.x / painted_size.x, 2 * half.y / painted_size.y});
    if (object().local_scale().x != s) object().set_local_scale({s, s, 1});
}

}  // namespace lw
