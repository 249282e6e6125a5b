// Behaviours with their routines and delayed calls: enabling, starting and stopping routines,
// scheduling and cancelling calls, the recycled routine frames, and the tick's step that runs
// what is due.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/engine_state.h"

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

Behaviour::~Behaviour() { Bookkeeping::unlist(this); }

// The class did not override update, and never will for this behaviour.
void Behaviour::update() { Bookkeeping::set_quiet(this); }

void Bookkeeping::list(Behaviour* b) {
    auto& s = S();
    b->list_index_ = static_cast<uint32_t>(s.behaviours.size());
    s.behaviours.push_back(b);
    if (s.start_bits.size() * 64 < s.behaviours.size()) {
        s.start_bits.push_back(0);
        s.update_bits.push_back(0);
    }
    refresh_bits(b);
}

void Bookkeeping::unlist(Behaviour* b) {
    auto& s = S();
    // Owner first: freeing a frame runs its locals' destructors, which may add records.
    for (uint32_t i = b->first_routine_; i != kNoRecord; i = s.routines[i].next_of_owner) {
        s.routines[i].owner = nullptr;
        if (s.routines[i].handle) end_routine(s.routines[i]);
    }
    for (uint32_t i = b->first_invoke_; i != kNoRecord; i = s.invokes[i].next_of_owner) {
        s.invokes[i].dead = true;
        s.invokes[i].owner = nullptr;
        s.invokes_dirty = true;
    }
    b->first_routine_ = b->last_routine_ = b->first_invoke_ = b->last_invoke_ = kNoRecord;
    if (b->list_index_ != kNoRecord) {
        set_live(b, false);
        s.behaviours[b->list_index_] = nullptr;
        b->list_index_ = kNoRecord;
        s.behaviours_dirty = true;
    }
}

void Bookkeeping::reindex_behaviours() {
    auto& s = S();
    const size_t words = (s.behaviours.size() + 63) / 64;
    s.start_bits.assign(words, 0);
    s.update_bits.assign(words, 0);
    for (size_t i = 0; i < s.behaviours.size(); ++i) {
        s.behaviours[i]->list_index_ = static_cast<uint32_t>(i);
        refresh_bits(s.behaviours[i]);
    }
}

namespace {

// Threads record index i onto the end of its owner's chain.
template <class Record>
void chain(std::vector<Record>& records, uint32_t& first, uint32_t& last, uint32_t i) {
    records[i].next_of_owner = kNoRecord;
    if (last == kNoRecord)
        first = i;
    else
        records[last].next_of_owner = i;
    last = i;
}

}  // namespace

// Every owner that has records, ended ones included, has its chain cleared before the ended
// ones go, so no chain keeps an index that now belongs to someone else.
void Bookkeeping::compact_routines() {
    auto& s = S();
    for (auto& r : s.routines)
        if (r.owner) r.owner->first_routine_ = r.owner->last_routine_ = kNoRecord;
    s.routines.erase(std::remove_if(s.routines.begin(), s.routines.end(), [](const RoutineRecord& r) { return !r.handle; }),
                     s.routines.end());
    for (uint32_t i = 0; i < s.routines.size(); ++i)
        if (Behaviour* b = s.routines[i].owner) chain(s.routines, b->first_routine_, b->last_routine_, i);
}

void Bookkeeping::compact_invokes() {
    auto& s = S();
    for (auto& r : s.invokes)
        if (r.owner) r.owner->first_invoke_ = r.owner->last_invoke_ = kNoRecord;
    s.invokes.erase(std::remove_if(s.invokes.begin(), s.invokes.end(), [](const InvokeRecord& r) { return r.dead; }),
                    s.invokes.end());
    for (uint32_t i = 0; i < s.invokes.size(); ++i)
        if (Behaviour* b = s.invokes[i].owner) chain(s.invokes, b->first_invoke_, b->last_invoke_, i);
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
        Bookkeeping::set_live(this, false);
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
    s.routines.push_back({h, this, id, kNoRecord, true, false});
    size_t index = s.routines.size() - 1;
    chain(s.routines, first_routine_, last_routine_, static_cast<uint32_t>(index));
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
    auto& s = S();
    for (uint32_t i = first_routine_; i != kNoRecord; i = s.routines[i].next_of_owner)
        if (RoutineRecord& r = s.routines[i]; r.id == id && r.handle) end_routine(r);
}

void Behaviour::stop_all_routines() {
    auto& s = S();
    for (uint32_t i = first_routine_; i != kNoRecord; i = s.routines[i].next_of_owner)
        if (RoutineRecord& r = s.routines[i]; r.handle) end_routine(r);
}

int Behaviour::running_routines() const {
    auto& s = S();
    int n = 0;
    for (uint32_t i = first_routine_; i != kNoRecord; i = s.routines[i].next_of_owner)
        if (const RoutineRecord& r = s.routines[i]; r.handle && !r.cancelled) ++n;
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
    chain(s.invokes, first_invoke_, last_invoke_, static_cast<uint32_t>(s.invokes.size() - 1));
}

void Behaviour::cancel_invoke(std::string_view name) {
    auto& s = S();
    for (uint32_t i = first_invoke_; i != kNoRecord; i = s.invokes[i].next_of_owner)
        if (InvokeRecord& r = s.invokes[i]; !r.dead && name == r.name) {
            r.dead = true;
            s.invokes_dirty = true;
        }
}

void Behaviour::cancel_all_invokes() {
    auto& s = S();
    for (uint32_t i = first_invoke_; i != kNoRecord; i = s.invokes[i].next_of_owner)
        if (InvokeRecord& r = s.invokes[i]; !r.dead) {
            r.dead = true;
            s.invokes_dirty = true;
        }
}

bool Behaviour::is_invoking(std::string_view name) const {
    auto& s = S();
    for (uint32_t i = first_invoke_; i != kNoRecord; i = s.invokes[i].next_of_owner)
        if (const InvokeRecord& r = s.invokes[i]; !r.dead && name == r.name) return true;
    return false;
}

namespace {

// Coroutine frames are recycled by size class, so warm routines cost no heap allocation. A class
// that runs dry gets a block of frames at once, as many as it has made so far (64 at least): a
// crowd that reaches a new peak of waiting routines (every monster flashing from the same volley)
// then costs one allocation, not one per routine, and the peak has to double before it costs
// another.
struct FramePool {
    static constexpr size_t kClass = 64;
    static constexpr size_t kBlock = 64;
    struct SizeClass {
        std::vector<void*> free;
        size_t made = 0;
    };
    std::vector<SizeClass> classes;
    SizeClass& of(size_t size) {
        const size_t c = (size + kClass - 1) / kClass;
        if (c >= classes.size()) classes.resize(c + 1);
        return classes[c];
    }
    void* get(size_t size) {
        const size_t c = (size + kClass - 1) / kClass;
        SizeClass& sc = of(size);
        if (sc.free.empty()) {
            const size_t block = std::max(kBlock, sc.made);
            sc.free.reserve(sc.made + block);
            auto* mem = static_cast<char*>(::operator new(block * c * kClass));
            for (size_t i = block; i-- > 0;) sc.free.push_back(mem + i * c * kClass);
            sc.made += block;
        }
        void* p = sc.free.back();
        sc.free.pop_back();
        return p;
    }
    void put(void* p, size_t size) { of(size).free.push_back(p); }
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
    Bookkeeping::set_live(b, true);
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
