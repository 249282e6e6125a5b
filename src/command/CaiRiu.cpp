/*
 * Moves the axe with the pointer and passes its strike to the hero bar. Letting go raises isDig,
 * update answers it with one call to digHero, and the bar replies through setBackOrigin, after
 * which update puts the axe back and reports doneCairiu. Each enabling resets this cycle.
 */
#include "command/CaiRiu.h"

#include "command/BuildHero.h"
#include "platform/core/input.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui.h"

namespace lw {

namespace {
// Climbs the parents, so a hit on any descendant of the area counts; a null object or area gives
// false.
bool within(const Object* o, const Object* area) {
    for (; o && area; o = o->parent())
        if (o == area) return true;
    return false;
}
}  // namespace

void CaiRiu::on_enable() {
    isUp = isDig = isBack = false;
    isFromPress = Input::pointer_held();
    vt_origin = object().position().xy();
    target = Vec3{0, 0, 0};
}

void CaiRiu::release() {
    isUp = isDig = true;
    target = Vec3{vt_origin, 0};
}

void CaiRiu::releaseAt(Vec2 world) {
    if (isUp) return;
    Object& axe = object();
    const Vec3 at = axe.position();
    // Shifts the axe by the blade's offset, so that the blade and not the axe's origin lands on
    // the point.
    const Vec2 edge = axe.child(0) ? axe.child(0)->position().xy() - at.xy() : Vec2{};
    axe.set_position({world - edge, at.z});
    release();
}

void CaiRiu::update() {
    if (!isUp) {
        if (Camera* cam = Camera::main()) {
            Vec3 p = cam->screen_to_world(Input::pointer_pixels(), Canvas::screen());
            object().set_position({p.x, p.y, object().position().z});
        }
        if (Input::pointer_went_down()) isFromPress = false;
        if (Input::pointer_went_up()) {
            const Vec2 at = Canvas::to_canvas(Input::pointer_pixels(), Canvas::screen());
            if (isFromPress && within(UISystem::hit(at), holdArea.get()))
                isFromPress = false;  // tapped out: the next touch strikes
            else
                release();
        }
    }
    if (isDig) {
        isDig = false;
        if (BuildHero* bar = BuildHero::ins.get()) bar->digHero();
    }
    // Tested after the dig, so a miss is put away in the same update.
    if (isBack) {
        object().set_position(target);
        if (BuildHero* bar = BuildHero::ins.get()) bar->doneCairiu();
    }
}

}  // namespace lw
