#include "foundation/SmartPool.h"

#include <string>
#include <vector>

#include "foundation/PoolIdentify.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace lw {

namespace {

void collect_pooled(Object* o, std::vector<Object*>& out) {
    if (!o->active_in_hierarchy()) return;
    if (o->get<PoolIdentify>()) out.push_back(o);
    for (Object* child : o->children()) collect_pooled(child, out);
}

}  // namespace

SmartPool* SmartPool::Instance() {
    if (SmartPool* p = instance.get(); p && !p->object().is_destroyed()) return p;
    instance = Engine::create("SmartPool")->add<SmartPool>();
    return instance.get();
}

uint64_t SmartPool::key_of(const Object& templ) { return uint64_t{templ.slot()} << 32 | templ.generation(); }

Pool* SmartPool::Init(const Object* templ, int quantify) {
    SmartPool* sp = Instance();
    if (!templ) return nullptr;
    const uint64_t key = key_of(*templ);
    // find before emplace: reusing a warm pool must not build a map node.
    auto it = sp->pools.find(key);
    if (it == sp->pools.end()) it = sp->pools.emplace(key, std::make_unique<Pool>(templ, quantify)).first;
    return it->second.get();
}

Object* SmartPool::Spawn(const Object* templ, Vec3 position, float rotation) {
    Pool* pool = Init(templ, DEFAULT_POOL_SIZE);
    if (!pool) {
        Log::error("SmartPool.Spawn was given no template; nothing is spawned");
        return nullptr;
    }
    return pool->Spawn(position, rotation);
}

void SmartPool::Despawn(Object* obj) {
    if (!obj) return;
    auto* id = obj->get<PoolIdentify>();
    if (!id || !id->pool) {
        obj->set_active(false);
        return;
    }
    // A second Despawn would put the instance on the stack twice and hand it out to two users.
    if (id->in_stack) {
        Log::warning("SmartPool.Despawn: " + obj->name + " is already back in its pool; ignored");
        return;
    }
    id->pool->Despawn(obj);
}

void SmartPool::Preload(const Object* templ, int quantify) {
    Pool* pool = Init(templ, quantify);
    if (!pool) return;
    std::vector<Object*> spawned;
    spawned.reserve(static_cast<size_t>(quantify > 0 ? quantify : 0));
    for (int i = 0; i < quantify; ++i)
        if (Object* obj = pool->Spawn({0, 0, 0}, 0)) spawned.push_back(obj);
    for (Object* obj : spawned) Despawn(obj);
}

void SmartPool::DestroyPool(const Object* templ) {
    if (!templ) return;
    SmartPool* sp = Instance();
    auto it = sp->pools.find(key_of(*templ));
    if (it == sp->pools.end()) return;
    it->second->DestroyAll();
    sp->pools.erase(it);
}

void SmartPool::ReturnPool(const Object* templ) {
    if (!templ) return;
    SmartPool* sp = Instance();
    auto it = sp->pools.find(key_of(*templ));
    if (it != sp->pools.end()) it->second->ReturnPool();
}

void SmartPool::ReturnPoolAll() {
    // Collected first, as a search of the scene would: despawning a pooled parent must not hide
    // the pooled children found under it.
    std::vector<Object*> pooled;
    for (Object* root : Engine::roots()) collect_pooled(root, pooled);
    for (Object* obj : pooled) Despawn(obj);
}

}  // namespace lw
