#pragma once
// Gives its object back to the pool through a delayed call, lifeTime seconds of game time after
// each use begins.
#include "platform/core/behaviour.h"

namespace lw {

class ParticleDestruct : public Behaviour {
public:
    LW_CLONEABLE(ParticleDestruct)
    float lifeTime = 1.0f;  // seconds

    void on_enable() override;
    void Destruction();
};

}  // namespace lw
