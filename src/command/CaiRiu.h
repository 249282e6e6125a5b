#pragma once
// The axe cursor: while held it follows the finger over the field; on release it strikes the
// cell under its edge (its first child) and, once the hero bar says so, flies back and hides.
#include "platform/behaviour.h"

namespace lw {

class CaiRiu : public Behaviour {
public:
    LW_CLONEABLE(CaiRiu)

    Vec3 target;
    Vec2 vt_origin;
    bool isUp = false;
    bool isDig = false;
    bool isBack = false;

    void on_enable() override;
    void update() override;
    void setBackOrigin() { isBack = true; }
    // Lets go with the edge over this world point, as a finger lifted there would (autoplay, tests).
    void releaseAt(Vec2 world);

private:
    void release();
};

}  // namespace lw
