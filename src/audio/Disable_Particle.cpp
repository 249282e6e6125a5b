/*
 * Each enabling starts a new routine that waits for the set time and then despawns the object.
 */
#include "audio/Disable_Particle.h"

#include "foundation/SmartPool.h"

namespace lw {

void Disable_Particle::on_enable() { start_routine(_Disable()); }

Routine Disable_Particle::_Disable() {
    co_await wait(time);
    SmartPool::Despawn(&object());
}

}  // namespace lw
