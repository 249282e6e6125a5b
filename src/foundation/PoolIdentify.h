#pragma once
// The marker a pool puts on every instance it creates, so that Despawn finds the owning pool
// without a lookup and can tell an instance already waiting in its stack from one in use.
#include "platform/core/object.h"

namespace lw {

class Pool;

class PoolIdentify : public Component {
public:
    LW_CLONEABLE(PoolIdentify)
    PoolIdentify() = default;
    // A copy of a pooled instance was made by someone else, not by the pool: it belongs to none.
    PoolIdentify(const PoolIdentify& o) : Component(o) {}

    Pool* pool = nullptr;   // cleared when the pool goes before its instances do
    bool in_stack = false;  // waiting in the pool's stack of inactive instances
};

}  // namespace lw
