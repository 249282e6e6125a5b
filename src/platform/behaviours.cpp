// Behaviours with their routines and delayed calls: enabling, starting and stopping routines,
// scheduling and cancelling calls, the recycled routine frames, and the tick's step that runs
// what is due.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/engine_state.h"

namespace lw {

using namespace engine_detail;

namespace {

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
            r.owner = nullptr;
        }
    cancel_all_invokes();
    for (auto& b : s.behaviours)
        if (b == this) {
            b = nullptr;
            s.behaviours_dirty = true;
        }
}

void Behaviour::set_enabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    Object& o = object();
    if (!o.active_in_hierarchy()) return;
    if (e) {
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
    s.routines.push_back({h, this, id, true, false});
    size_t index = s.routines.size() - 1;
    h.promise().resumed_tick = s.tick;
    h.resume();
    // The run may have started routines (the list grew: look the record up again by index) or
    // opened a scene (the list was compacted: look it up by id).
    RoutineRecord* rec = index < s.routines.size() && s.routines[index].id == id ? &s.routines[index] : nullptr;
    for (size_t i = 0; !rec && i < s.routines.size(); ++i)
        if (s.routines[i].id == id) rec = &s.routines[i];
    return rec && settle_after_resume(*rec) ? id : 0;
}

void Behaviour::stop_routine(RoutineId id) {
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
    return n;
}

void Behaviour::schedule_invoke(std::string_view name, void (Behaviour::*fn)(), float delay) {
    auto& s = S();
    if (!object().active_in_hierarchy()) return;
    InvokeRecord rec;
    rec.owner = this;
    rec.fn = fn;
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

namespace {

// Coroutine frames are recycled by size class, so warm routines cost no heap allocation.
struct FramePool {
    static constexpr size_t kClass = 64;
    std::vector<std::vector<void*>> free_lists;
    void* get(size_t size) {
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
        if (c >= free_lists.size()) free_lists.resize(c + 1);
        free_lists[c].push_back(p);
    }
};

FramePool& frames() {
    static FramePool* pool = new FramePool();
    return *pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return frames().get(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { frames().put(p, size); }

void Routine::promise_type::unhandled_exception() {
    // Exceptions are not used for control flow; one escaping a routine is a bug worth stopping on,
    // except a stored-settings failure, which the frame loop reports and exits on.
    throw;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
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
    p.wake_at = S().clock + Time::to_units(seconds < 0 ? 0 : seconds);
}

void NextFrame::await_suspend(Routine::handle_type h) const noexcept { h.promise().wait_frame = true; }

void Engine::on_behaviour_enabled(Behaviour* b) {
    b->live_ = true;
    b->enabled_tick_ = S().tick;
    b->on_enable();
}

void engine_detail::run_due_invokes() {
    auto& s = S();
    // Calls scheduled during this phase wait for a later tick.
    for (size_t i = 0, n = s.invokes.size(); i < n; ++i) {
        InvokeRecord& r = s.invokes[i];
        if (r.dead || r.due > s.clock) continue;
        r.dead = true;
        s.invokes_dirty = true;
        Behaviour* owner = r.owner;
        auto fn = r.fn;
        (owner->*fn)();
    }
}

void engine_detail::run_due_routines() {
    auto& s = S();
    // Each at most once per tick.
    for (size_t i = 0, n = s.routines.size(); i < n; ++i) {
        RoutineRecord& r = s.routines[i];
        if (!r.handle || r.cancelled) continue;
        auto& p = r.handle.promise();
        if (p.resumed_tick == s.tick) continue;
        if (!p.wait_frame && p.wake_at > s.clock) continue;
        r.running = true;
        p.resumed_tick = s.tick;
        auto h = r.handle;  // the run may start routines and so move the list under r
        h.resume();
        settle_after_resume(s.routines[i]);
    }
}

}  // namespace lw
