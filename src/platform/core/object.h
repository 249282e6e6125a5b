#pragma once
// The object model: objects with a transform, an active flag and components; behaviours with
// lifecycle steps; handles that test absent once their object is destroyed.
//
// Ownership: the engine owns every object (see engine.h). Game code keeps Handle<T>, never a raw
// pointer past the current tick. A handle is an object slot plus a generation, so a destroyed
// object's slot can be reused without old handles seeing the newcomer.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"

namespace lw {

class Object;
class Component;
class Behaviour;
class CloneMap;

// Slot table shared by all objects. Index 0 is never used, so a default handle is absent.
class ObjectRegistry {
public:
    static uint32_t add(Object* obj, uint32_t& generation_out);
    static void remove(uint32_t index);
    static Object* lookup(uint32_t index, uint32_t generation);
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target);  // defined below, needs Object
    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return index_ == o.index_ && generation_ == o.generation_ && ptr_ == o.ptr_; }
    void reset() { *this = Handle(); }
    // Raw parts, for cloning remaps and for ids in queries.
    uint32_t index() const { return index_; }
    uint32_t generation() const { return generation_; }
    T* unchecked() const { return ptr_; }

private:
    uint32_t index_ = 0, generation_ = 0;
    T* ptr_ = nullptr;  // the object itself, or the component inside the object of that slot
    template <class U> friend class Handle;
};

class Component {
public:
    Component() = default;
    // Copies carry the authored fields only; engine bookkeeping starts fresh in the copy.
    Component(const Component&) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object& object() const { return *owner_; }
    virtual std::unique_ptr<Component> clone() const = 0;
    // Rewrites references that point inside a cloned template's subtree to the clone's objects.
    virtual void remap(const CloneMap&) {}

    // Engine hooks for built-in components (colliders, renderers) when the object's
    // active-in-hierarchy state changes. Behaviours use on_enable / on_disable instead.
    virtual void on_activated() {}
    virtual void on_deactivated() {}
    virtual void on_transform_changed() {}
    // True for a class whose on_transform_changed does something: objects without one in their
    // subtree then skip the call when they move, and so do their children.
    virtual bool follows_transform() const { return false; }

private:
    Object* owner_ = nullptr;
    // Set when attached: a small number per concrete class (so lookups by type can remember
    // their answer per class instead of casting), and the behaviour this is, if it is one.
    uint32_t class_id_ = 0;
    Behaviour* behaviour_ = nullptr;
    friend class Object;
    template <class T>
    friend T* component_cast(Component*);
    template <class T>
    friend const T* component_cast(const Component*);
};

namespace detail {
// The number of a concrete component class, handed out on first sight.
uint32_t component_class_id(const Component& c);
}  // namespace detail

namespace detail {
// By class id, what a cast to T answers: 0 not yet asked, 1 is a T, -1 is not.
template <class T>
std::vector<int8_t>& known_casts() {
    static std::vector<int8_t> known;
    return known;
}
template <class T>
int8_t known_cast(uint32_t id) {
    const auto& known = known_casts<T>();
    return id < known.size() ? known[id] : 0;
}
}  // namespace detail

// dynamic_cast<T*> for components, answered once per (concrete class, T) and remembered: lookups
// on the battle's hot paths then cost a table read.
template <class T>
const T* component_cast(const Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_same_v<T, Behaviour>) {
        return c->behaviour_;
    } else {
        const uint32_t id = c->class_id_;
        if (const int8_t k = detail::known_cast<T>(id); k != 0) {
            if (k < 0) return nullptr;
            if constexpr (std::is_base_of_v<Component, T>) return static_cast<const T*>(c);
        }
        const T* t = dynamic_cast<const T*>(c);
        if (id != 0) {
            auto& known = detail::known_casts<T>();
            if (id >= known.size()) known.resize(id + 1, 0);
            known[id] = t ? 1 : -1;
        }
        return t;
    }
}
template <class T>
T* component_cast(Component* c) {
    return const_cast<T*>(component_cast<T>(static_cast<const Component*>(c)));
}


#define LW_CLONEABLE(T) \
    std::unique_ptr<::lw::Component> clone() const override { return std::make_unique<T>(*this); }

// Maps objects and components of a template subtree to their clones.
class CloneMap {
public:
    Object* map(Object* original) const;
    template <class T>
    void operator()(Handle<T>& h) const {
        if constexpr (std::is_base_of_v<Object, T>) {
            if (Object* o = h.unchecked(); o && h.get()) {
                if (Object* m = map(o)) h = Handle<T>(static_cast<T*>(m));
            }
        } else {
            if (T* c = h.get()) {
                if (Component* m = map_component(c)) h = Handle<T>(static_cast<T*>(m));
            }
        }
    }
    template <class T>
    void operator()(std::vector<Handle<T>>& hs) const {
        for (auto& h : hs) (*this)(h);
    }
    Component* map_component(Component* original) const;

    std::vector<std::pair<Object*, Object*>> pairs;  // original -> clone, in subtree order
};

class Object {
    // First and together, the fields a tick reads and writes most: placement, activation and the
    // animation player's offsets below, so that a crowd's walk touches one line of each object.
    Vec3 local_position_{};
    float local_rotation_ = 0;
    Vec3 local_scale_{1, 1, 1};
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool is_template_ = false;
    bool pending_destroy_ = false;
    Object* parent_ = nullptr;

public:

    // --- transform: local position (world units, or canvas units for UI), rotation about z in
    // degrees, scale. World values derive from the parents.
    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p);
    Vec3 position() const;
    void set_position(Vec3 world);
    float local_rotation() const { return local_rotation_; }
    void set_local_rotation(float degrees);
    float rotation() const;
    void set_rotation(float world_degrees);
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s);
    Vec2 lossy_scale() const;
    // Converts a point from this object's local space to world space.
    Vec2 transform_point(Vec2 local) const;

    // Presentation-only offsets written by the animation player; drawing applies them, physics
    // and game logic never see them.
    Vec2 anim_offset{0, 0};
    Vec2 anim_scale{1, 1};
    float anim_rotation = 0;

    std::string name;

    // On a template: the most of its pooled copies shown at once (0: no limit); past it, a pool
    // takes back its oldest copy shown for the new one. Set for effects that are only seen.
    uint32_t pooled_alive_cap() const { return pooled_alive_cap_; }
    void set_pooled_alive_cap(uint32_t cap) { pooled_alive_cap_ = cap; }

    // --- hierarchy
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    Object* child(int i) const { return i >= 0 && i < child_count() ? children_[static_cast<size_t>(i)] : nullptr; }
    // keep_world: the object keeps its world placement (otherwise its local values).
    void set_parent(Object* new_parent, bool keep_world = true);
    Object* root();
    // Finds a descendant by a name path "a/b/c" (direct children at each step).
    Object* find(std::string_view path) const;

    // --- activation
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);
    // Counts the times the object became active in the hierarchy; a pooled object's "use".
    uint64_t use_count() const { return use_count_; }

    // --- components
    template <class T, class... Args>
    T* add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* get() const {
        for (size_t i = 0; i < components_.size(); ++i) {
            // The first components' classes are kept here, so a search by type passes over the
            // ones of other classes without reaching into them.
            if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<T, Behaviour>) {
                if (i < kKeptClasses) {
                    if (const int8_t k = detail::known_cast<T>(classes_[i]); k != 0) {
                        if (k > 0) return static_cast<T*>(components_[i].get());
                        continue;
                    }
                }
            }
            if (T* t = component_cast<T>(components_[i].get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* get_in_children() const {  // self first, then depth first
        if (T* t = get<T>()) return t;
        for (Object* ch : children_)
            if (T* t = ch->get_in_children<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* get_in_parent() const {  // self first, then the parents
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls on_message(name) on every enabled behaviour of this object (animation events).
    void send_message(std::string_view message);

    Handle<Object> handle() { return Handle<Object>(this); }
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    uint64_t creation_order() const { return creation_order_; }
    bool is_template() const { return is_template_; }
    // Engine::destroy() was called; the object goes at the end of the tick (handles stay valid
    // until then).
    bool is_destroyed() const { return pending_destroy_; }
    bool survives_scene_change() const { return survives_; }
    void mark_survive_scene_change();

    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

private:
    explicit Object(std::string name, bool is_template);
    void attach(std::unique_ptr<Component> c);
    void refresh_active_in_hierarchy(bool parent_active);
    void notify_transform_changed();
    // Adds n to the count of transform-following components of this object and its parents.
    void count_followers(int n);

    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    static constexpr size_t kKeptClasses = 6;
    uint32_t classes_[kKeptClasses] = {};  // the class ids of the first components, in order
    // Components that follow the transform: on this object, and on it and all below it.
    uint32_t own_followers_ = 0;
    uint32_t followers_ = 0;
    bool survives_ = false;
    uint32_t pooled_alive_cap_ = 0;  // in the padding before use_count_: no larger an object
    uint64_t use_count_ = 0;
    uint32_t slot_ = 0, generation_ = 0;
    uint64_t creation_order_ = 0;

    friend class Engine;
    friend class Behaviour;
};

template <class T>
Handle<T>::Handle(T* target) {
    if (!target) return;
    if constexpr (std::is_base_of_v<Object, T>) {
        index_ = target->slot();
        generation_ = target->generation();
    } else {
        index_ = target->object().slot();
        generation_ = target->object().generation();
    }
    ptr_ = target;
}

template <class T>
T* Handle<T>::get() const {
    if (!ptr_) return nullptr;
    Object* o = ObjectRegistry::lookup(index_, generation_);
    if (!o) return nullptr;
    return ptr_;
}

}  // namespace lw
