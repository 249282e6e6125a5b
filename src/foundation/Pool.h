#pragma once
// One template's pool: a stack of deactivated instances, the most recently returned reused first,
// and a container object at the scene root under which every new instance is placed.
#include <vector>

#include "platform/core/object.h"

namespace lw {

class Pool {
public:
    Pool(const Object* template_object, int initQuantify);
    // The instances may outlive the pool (the pool goes with its SmartPool); they are let go.
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    Object* Spawn(Vec3 position, float rotation);
    void Despawn(Object* obj);
    void DestroyAll();
    bool CheckPoolExist() const;
    void ReturnPool();

    int nextId = 0;
    std::vector<Handle<Object>> inactive;  // a stack: the back is the top
    Handle<Object> container;
    Handle<const Object> template_;  // "template" is a keyword

private:
    Object* create_instance(const Object& source, Vec3 position, float rotation);
    void release_instances();
    // Capped pools (the template's pooled_alive_cap): the copies shown, oldest first, in a ring
    // twice the copies made, grown where an instance is made, so a spawn allocates nothing.
    struct Shown {
        Handle<Object> obj;
        uint64_t use = 0;
    };
    bool still_shown(const Shown& s) const;
    void take_back_oldest();
    void remember_shown(Object* obj);

    uint32_t cap_ = 0;
    uint32_t shown_ = 0;  // copies out of the pool now
    std::vector<Shown> ring_;
    size_t ring_head_ = 0, ring_size_ = 0;

    // Every instance this pool made, so they can be let go when the pool ends before them.
    std::vector<Handle<Object>> created_;
};

}  // namespace lw
