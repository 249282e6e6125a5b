#pragma once
// Plays a clip each time its object is enabled (so a pooled effect sounds at every use), and
// stops the manager's looping effect when a looping object goes away.
#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"

namespace lw {

class Check_Sound : public Behaviour {
public:
    LW_CLONEABLE(Check_Sound)
    const AudioClip* clip = nullptr;
    bool isLoop = false;

    void on_enable() override;
    void on_disable() override;
};

}  // namespace lw
