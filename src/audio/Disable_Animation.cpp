/*
 * The clip event reaches DisableObj by name through animation_event; other names get no handler.
 */
#include "audio/Disable_Animation.h"

#include "foundation/SmartPool.h"

namespace lw {

void Disable_Animation::DisableObj() { SmartPool::Despawn(&object()); }

Behaviour::EventHandler Disable_Animation::animation_event(std::string_view name) const {
    return name == "DisableObj" ? handler(&Disable_Animation::DisableObj) : nullptr;
}

}  // namespace lw
