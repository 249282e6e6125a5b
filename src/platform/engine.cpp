/*
 * Runs the object tree, its behaviours and its scenes in fixed ticks, over one State for the whole
 * process. Engine::tick drives it: input and UI events, start steps, updates, delayed calls, due
 * routines, tweens, animations, queued destruction, and last a scene change. Activation flows down
 * the tree through refresh_active_in_hierarchy, which runs the awake and enable steps and, on
 * hiding, ends routines and delayed calls. Steps may change the lists being walked, so dead
 * entries are only marked or nulled there, and compact() erases them once the walks are over.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <new>

#include "platform/log.h"

namespace lw {

// ---------------------------------------------------------------- state

namespace {

// One entry of the handle table. The generation rises each time the slot is filled, so a handle
// made for an earlier occupant no longer matches.
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

// A started routine. A null handle marks a record whose frame is gone and which compact() may
// erase.
struct RoutineRecord {
    Routine::handle_type handle = nullptr;
    Behaviour* owner = nullptr;
    RoutineId id = 0;
    bool running = false;
    bool cancelled = false;
};

struct InvokeRecord {
    Behaviour* owner = nullptr;
    void (Behaviour::*fn)() = nullptr;
    // In game clock units, so a delay runs faster or slower with the time scale.
    int64_t due = 0;
    char name[40] = {};
    bool dead = false;
};

struct State {
    // Slot 0 is a placeholder that is never handed out, so index 0 can stand for no object.
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> free_slots;
    std::vector<Object*> roots;
    std::vector<Object*> templates;
    std::vector<Behaviour*> behaviours;  // creation order; nullptr once destroyed
    bool behaviours_dirty = false;
    bool behaviours_unsorted = false;  // a behaviour went onto an object older than the last one's
    std::vector<RoutineRecord> routines;
    bool routines_dirty = false;
    RoutineId next_routine_id = 1;
    std::vector<InvokeRecord> invokes;
    bool invokes_dirty = false;
    // Handles, not pointers: destroying an object takes its children with it, and a child may be
    // waiting in the same batch.
    std::vector<Handle<Object>> pending_destroy;
    std::vector<Handle<Object>> destroy_batch;
    std::map<std::string, Engine::SceneBuilder, std::less<>> scenes;
    std::string current_scene;
    std::string requested_scene;
    std::shared_ptr<AsyncOperation> async_op;
    // While this is set, create, set_active and set_parent only record the structure; activation
    // waits until the whole tree stands.
    bool building = false;
    bool ticking = false;
    uint64_t creation_counter = 0;
    uint64_t tick = 0;
    int64_t clock = 0;
    float time_scale = 1;
    // Clock units added per tick, 1000 at scale 1. It must agree with time_scale, so change both
    // through Time::set_time_scale.
    int64_t tick_units = Time::kUnitsPerSecond / 100;
    bool quit = false;
    int exit_code = 0;
    Engine::Systems systems;
};

State& S() {
    // Allocated once and not deleted, so destructors that run at program exit can still reach it.
    static State* s = new State();
    return *s;
}

}  // namespace

// ---------------------------------------------------------------- registry and handles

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
    // Raised on filling, not on emptying: the first occupant gets generation 1 and the next one 2,
    // so a handle still holding 1 fails in lookup.
    generation_out = ++s.slots[index].generation;
    return index;
}

void ObjectRegistry::remove(uint32_t index) {
    auto& s = S();
    if (index == 0 || index >= s.slots.size()) return;
    // The generation stays as it is. Until the slot is filled again, old handles still match it
    // but read this null.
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

// Finds the counterpart by its place in the component list, which works because instantiate
// attaches the clones in the original's order. Null when the owner lies outside the cloned tree.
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

// ---------------------------------------------------------------- time

float Time::time() { return static_cast<float>(static_cast<double>(S().clock) / kUnitsPerSecond); }
int64_t Time::clock_units() { return S().clock; }
float Time::delta_time() { return kTickSeconds * S().time_scale; }
float Time::time_scale() { return S().time_scale; }
void Time::set_time_scale(float scale) {
    auto& s = S();
    // A scale that is no number or beyond any game speed would turn the tick length to garbage.
    s.time_scale = scale >= 0 ? std::min(scale, 100.f) : 0;
    // Scale 0.5 gives 500 units per tick and 2 gives 2000; 250 is cut to 100 and gives 100000, a
    // full second of game time per tick. At 0 the clock stands still while ticks go on counting.
    s.tick_units = static_cast<int64_t>(std::llround(static_cast<double>(s.time_scale) * (kUnitsPerSecond / 100)));
}
uint64_t Time::frame_count() { return S().tick; }
float Time::realtime() { return static_cast<float>(S().tick) * kTickSeconds; }
int64_t Time::to_units(float seconds) {
    // Saturated: a time too long for the clock (infinity included) must stay in the future, where
    // an out-of-range conversion would land it at once; a time that is no number counts as none.
    // The bound leaves room to add it to the clock.
    constexpr int64_t kLongest = std::numeric_limits<int64_t>::max() / 4;
    // The float 0.01 lies slightly below a hundredth and gives about 999.99998 here; the rounding
    // at the end makes it 1000, where truncation would give 999.
    const double units = static_cast<double>(seconds) * kUnitsPerSecond;
    if (std::isnan(units)) return 0;
    if (std::fabs(units) >= static_cast<double>(kLongest)) return units > 0 ? kLongest : -kLongest;
    return static_cast<int64_t>(std::llround(units));
}

// ---------------------------------------------------------------- objects

Object::Object(std::string name_, bool is_template) : name(std::move(name_)), is_template_(is_template) {
    slot_ = ObjectRegistry::add(this, generation_);
    creation_order_ = Engine::next_creation_order();
}

// Deletes the whole subtree, children first. The slot is released last, so handles to this object
// still resolve while its components are destroyed. Unlinking from the parent's list is left to
// the caller, as destroy_immediately does.
Object::~Object() {
    for (Object* c : children_) delete c;
    children_.clear();
    components_.clear();
    ObjectRegistry::remove(slot_);
}

void Object::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    auto* b = dynamic_cast<Behaviour*>(raw);
    if (b && !is_template_) {
        // Starts and updates follow the objects' creation order, also when a builder adds a
        // panel's behaviour after making the panel's children; the list is put right at compaction.
        auto& list = S().behaviours;
        // Destroyed behaviours leave null entries until compaction, so the last real one is
        // searched for from the back.
        auto last = std::find_if(list.rbegin(), list.rend(), [](Behaviour* x) { return x != nullptr; });
        if (last != list.rend() && (*last)->object().creation_order() > creation_order_) S().behaviours_unsorted = true;
        list.push_back(b);
    }
    if (active_in_hierarchy_) {
        // Added to a live object: creation and enable run at once.
        if (b) {
            // Set before the call, so a set_enabled made from inside awake() does not run the
            // creation step a second time.
            b->awakened_ = true;
            b->awake();
            // Both flags are read again because awake() may have disabled the behaviour or hidden
            // the object.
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

Vec3 Object::position() const {
    if (!parent_) return local_position_;
    Vec2 w = parent_->transform_point(local_position_.xy());
    // Depth takes no part in scale or rotation; it just adds up along the parents.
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
    float c = std::cos(r), s = std::sin(r);
    // Undoes the parent's rotation, then its scale below. With the parent at (10, 0), turned 90
    // degrees and scaled by 2, the world point (10, 4) gives d = (0, 4), turned back to (4, 0) and
    // divided to the local (2, 0).
    Vec2 rd{d.x * c - d.y * s, d.x * s + d.y * c};
    Vec2 ps = parent_->lossy_scale();
    // On an axis where the parent's scale is zero there is nothing to divide by, so the local
    // coordinate becomes 0 rather than infinite.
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
    float c = std::cos(r), s = std::sin(r);
    // The order is scale, rotate, move, and then the same again in each parent up to the root.
    Vec2 p{scaled.x * c - scaled.y * s + local_position_.x, scaled.x * s + scaled.y * c + local_position_.y};
    return parent_ ? parent_->transform_point(p) : p;
}

// Walks the whole subtree, because a child's world position changes with that of any object above
// it.
void Object::notify_transform_changed() {
    for (auto& c : components_) c->on_transform_changed();
    for (Object* ch : children_) ch->notify_transform_changed();
}

void Object::set_parent(Object* new_parent, bool keep_world) {
    if (new_parent == parent_) return;
    // A loop in the hierarchy would send every walk up or down it round for ever.
    for (const Object* p = new_parent; p; p = p->parent_)
        if (p == this) {
            Log::error("\"" + name + "\" cannot be put under \"" + new_parent->name + "\", which lies inside it");
            return;
        }
    // Read before the links change, since both are worked out through the old parent.
    Vec3 world = position();
    float world_rot = rotation();
    auto& s = S();
    auto& old_list = parent_ ? parent_->children_ : (is_template_ ? s.templates : s.roots);
    old_list.erase(std::remove(old_list.begin(), old_list.end(), this), old_list.end());
    parent_ = new_parent;
    auto& new_list = parent_ ? parent_->children_ : (is_template_ ? s.templates : s.roots);
    new_list.push_back(this);
    // Position and rotation in the world are kept; the local scale is left alone, so the world
    // scale follows the new parent.
    if (keep_world) {
        set_position(world);
        set_rotation(world_rot);
    } else {
        notify_transform_changed();
    }
    // The new parent may be hidden or shown unlike the old one, so the state is worked out again.
    // During a build the later activation does this.
    if (!s.building) refresh_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Descends one name per path part, taking the first child that matches and not returning to try a
// namesake. If two children are called "Row" and only the second holds "Icon", "Row/Icon" gives
// null. An empty path gives null too, not this object.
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
    // Only the object's own flag is recorded here: a build activates its objects later, and
    // templates do not become active at all.
    if (S().building || is_template_) return;
    refresh_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

// Brings this object and its subtree in line with the parent's state. On showing, all creation
// steps of the object run before its first enable step, so enable steps can count on their sibling
// behaviours being created. Steps may add components or hide the object, hence the index loops and
// the repeated checks.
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
            if (auto* b = dynamic_cast<Behaviour*>(components_[i].get()); b && !b->awakened_) {
                b->awakened_ = true;
                b->awake();
                if (!active_in_hierarchy_) return;  // its creation step deactivated it
            }
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                // A creation step may already have enabled this behaviour through set_enabled; the
                // live test keeps its enable step from running twice.
                if (b->enabled_ && !b->live_) Engine::on_behaviour_enabled(b);
            } else {
                c->on_activated();
            }
            if (!active_in_hierarchy_) return;  // an enable step deactivated it again
        }
        // The flag is read afresh for each child, because a child's step may hide this object
        // midway; the remaining children are then told to stay hidden.
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_active_in_hierarchy(active_in_hierarchy_);
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                if (b->live_) {
                    b->live_ = false;
                    b->on_disable();
                }
                // Runs after on_disable, for behaviours that were not live too. The active flag is
                // already false, so on_disable cannot start new routines or delayed calls.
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
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        if (b && b->live_) b->on_message(message);
        // A handler that hides the object ends delivery, and the components after it do not get
        // the message.
        if (!active_in_hierarchy_) return;
    }
}

void Object::mark_survive_scene_change() { root()->survives_ = true; }

// ---------------------------------------------------------------- behaviours

namespace {

// Empties the record but leaves it in the list, because tick() walks the routines by index and
// erasing one would shift the rest.
void free_frame(RoutineRecord& r) {
    r.handle.destroy();
    r.handle = nullptr;
    S().routines_dirty = true;
}

// A routine that is running right now (it stopped itself, or something it called did) cannot lose
// its frame under its feet: it is only marked, and whoever resumed it frees the frame on return.
void end_routine(RoutineRecord& r) {
    if (r.running)
        r.cancelled = true;
    else
        free_frame(r);
}

// After a resume returns: frees the frame of a routine that finished or was ended meanwhile.
// True while it still waits.
bool settle_after_resume(RoutineRecord& r) {
    r.running = false;
    if (!r.cancelled && !r.handle.done()) return true;
    free_frame(r);
    return false;
}

}  // namespace

Behaviour::~Behaviour() {
    auto& s = S();
    for (auto& r : s.routines)
        if (r.owner == this && r.handle) {
            end_routine(r);
            // A routine that is running keeps its record for now. Without an owner, it cannot be
            // mistaken for one of a later behaviour that happens to be allocated at the same
            // address.
            r.owner = nullptr;
        }
    cancel_all_invokes();
    for (auto& b : s.behaviours)
        if (b == this) {
            // Nulled rather than erased, because tick() may be walking this list by index.
            b = nullptr;
            s.behaviours_dirty = true;
        }
}

void Behaviour::set_enabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    Object& o = object();
    // On a hidden object only the flag changes; refresh_active_in_hierarchy reads it on the next
    // show.
    if (!o.active_in_hierarchy()) return;
    if (e) {
        // Reached when the creation step of one behaviour enables a sibling whose own step has not
        // run yet. Creation must still come before enabling.
        if (!awakened_) {
            awakened_ = true;
            awake();
        }
        Engine::on_behaviour_enabled(this);
    } else if (live_) {
        live_ = false;
        on_disable();
    }
}

bool Behaviour::is_active_and_enabled() const { return live_; }

// Runs the routine at once up to its first wait. Returns its id if it then waits, or 0 if it
// finished, was stopped, was empty or could not start because the object is hidden.
RoutineId Behaviour::start_routine(Routine routine) {
    auto h = routine.release();
    if (!h) return 0;
    auto& s = S();
    if (!object().active_in_hierarchy()) {
        // Deactivation ends an object's routines, so an inactive one can hold none.
        h.destroy();
        return 0;
    }
    RoutineId id = s.next_routine_id++;
    // Listed as running before the first resume, so a stop from inside the routine finds the
    // record and only marks it.
    s.routines.push_back({h, this, id, true, false});
    size_t index = s.routines.size() - 1;
    // Keeps tick() from resuming the routine again in the tick that started it.
    h.promise().resumed_tick = s.tick;
    // The run may destroy this behaviour, so the code after it works only with locals and the
    // shared state.
    h.resume();
    // The run may have started routines (the list grew: look the record up again by index) or
    // opened a scene (the list was compacted: look it up by id).
    RoutineRecord* rec = index < s.routines.size() && s.routines[index].id == id ? &s.routines[index] : nullptr;
    for (size_t i = 0; !rec && i < s.routines.size(); ++i)
        if (s.routines[i].id == id) rec = &s.routines[i];
    // A record marked as running keeps its handle, so compaction during the run does not erase it
    // and the search by id can find it.
    return rec && settle_after_resume(*rec) ? id : 0;
}

void Behaviour::stop_routine(RoutineId id) {
    // Id 0 is what start_routine gives for a routine that is not waiting, so callers may pass a
    // stored result without checking it.
    if (id == 0) return;
    for (auto& r : S().routines)
        if (r.id == id && r.owner == this && r.handle) end_routine(r);
}

void Behaviour::stop_all_routines() {
    for (auto& r : S().routines)
        if (r.owner == this && r.handle) end_routine(r);
}

int Behaviour::running_routines() const {
    int n = 0;
    for (auto& r : S().routines)
        if (r.owner == this && r.handle && !r.cancelled) ++n;
    // A cancelled routine that is still on the call stack no longer counts.
    return n;
}

void Behaviour::schedule_invoke(std::string_view name, void (Behaviour::*fn)(), float delay) {
    auto& s = S();
    if (!object().active_in_hierarchy()) return;
    InvokeRecord rec;
    rec.owner = this;
    rec.fn = fn;
    // A delay of 0.5 adds 50000 units, which is 50 ticks at scale 1 and 25 at scale 2. A negative
    // delay counts as zero; a zero delay set in an update runs later in the same tick, since
    // delayed calls come after updates.
    rec.due = s.clock + Time::to_units(delay < 0 ? 0 : delay);
    size_t n = std::min(name.size(), sizeof(rec.name) - 1);
    std::memcpy(rec.name, name.data(), n);
    rec.name[n] = 0;
    s.invokes.push_back(rec);
}

void Behaviour::cancel_invoke(std::string_view name) {
    auto& s = S();
    for (auto& r : s.invokes)
        if (!r.dead && r.owner == this && name == r.name) {
            // Marked only, since the cancel may come from a delayed call while tick() walks the
            // list.
            r.dead = true;
            s.invokes_dirty = true;
        }
}

void Behaviour::cancel_all_invokes() {
    auto& s = S();
    for (auto& r : s.invokes)
        if (!r.dead && r.owner == this) {
            r.dead = true;
            s.invokes_dirty = true;
        }
}

bool Behaviour::is_invoking(std::string_view name) const {
    for (auto& r : S().invokes)
        if (!r.dead && r.owner == this && name == r.name) return true;
    return false;
}

// ---------------------------------------------------------------- routine frames and awaiters

namespace {

// Coroutine frames are recycled by size class, so warm routines cost no heap allocation.
struct FramePool {
    static constexpr size_t kClass = 64;
    std::vector<std::vector<void*>> free_lists;
    void* get(size_t size) {
        // Rounds up to whole blocks of 64 bytes: a frame of 200 bytes gives class 4 and gets 256
        // bytes, which any later frame of 193 to 256 bytes can reuse.
        size_t c = (size + kClass - 1) / kClass;
        if (c < free_lists.size() && !free_lists[c].empty()) {
            void* p = free_lists[c].back();
            free_lists[c].pop_back();
            return p;
        }
        return ::operator new(c * kClass);
    }
    void put(void* p, size_t size) {
        size_t c = (size + kClass - 1) / kClass;
        // Lists grow here only, which is why get() must check the class against their number
        // first. Memory put back is kept for reuse and not returned to the heap.
        if (c >= free_lists.size()) free_lists.resize(c + 1);
        free_lists[c].push_back(p);
    }
};

FramePool& frames() {
    // Not deleted, so frames released during program exit still have a pool to go back to.
    static FramePool* pool = new FramePool();
    return *pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return frames().get(size); }
// The size must be the one given to operator new, as it alone decides which list the frame returns
// to.
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { frames().put(p, size); }

void Routine::promise_type::unhandled_exception() {
    // Exceptions are not used for control flow; one escaping a routine is a bug worth stopping on,
    // except a stored-settings failure, which the frame loop reports and exits on.
    throw;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        // Ownership of the frame moves over and the source is emptied; otherwise both destructors
        // would destroy the same frame.
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

void WaitSeconds::await_suspend(Routine::handle_type h) const noexcept {
    auto& p = h.promise();
    p.wait_frame = false;
    // Waiting 0.02 s adds 2000 units: two ticks at scale 1, one at scale 2. A wait of 0 is due at
    // once, but tick() resumes a routine at most once per tick, so it goes on in the next.
    p.wake_at = S().clock + Time::to_units(seconds < 0 ? 0 : seconds);
}

// Makes tick() skip the clock test, so such a routine goes on even at time scale 0.
void NextFrame::await_suspend(Routine::handle_type h) const noexcept { h.promise().wait_frame = true; }

// ---------------------------------------------------------------- engine

uint64_t Engine::next_creation_order() { return ++S().creation_counter; }

void Engine::on_behaviour_enabled(Behaviour* b) {
    b->live_ = true;
    // Start and update steps need an earlier enable tick: a behaviour enabled in tick 5 gets its
    // first ones in tick 6. Enabling it again later sets this anew and skips the updates of that
    // tick.
    b->enabled_tick_ = S().tick;
    b->on_enable();
}

void Engine::register_scene(std::string name, SceneBuilder builder) { S().scenes[std::move(name)] = std::move(builder); }

bool Engine::has_scene(std::string_view name) { return S().scenes.find(name) != S().scenes.end(); }

bool Engine::load_scene(std::string_view name) {
    if (!has_scene(name)) {
        Log::error("Scene \"" + std::string(name) + "\" is not in the game; staying in \"" + S().current_scene + "\"");
        return false;
    }
    // Only noted here; the scene opens at the end of the tick. A second request before then
    // replaces the first.
    S().requested_scene = std::string(name);
    return true;
}

std::shared_ptr<AsyncOperation> Engine::load_scene_async(std::string_view name) {
    if (!has_scene(name)) {
        Log::error("Scene \"" + std::string(name) + "\" is not in the game; staying in \"" + S().current_scene + "\"");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene = std::string(name);
    // Scenes are built in one go, so there is no real progress to report: it stays at 0.9 until
    // tick() has built the scene and sets 1.
    op->progress = 0.9f;
    // There is room for one operation, so a newer one takes the place of one still waiting.
    S().async_op = op;
    return op;
}

const std::string& Engine::current_scene() { return S().current_scene; }

namespace {

void destroy_now(Object* o) { Engine::destroy_immediately(o); }

void activate_built_roots(size_t first_root) {
    auto& s = S();
    // Roots may be added while activating (creation steps that create objects); index loop.
    for (size_t i = first_root; i < s.roots.size(); ++i) {
        Object* r = s.roots[i];
        // A root created by another's creation step is active already and is passed over. For the
        // rest, setting the flag to its present value just triggers the activation held back
        // during the build.
        if (!r->active_in_hierarchy()) r->set_active(r->active_self());
    }
}

bool build_scene(std::string_view name) {
    auto& s = S();
    auto it = s.scenes.find(name);
    if (it == s.scenes.end()) return false;
    if (s.systems.before_scene_change) s.systems.before_scene_change();
    // A copy, because each destruction removes its root from the list being read.
    std::vector<Object*> old = s.roots;
    for (Object* r : old)
        if (!r->survives_scene_change()) destroy_now(r);
    // Set after the old objects are gone, so their disable and destroy steps still see the old
    // scene's name.
    s.current_scene = std::string(name);
    // Surviving roots stand before this index and have been activated already; activation starts
    // with the new ones.
    size_t first = s.roots.size();
    s.building = true;
    try {
        it->second();
    } catch (...) {
        // Left set, the flag would keep every object created afterwards from being activated.
        s.building = false;
        throw;
    }
    s.building = false;
    activate_built_roots(first);
    if (s.systems.after_scene_change) s.systems.after_scene_change();
    return true;
}

// Erases dead entries and restores the update order. It moves list entries, so it must not run
// while tick() is walking the lists; tick() calls it after its phases.
void compact() {
    auto& s = S();
    if (s.behaviours_dirty) {
        // Must come before the sort, whose comparison reads through each pointer and cannot meet a
        // null.
        s.behaviours.erase(std::remove(s.behaviours.begin(), s.behaviours.end(), nullptr), s.behaviours.end());
        s.behaviours_dirty = false;
    }
    if (s.behaviours_unsorted) {
        // Behaviours on one object have equal creation orders; the stable sort keeps them in the
        // order they were attached.
        std::stable_sort(s.behaviours.begin(), s.behaviours.end(), [](const Behaviour* a, const Behaviour* b) {
            return a->object().creation_order() < b->object().creation_order();
        });
        s.behaviours_unsorted = false;
    }
    if (s.routines_dirty) {
        s.routines.erase(std::remove_if(s.routines.begin(), s.routines.end(), [](const RoutineRecord& r) { return !r.handle; }),
                         s.routines.end());
        s.routines_dirty = false;
    }
    if (s.invokes_dirty) {
        s.invokes.erase(std::remove_if(s.invokes.begin(), s.invokes.end(), [](const InvokeRecord& r) { return r.dead; }),
                        s.invokes.end());
        s.invokes_dirty = false;
    }
}

}  // namespace

bool Engine::open_scene_now(std::string_view name) {
    if (!has_scene(name)) {
        Log::error("Scene \"" + std::string(name) + "\" is not in the game");
        return false;
    }
    if (S().ticking) {
        // Within a tick the caller itself is among the objects a rebuild would free.
        Log::error("Scene \"" + std::string(name) + "\" was opened at once during a tick; it opens at the tick's end");
        return load_scene(name);
    }
    build_scene(name);
    compact();
    return true;
}

Object* Engine::create(std::string name, Object* parent) {
    // A child of a template becomes a template as well, so a live object cannot arise inside one.
    auto* o = new Object(std::move(name), parent ? parent->is_template() : false);
    auto& s = S();
    o->parent_ = parent;
    if (parent)
        parent->children_.push_back(o);
    else
        (o->is_template_ ? s.templates : s.roots).push_back(o);
    // Outside a build the object is active on return, so components attached afterwards are
    // created and enabled at once by attach().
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

// Copies the objects with their flags and local transforms, parents before children, and notes
// each pair in the map. Components are left to instantiate.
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
    // Keeps the copies hidden while components are attached, so no creation step sees a
    // half-copied tree or references still pointing at the original.
    s.building = true;
    Object* copy = clone_tree(original, parent, map, order);
    // Components are copied after the whole tree exists, so remaps can find every object.
    for (auto& [from, to] : map.pairs)
        for (auto& c : from->components()) to->attach(c->clone());
    for (auto& [from, to] : map.pairs)
        for (auto& c : to->components()) c->remap(map);
    // The position and rotation given are in world space, so they are set once the copy hangs
    // under its parent. They replace those copied from the original; the scale stays.
    copy->set_position(position);
    copy->set_rotation(rotation_deg);
    s.building = was_building;
    // Inside a scene build the activation is left to the build itself.
    if (!s.building) copy->refresh_active_in_hierarchy(parent ? parent->active_in_hierarchy() : true);
    return copy;
}

void Engine::destroy_immediately(Object* o) {
    auto& s = S();
    // Disable steps first (while the hierarchy is intact), then destroy steps, then free.
    o->pending_destroy_ = true;
    // The destroy mark set above also keeps the object hidden if a disable step tries to show it
    // again.
    o->refresh_active_in_hierarchy(false);
    std::vector<Object*> stack{o};
    std::vector<Behaviour*> bs;
    // The whole subtree's behaviours are gathered first, so every destroy step runs while all
    // these objects still exist.
    while (!stack.empty()) {
        Object* cur = stack.back();
        stack.pop_back();
        for (auto& c : cur->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b);
        for (Object* ch : cur->children_) stack.push_back(ch);
    }
    // Like every other step, the destroy step is only for behaviours that were created: a
    // template or an object never shown has nothing to take down.
    for (Behaviour* b : bs)
        if (b->awakened_) b->on_destroy();
    // Unlinked from its list before the delete, or the parent would keep a dangling pointer and
    // delete it again. The children go with the object's own destructor.
    auto& list = o->parent_ ? o->parent_->children_ : (o->is_template_ ? s.templates : s.roots);
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
    delete o;
}

// Queues the object for the end of a tick; until then it stays in place and usable. Null and
// repeated calls do nothing, because the mark shows it is queued already.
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
        // Pushed in reverse, so that objects are popped in hierarchy order and the first match
        // from the top wins.
        std::vector<Object*> stack(s.roots.rbegin(), s.roots.rend());
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            if (o->name == first) {
                if (slash == std::string_view::npos) return o;
                // When the rest of the path fails under this object, the search goes on to later
                // ones with the same name.
                if (Object* f = o->find(rest.substr(slash + 1))) return f;
            }
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
        }
        return nullptr;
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

// Searches top-level templates only, not the objects inside them.
Object* Engine::find_template(std::string_view name) {
    for (Object* t : S().templates)
        if (t->name == name) return t;
    return nullptr;
}

void Engine::tick(const InputEvents& input) {
    auto& s = S();
    // Clears the flag on leaving by an exception too; otherwise open_scene_now would go on
    // postponing scenes.
    struct Ticking {
        bool& flag;
        explicit Ticking(bool& f) : flag(f) { flag = true; }
        ~Ticking() { flag = false; }
    } ticking(s.ticking);
    ++s.tick;
    // The length was fixed by the last set_time_scale, so a scale changed during this tick moves
    // the clock from the next tick on.
    s.clock += s.tick_units;
    Input::begin_tick(input);
    if (input.quit) request_quit(0);

    if (s.systems.ui_events) s.systems.ui_events();

    // Start steps still due (behaviours enabled in an earlier tick).
    for (size_t i = 0; i < s.behaviours.size(); ++i) {
        Behaviour* b = s.behaviours[i];
        // Behaviours added during the walk are reached by it as well, but their enable tick is the
        // current one, so they wait. The started flag is not cleared on disabling, so the step
        // runs once in a lifetime.
        if (b && b->live_ && !b->started_ && b->enabled_tick_ < s.tick) {
            b->started_ = true;
            b->start();
        }
    }
    // Updates run at time scale 0 too; only game time stands still.
    for (size_t i = 0; i < s.behaviours.size(); ++i) {
        Behaviour* b = s.behaviours[i];
        // The list is indexed afresh each round, since an update may add behaviours and move the
        // list, or null the entry of a destroyed one.
        if (b && b->live_ && b->started_ && b->enabled_tick_ < s.tick) b->update();
    }
    // Delayed calls due. Calls scheduled during this phase wait for a later tick.
    for (size_t i = 0, n = s.invokes.size(); i < n; ++i) {
        InvokeRecord& r = s.invokes[i];
        if (r.dead || r.due > s.clock) continue;
        // Marked before the call, so the called function can schedule itself again under the same
        // name and is_invoking does not report the call in progress.
        r.dead = true;
        s.invokes_dirty = true;
        Behaviour* owner = r.owner;
        // Owner and function are copied out because the call may schedule others and so move the
        // list under r.
        auto fn = r.fn;
        (owner->*fn)();
    }
    // Routines due, each at most once per tick.
    for (size_t i = 0, n = s.routines.size(); i < n; ++i) {
        RoutineRecord& r = s.routines[i];
        // Records of ended routines stay until compact() and are stepped over here.
        if (!r.handle || r.cancelled) continue;
        auto& p = r.handle.promise();
        // Skips routines that were started, and so already run once, earlier in this tick.
        if (p.resumed_tick == s.tick) continue;
        if (!p.wait_frame && p.wake_at > s.clock) continue;
        r.running = true;
        p.resumed_tick = s.tick;
        auto h = r.handle;  // the run may start routines and so move the list under r
        h.resume();
        // The index still names the same record: during these phases records are only added at the
        // end, and compaction comes later.
        settle_after_resume(s.routines[i]);
    }
    if (s.systems.tweens) s.systems.tweens();
    if (s.systems.animations) s.systems.animations();

    // Destruction at the end of the tick.
    while (!s.pending_destroy.empty()) {
        // Destroy steps may queue more objects; these land in the emptied list and are handled by
        // another round in the same tick. The swap also lets both lists keep their memory.
        s.destroy_batch.swap(s.pending_destroy);
        for (const Handle<Object>& h : s.destroy_batch)
            if (Object* o = h.get()) destroy_now(o);
        s.destroy_batch.clear();
    }
    // Destruction has just left null and dead entries, and they are cleared before a scene change
    // adds new ones.
    compact();

    if (!s.requested_scene.empty()) {
        std::string name;
        // Empties the request before the build, so one made by the new scene's own steps is kept
        // for the next tick.
        name.swap(s.requested_scene);
        // A direct request wins over an asynchronous one, which is dropped without being marked
        // done.
        s.async_op.reset();
        build_scene(name);
        compact();
    } else if (s.async_op && s.async_op->allow_scene_activation) {
        auto op = s.async_op;
        // Released before the build, so that an operation the new scene starts is not thrown away;
        // the local copy keeps this one alive to be marked done.
        s.async_op.reset();
        build_scene(op->scene);
        op->progress = 1;
        op->is_done = true;
        compact();
    }
}

void Engine::request_quit(int code) {
    S().quit = true;
    S().exit_code = code;
}
bool Engine::quit_requested() { return S().quit; }
int Engine::exit_code() { return S().exit_code; }

Engine::Systems& Engine::systems() { return S().systems; }

// Returns the engine to an empty state at tick 0. The handle slots and their generations are kept
// on purpose of the lookup: handles from before the reset then go on failing instead of matching
// new objects.
void Engine::reset() {
    auto& s = S();
    // A copy, as destroy_now removes each root from the original list.
    std::vector<Object*> roots = s.roots;
    for (Object* r : roots) destroy_now(r);
    std::vector<Object*> templates = s.templates;
    for (Object* t : templates) destroy_now(t);
    // Destroying the objects has already ended the routines of their behaviours; this frees frames
    // still held before the records go.
    for (auto& r : s.routines)
        if (r.handle) r.handle.destroy();
    s.routines.clear();
    s.invokes.clear();
    s.pending_destroy.clear();
    s.behaviours.clear();
    s.behaviours_unsorted = false;
    s.scenes.clear();
    s.current_scene.clear();
    s.requested_scene.clear();
    s.async_op.reset();
    s.tick = 0;
    s.clock = 0;
    // Goes through the setter so that the tick length is reset together with the scale.
    Time::set_time_scale(1);
    s.quit = false;
    s.exit_code = 0;
    s.systems = Systems{};
    Input::reset();
}

}  // namespace lw
