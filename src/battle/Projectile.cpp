/*
 * Moves a projectile one frame along its rotation and reports where it is, what it hit and whether
 * it left the field.
 */
#include "battle/Projectile.h"

#include <cmath>

#include "battle/FieldBounds.h"
#include "platform/core/engine.h"

namespace lw {

namespace {
constexpr float kDegToRad = 0.017453292f;
}  // namespace

void Projectile::findSprite() {
    if (!isNone) spRender = object().get_in_children<Sprite>();
}

void Projectile::setOrder(int order) {
    if (!isNone)
        if (Sprite* s = spRender.get()) s->order = order;
}

// Only the sign of direction counts, and zero flies backwards. The ray starts from the new
// position and stays horizontal even for a tilted shot.
Projectile::Flight Projectile::fly(float direction, LayerMask mask) {
    Object& o = object();
    const float a = o.rotation() * kDegToRad;
    const float step = speed * Time::delta_time();
    Flight f;
    f.at = o.position();
    if (direction > 0) {
        f.at.x += std::cos(a) * step;
        f.at.y += std::sin(a) * step;
    } else {
        f.at.x -= std::cos(a) * step;
        f.at.y -= std::sin(a) * step;
    }
    o.set_position(f.at);
    f.hit = Physics2D::raycast(f.at.xy(), Vec2{direction > 0 ? 1.f : -1.f, 0}, distance, mask);
    // A hit takes precedence, so both are never reported together.
    f.left_field = !f.hit && field_bounds::outside(f.at.xy());
    return f;
}

}  // namespace lw
