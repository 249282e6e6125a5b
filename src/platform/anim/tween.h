#pragma once
// Value animation in game time: move an object's x, scale an object. The last step lands exactly
// on the target, since game code tests arrival by equality.
#include "platform/core/object.h"

namespace lw {

enum class Ease { Linear, OutBounce };

class Tween {
public:
    // A new tween of the same kind on the same object replaces the running one.
    static void move_x(Object* obj, float target_x, float duration, Ease ease = Ease::Linear);
    static void scale(Object* obj, Vec3 target, float duration, Ease ease = Ease::Linear);
    static void kill(Object* obj);
    static int running();
    static void step();   // the engine's value-animation phase
    static void reset();
    static float evaluate(Ease ease, float t);
};

}  // namespace lw
