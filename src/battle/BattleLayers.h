#pragma once
// The physics layers of the battlefield, as masks. Layer indices never change once named, so each
// mask is worked out once.
#include "platform/physics/physics.h"

namespace lw::battle_layers {

inline LayerMask enemy() {
    static const LayerMask m = Layers::mask({"enemy"});
    return m;
}
inline LayerMask hero() {
    static const LayerMask m = Layers::mask({"hero"});
    return m;
}
inline LayerMask defeat() {
    static const LayerMask m = Layers::mask({"defeat"});
    return m;
}

}  // namespace lw::battle_layers
