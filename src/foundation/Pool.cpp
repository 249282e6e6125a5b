#include "foundation/Pool.h"

#include <algorithm>
#include <string>

#include "foundation/PoolIdentify.h"
#include "foundation/SmartPool.h"
#include "platform/core/engine.h"

namespace lw {

Pool::Pool(const Object* template_object, int initQuantify) : template_(template_object) {
    container = Engine::create(template_object->name + "_pool")->handle();
    inactive.reserve(static_cast<size_t>(initQuantify > 0 ? initQuantify : 0));
}

Pool::~Pool() { release_instances(); }

Object* Pool::Spawn(Vec3 position, float rotation) {
    while (!inactive.empty()) {
        Object* obj = inactive.back().get();
        inactive.pop_back();
        if (!obj || obj->is_destroyed()) continue;
        if (auto* id = obj->get<PoolIdentify>()) id->in_stack = false;
        // Placed before it wakes, so its enable steps see where it now is.
        obj->set_position(position);
        obj->set_rotation(rotation);
        obj->set_active(true);
        return obj;
    }
    const Object* source = template_.get();
    return source ? create_instance(*source, position, rotation) : nullptr;
}

Object* Pool::create_instance(const Object& source, Vec3 position, float rotation) {
    // The container sits at the origin of the scene root, so instantiating under it keeps the
    // requested world placement.
    Object* obj = Engine::instantiate(&source, position, rotation, container.get());
    const int k = nextId++;
    obj->name = source.name + (k < 10 ? "_0" : "_") + std::to_string(k);
    obj->add<PoolIdentify>()->pool = this;
    created_.push_back(obj->handle());
    // Room on the stack for every instance made, grown here where an instance is made anyway, so
    // returning one never grows it: a crowd's shots all leaving the field in one tick allocate
    // nothing.
    if (inactive.capacity() < created_.size()) inactive.reserve(std::max(created_.size(), 2 * inactive.capacity()));
    return obj;
}

// No check for an instance already on the stack here: SmartPool::Despawn guards that.
void Pool::Despawn(Object* obj) {
    // Marked before the disable steps run, so one of them giving the same object back again is
    // seen as a second return and ignored.
    if (auto* id = obj->get<PoolIdentify>()) id->in_stack = true;
    obj->set_active(false);
    inactive.push_back(obj->handle());
}

void Pool::DestroyAll() {
    template_.reset();
    inactive.clear();
    release_instances();
    if (Object* c = container.get()) {
        for (Object* child : c->children()) Engine::destroy(child);
        Engine::destroy(c);
    }
    // Sprite rasters and clips are shared by name across the whole game, so a pool holds no
    // assets of its own to release.
}

bool Pool::CheckPoolExist() const {
    const Object* c = container.get();
    return c && !c->is_destroyed();
}

void Pool::ReturnPool() {
    Object* c = container.get();
    if (!c) return;
    // Despawn only deactivates, so the child list stays as it is while we walk it.
    for (int i = 0; i < c->child_count(); ++i) {
        Object* child = c->child(i);
        if (child->active_self()) SmartPool::Despawn(child);
    }
}

void Pool::release_instances() {
    for (auto& h : created_)
        if (Object* obj = h.get())
            if (auto* id = obj->get<PoolIdentify>(); id && id->pool == this) {
                id->pool = nullptr;
                id->in_stack = false;
            }
    created_.clear();
}

}  // namespace lw
