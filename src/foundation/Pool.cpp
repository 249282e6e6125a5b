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
    cap_ = template_object->pooled_alive_cap();
}

Pool::~Pool() { release_instances(); }

Object* Pool::Spawn(Vec3 position, float rotation) {
    if (cap_ > 0 && shown_ >= cap_) take_back_oldest();
    Object* obj = nullptr;
    while (!inactive.empty()) {
        obj = inactive.back().get();
        inactive.pop_back();
        if (!obj || obj->is_destroyed()) {
            obj = nullptr;
            continue;
        }
        if (auto* id = obj->get<PoolIdentify>()) id->in_stack = false;
        // Placed before it wakes, so its enable steps see where it now is.
        obj->set_position(position);
        obj->set_rotation(rotation);
        obj->set_active(true);
        break;
    }
    if (!obj) {
        const Object* source = template_.get();
        obj = source ? create_instance(*source, position, rotation) : nullptr;
    }
    if (obj) {
        ++shown_;
        if (cap_ > 0) remember_shown(obj);
    }
    return obj;
}

bool Pool::still_shown(const Shown& s) const {
    const Object* obj = s.obj.get();
    if (!obj || obj->is_destroyed() || obj->use_count() != s.use) return false;
    const auto* id = obj->get<PoolIdentify>();
    return id && id->pool == this && !id->in_stack;
}

void Pool::take_back_oldest() {
    while (ring_size_ > 0) {
        const Shown s = ring_[ring_head_];
        ring_head_ = (ring_head_ + 1) % ring_.size();
        --ring_size_;
        if (!still_shown(s)) continue;
        SmartPool::Despawn(s.obj.get());
        return;
    }
}

void Pool::remember_shown(Object* obj) {
    if (ring_.empty()) return;
    if (ring_size_ == ring_.size()) {
        // Full of copies shown and those that went back by themselves since: the ring holds twice
        // as many places as copies made, so keeping the ones still shown frees at least half.
        size_t kept = 0;
        for (size_t i = 0; i < ring_size_; ++i) {
            const Shown s = ring_[(ring_head_ + i) % ring_.size()];
            if (still_shown(s)) ring_[(ring_head_ + kept++) % ring_.size()] = s;
        }
        ring_size_ = kept;
        if (ring_size_ == ring_.size()) {  // cannot happen; never write past the oldest
            ring_head_ = (ring_head_ + 1) % ring_.size();
            --ring_size_;
        }
    }
    ring_[(ring_head_ + ring_size_) % ring_.size()] = {obj->handle(), obj->use_count()};
    ++ring_size_;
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
    if (const size_t want = 2 * std::min<size_t>(created_.size(), cap_); cap_ > 0 && ring_.size() < want) {
        std::vector<Shown> grown(std::min<size_t>(std::max(want, 2 * ring_.size()), 2 * size_t{cap_}));
        for (size_t i = 0; i < ring_size_; ++i) grown[i] = ring_[(ring_head_ + i) % ring_.size()];
        ring_ = std::move(grown);
        ring_head_ = 0;
    }
    return obj;
}

// No check for an instance already on the stack here: SmartPool::Despawn guards that.
void Pool::Despawn(Object* obj) {
    // Marked before the disable steps run, so one of them giving the same object back again is
    // seen as a second return and ignored.
    if (auto* id = obj->get<PoolIdentify>()) id->in_stack = true;
    if (shown_ > 0) --shown_;
    obj->set_active(false);
    inactive.push_back(obj->handle());
}

void Pool::DestroyAll() {
    template_.reset();
    inactive.clear();
    ring_.clear();
    ring_head_ = ring_size_ = 0;
    shown_ = 0;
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
