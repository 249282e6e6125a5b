// Objects: the registry behind handles, the object tree and its transforms, creation, copies of
// templates, destruction and lookup by name.
#include <algorithm>
#include <array>
#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/engine_state.h"
#include "platform/core/log.h"

namespace lw {

using namespace engine_detail;

uint32_t ObjectRegistry::add(Object* obj, uint32_t& generation_out) {
    auto& s = S();
    uint32_t index;
    if (!s.free_slots.empty()) {
        index = s.free_slots.back();
        s.free_slots.pop_back();
    } else {
        index = static_cast<uint32_t>(s.slots.size());
        s.slots.push_back({});
    }
    s.slots[index].object = obj;
    generation_out = ++s.slots[index].generation;
    return index;
}

void ObjectRegistry::remove(uint32_t index) {
    auto& s = S();
    if (index == 0 || index >= s.slots.size()) return;
    s.slots[index].object = nullptr;
    s.free_slots.push_back(index);
}

Object* ObjectRegistry::lookup(uint32_t index, uint32_t generation) {
    auto& s = S();
    if (index == 0 || index >= s.slots.size()) return nullptr;
    const Slot& slot = s.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

Object* CloneMap::map(Object* original) const {
    for (auto& [from, to] : pairs)
        if (from == original) return to;
    return nullptr;
}

Component* CloneMap::map_component(Component* original) const {
    Object* owner = &original->object();
    Object* copy = map(owner);
    if (!copy) return nullptr;
    const auto& from = owner->components();
    const auto& to = copy->components();
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i].get() == original) return to[i].get();
    return nullptr;
}

Object::Object(std::string name_, bool is_template) : is_template_(is_template), name(std::move(name_)) {
    slot_ = ObjectRegistry::add(this, generation_);
    creation_order_ = Engine::next_creation_order();
}

Object::~Object() {
    for (Object* c : children_) delete c;
    children_.clear();
    components_.clear();
    ObjectRegistry::remove(slot_);
}

uint32_t detail::component_class_id(const Component& c) {
    static std::unordered_map<std::type_index, uint32_t> ids;
    // Every spawned copy asks for each of its components: the answers last given are kept by the
    // address of their type's record, so most asks hash no name. (A class with a second record,
    // from another library, misses here and finds its id by name.)
    struct Seen {
        const std::type_info* type = nullptr;
        uint32_t id = 0;
    };
    static std::array<Seen, 64> seen;
    const std::type_info* type = &typeid(c);
    Seen& last = seen[(reinterpret_cast<std::uintptr_t>(type) >> 4) % seen.size()];
    if (last.type == type) return last.id;
    auto [it, added] = ids.try_emplace(std::type_index(*type), static_cast<uint32_t>(ids.size() + 1));
    last = {type, it->second};
    return it->second;
}

void Object::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    c->class_id_ = detail::component_class_id(*c);
    if (components_.size() < kKeptClasses) classes_[components_.size()] = c->class_id_;
    c->behaviour_ = dynamic_cast<Behaviour*>(c.get());
    Component* raw = c.get();
    if (raw->follows_transform()) {
        ++own_followers_;
        count_followers(1);
    }
    components_.push_back(std::move(c));
    Behaviour* b = raw->behaviour_;
    if (b && !is_template_) {
        // Starts and updates follow the objects' creation order, also when a builder adds a
        // panel's behaviour after making the panel's children; the list is put right at compaction.
        auto& list = S().behaviours;
        auto last = std::find_if(list.rbegin(), list.rend(), [](Behaviour* x) { return x != nullptr; });
        if (last != list.rend() && (*last)->object().creation_order() > creation_order_) S().behaviours_unsorted = true;
        Bookkeeping::list(b);
    }
    if (active_in_hierarchy_) {
        // Added to a live object: creation and enable run at once.
        if (b) {
            b->awakened_ = true;
            b->awake();
            if (b->enabled_ && active_in_hierarchy_) Engine::on_behaviour_enabled(b);
        } else {
            raw->on_activated();
        }
    }
}

void Object::set_local_position(Vec3 p) {
    local_position_ = p;
    notify_transform_changed();
}

namespace {
// Cosine and sine of an angle in radians. Most parents are not turned (a pool's container, a
// lane's crowd), and for a zero angle these are exactly 1 and the zero itself, sign and all, as
// the library gives them: every moving object under one skips the library's call and gets the
// very same numbers.
struct Turn {
    float c, s;
};
inline Turn turn(float r) {
    if (r == 0) return {1.f, r};
    return {std::cos(r), std::sin(r)};
}
}  // namespace

Vec3 Object::position() const {
    if (!parent_) return local_position_;
    Vec2 w = parent_->transform_point(local_position_.xy());
    return {w.x, w.y, parent_->position().z + local_position_.z};
}

void Object::set_position(Vec3 world) {
    if (!parent_) {
        set_local_position(world);
        return;
    }
    Vec3 pw = parent_->position();
    Vec2 d = world.xy() - pw.xy();
    float r = -parent_->rotation() * 3.14159265f / 180.f;
    const auto [c, s] = turn(r);
    Vec2 rd{d.x * c - d.y * s, d.x * s + d.y * c};
    Vec2 ps = parent_->lossy_scale();
    local_position_ = {ps.x != 0 ? rd.x / ps.x : 0, ps.y != 0 ? rd.y / ps.y : 0, world.z - pw.z};
    notify_transform_changed();
}

void Object::set_local_rotation(float degrees) {
    local_rotation_ = degrees;
    notify_transform_changed();
}

float Object::rotation() const { return parent_ ? parent_->rotation() + local_rotation_ : local_rotation_; }

void Object::set_rotation(float world_degrees) {
    set_local_rotation(parent_ ? world_degrees - parent_->rotation() : world_degrees);
}

void Object::set_local_scale(Vec3 s) {
    local_scale_ = s;
    notify_transform_changed();
}

Vec2 Object::lossy_scale() const {
    Vec2 s{local_scale_.x, local_scale_.y};
    if (parent_) {
        Vec2 p = parent_->lossy_scale();
        s = {s.x * p.x, s.y * p.y};
    }
    return s;
}

Vec2 Object::transform_point(Vec2 local) const {
    Vec2 scaled{local.x * local_scale_.x, local.y * local_scale_.y};
    float r = local_rotation_ * 3.14159265f / 180.f;
    const auto [c, s] = turn(r);
    Vec2 p{scaled.x * c - scaled.y * s + local_position_.x, scaled.x * s + scaled.y * c + local_position_.y};
    return parent_ ? parent_->transform_point(p) : p;
}

// Only colliders follow the transform: a pooled effect or a sprite below a moving object has
// nothing to tell.
void Object::notify_transform_changed() {
    if (followers_ == 0) return;
    if (own_followers_ > 0)
        for (auto& c : components_) c->on_transform_changed();
    for (Object* ch : children_) ch->notify_transform_changed();
}

void Object::count_followers(int n) {
    for (Object* o = this; o; o = o->parent_) o->followers_ = static_cast<uint32_t>(static_cast<int>(o->followers_) + n);
}

void Object::set_parent(Object* new_parent, bool keep_world) {
    if (new_parent == parent_) return;
    // A loop in the hierarchy would send every walk up or down it round for ever.
    for (const Object* p = new_parent; p; p = p->parent_)
        if (p == this) {
            Log::error("\"" + name + "\" cannot be put under \"" + new_parent->name + "\", which lies inside it");
            return;
        }
    Vec3 world = position();
    float world_rot = rotation();
    auto& s = S();
    auto& old_list = parent_ ? parent_->children_ : (is_template_ ? s.templates : s.roots);
    old_list.erase(std::remove(old_list.begin(), old_list.end(), this), old_list.end());
    const int followers = static_cast<int>(followers_);
    if (parent_) parent_->count_followers(-followers);
    parent_ = new_parent;
    if (parent_) parent_->count_followers(followers);
    auto& new_list = parent_ ? parent_->children_ : (is_template_ ? s.templates : s.roots);
    new_list.push_back(this);
    if (keep_world) {
        set_position(world);
        set_rotation(world_rot);
    } else {
        notify_transform_changed();
    }
    if (!s.building) refresh_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Object* Object::find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (Object* c : cur->children_)
            if (c->name == part) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Object*>(cur == this ? nullptr : cur);
}

void Object::set_active(bool active) {
    active_self_ = active;
    if (S().building || is_template_) return;
    refresh_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

void Object::refresh_active_in_hierarchy(bool parent_active) {
    bool now = parent_active && active_self_ && !is_template_ && !pending_destroy_;
    if (now == active_in_hierarchy_) {
        if (now)
            for (Object* c : children_) c->refresh_active_in_hierarchy(true);
        return;
    }
    active_in_hierarchy_ = now;
    if (now) {
        ++use_count_;
        // Each behaviour keeps its own flag: one added while the object was hidden, or left out
        // when an earlier creation step hid the object again, is created on the next show.
        for (size_t i = 0; i < components_.size(); ++i)
            if (Behaviour* b = components_[i]->behaviour_; b && !b->awakened_) {
                b->awakened_ = true;
                b->awake();
                if (!active_in_hierarchy_) return;  // its creation step deactivated it
            }
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (Behaviour* b = c->behaviour_) {
                if (b->enabled_ && !b->live_) Engine::on_behaviour_enabled(b);
            } else {
                c->on_activated();
            }
            if (!active_in_hierarchy_) return;  // an enable step deactivated it again
        }
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_active_in_hierarchy(active_in_hierarchy_);
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (Behaviour* b = c->behaviour_) {
                if (b->live_) {
                    Bookkeeping::set_live(b, false);
                    b->on_disable();
                }
                b->stop_all_routines();
                b->cancel_all_invokes();
            } else {
                c->on_deactivated();
            }
        }
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_active_in_hierarchy(false);
    }
}

void Object::send_message(std::string_view message) {
    for (size_t i = 0; i < components_.size(); ++i) {
        Behaviour* b = components_[i]->behaviour_;
        if (b && b->live_) b->on_message(message);
        if (!active_in_hierarchy_) return;
    }
}

void Object::mark_survive_scene_change() { root()->survives_ = true; }

Object* Engine::create(std::string name, Object* parent) {
    auto* o = new Object(std::move(name), parent ? parent->is_template() : false);
    auto& s = S();
    o->parent_ = parent;
    if (parent)
        parent->children_.push_back(o);
    else
        (o->is_template_ ? s.templates : s.roots).push_back(o);
    if (!s.building && !o->is_template_) o->refresh_active_in_hierarchy(parent ? parent->active_in_hierarchy() : true);
    return o;
}

Object* Engine::create_template(std::string name, Object* parent) {
    auto* o = new Object(std::move(name), true);
    o->parent_ = parent;
    if (parent)
        parent->children_.push_back(o);
    else
        S().templates.push_back(o);
    return o;
}

namespace {

Object* clone_tree(const Object* src, Object* parent, CloneMap& map, std::vector<Object*>& order) {
    auto& s = S();
    bool was_building = s.building;
    s.building = true;  // nothing activates until the copy is complete
    Object* copy = Engine::create(src->name, parent);
    s.building = was_building;
    copy->set_active(src->active_self());
    copy->set_local_position(src->local_position());
    copy->set_local_rotation(src->local_rotation());
    copy->set_local_scale(src->local_scale());
    map.pairs.emplace_back(const_cast<Object*>(src), copy);
    order.push_back(copy);
    for (Object* c : src->children()) clone_tree(c, copy, map, order);
    return copy;
}

}  // namespace

Object* Engine::instantiate(const Object* original, Vec3 position, float rotation_deg, Object* parent) {
    if (!original) {
        Log::error("instantiate called without a template");
        return nullptr;
    }
    auto& s = S();
    CloneMap map;
    std::vector<Object*> order;
    bool was_building = s.building;
    s.building = true;
    Object* copy = clone_tree(original, parent, map, order);
    // Components are copied after the whole tree exists, so remaps can find every object.
    for (auto& [from, to] : map.pairs)
        for (auto& c : from->components()) to->attach(c->clone());
    for (auto& [from, to] : map.pairs)
        for (auto& c : to->components()) c->remap(map);
    copy->set_position(position);
    copy->set_rotation(rotation_deg);
    s.building = was_building;
    if (!s.building) copy->refresh_active_in_hierarchy(parent ? parent->active_in_hierarchy() : true);
    return copy;
}

void Engine::destroy_immediately(Object* o) {
    auto& s = S();
    // Disable steps first (while the hierarchy is intact), then destroy steps, then free.
    o->pending_destroy_ = true;
    o->refresh_active_in_hierarchy(false);
    std::vector<Object*> stack{o};
    std::vector<Behaviour*> bs;
    while (!stack.empty()) {
        Object* cur = stack.back();
        stack.pop_back();
        for (auto& c : cur->components_)
            if (Behaviour* b = component_cast<Behaviour>(c.get())) bs.push_back(b);
        for (Object* ch : cur->children_) stack.push_back(ch);
    }
    // Like every other step, the destroy step is only for behaviours that were created: a
    // template or an object never shown has nothing to take down.
    for (Behaviour* b : bs)
        if (b->awakened_) b->on_destroy();
    auto& list = o->parent_ ? o->parent_->children_ : (o->is_template_ ? s.templates : s.roots);
    if (auto it = std::find(list.begin(), list.end(), o); it != list.end()) list.erase(it);
    if (o->parent_) o->parent_->count_followers(-static_cast<int>(o->followers_));
    delete o;
}

void Engine::destroy(Object* obj) {
    if (!obj || obj->pending_destroy_) return;
    obj->pending_destroy_ = true;
    S().pending_destroy.push_back(obj->handle());
}

const std::vector<Object*>& Engine::roots() { return S().roots; }

Object* Engine::find(std::string_view path) {
    auto& s = S();
    if (path.starts_with("**/")) {
        std::string_view rest = path.substr(3);
        size_t slash = rest.find('/');
        std::string_view first = rest.substr(0, slash);
        // The first match on screen wins: a hidden popup's button of the same name as a shown
        // one's must not take the tap. With none on screen, the first match at all.
        Object* hidden = nullptr;
        std::vector<Object*> stack(s.roots.rbegin(), s.roots.rend());
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            if (o->name == first) {
                Object* f = slash == std::string_view::npos ? o : o->find(rest.substr(slash + 1));
                if (f && f->active_in_hierarchy()) return f;
                if (f && !hidden) hidden = f;
            }
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
        }
        return hidden;
    }
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Object* r : s.roots)
        if (r->name == first) {
            if (slash == std::string_view::npos) return r;
            if (Object* f = r->find(path.substr(slash + 1))) return f;
        }
    return nullptr;
}

Object* Engine::find_template(std::string_view name) {
    for (Object* t : S().templates)
        if (t->name == name) return t;
    return nullptr;
}

}  // namespace lw
