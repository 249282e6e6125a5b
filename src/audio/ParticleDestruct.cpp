/*
 * Schedules a despawn on each enabling, not in awake, so pooled reuses are timed too.
 */
#include "audio/ParticleDestruct.h"

#include "foundation/SmartPool.h"

namespace lw {

void ParticleDestruct::on_enable() { invoke("Destruction", &ParticleDestruct::Destruction, lifeTime); }

void ParticleDestruct::Destruction() { SmartPool::Despawn(&object()); }

}  // namespace lw
