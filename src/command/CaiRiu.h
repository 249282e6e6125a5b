#pragma once
// The axe cursor: while held it follows the finger over the field; on release it strikes the
// cell under its edge (its first child, at the finger) and, once the hero bar says so, flies back
// and hides. It comes out as the axe button is pressed: dragged from there, or tapped and then
// brought down on a hero with a second touch.
#include "platform/core/behaviour.h"

namespace lw {

class CaiRiu : public Behaviour {
public:
    LW_CLONEABLE(CaiRiu)
    void remap(const CloneMap& m) override { m(holdArea); }

    Vec3 target;
    Vec2 vt_origin;
    bool isUp = false;
    bool isDig = false;
    bool isBack = false;
    // The press that brought the axe out is still held: a release over the hero bar was a tap on
    // the axe button and leaves the axe out; a release over the field strikes.
    bool isFromPress = false;
    // Where letting go of that press does not strike: the hero bar, set in the scene.
    Handle<Object> holdArea;

    void on_enable() override;
    void update() override;
    void setBackOrigin() { isBack = true; }
    // Lets go with the edge over this world point, as a finger lifted there would (autoplay, tests).
    void releaseAt(Vec2 world);

private:
    void release();
};

}  // namespace lw
