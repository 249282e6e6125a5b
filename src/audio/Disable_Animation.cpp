#include "audio/Disable_Animation.h"

#include "foundation/SmartPool.h"

namespace lw {

void Disable_Animation::DisableObj() { SmartPool::Despawn(&object()); }

void Disable_Animation::on_message(std::string_view message) {
    if (message == "DisableObj") DisableObj();
}

}  // namespace lw
