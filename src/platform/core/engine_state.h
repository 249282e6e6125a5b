#pragma once
// The engine's own bookkeeping, shared by its files (time, objects, behaviours, scenes, the frame
// loop). Nothing outside src/platform/ includes it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace lw::engine_detail {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

// Routine and delayed-call records sit in one list each, in the order they were started, which is
// the order they run in; each behaviour also threads its own records into a chain of indices, so
// stopping, cancelling and destroying touch only that behaviour's records. Indices stay valid
// until compaction, which rebuilds the chains.
constexpr uint32_t kNoRecord = Behaviour::kNoRecord;

struct RoutineRecord {
    Routine::handle_type handle = nullptr;
    Behaviour* owner = nullptr;
    RoutineId id = 0;
    uint32_t next_of_owner = kNoRecord;
    bool running = false;
    bool cancelled = false;
};

struct InvokeRecord {
    Behaviour* owner = nullptr;
    void (Behaviour::*fn)() = nullptr;
    int64_t due = 0;
    uint32_t next_of_owner = kNoRecord;
    char name[40] = {};
    bool dead = false;
};

struct State {
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> free_slots;
    std::vector<Object*> roots;
    std::vector<Object*> templates;
    std::vector<Behaviour*> behaviours;  // creation order; nullptr once destroyed
    // One bit per entry of behaviours for each of the tick's walks, so they skip a word at a
    // time what they have nothing to do for: the start walk sees live behaviours not yet
    // started, the update walk live ones whose update is not the empty default (a crowd of
    // pooled effects that only wait for their clip's end costs it nothing).
    std::vector<uint64_t> start_bits;
    std::vector<uint64_t> update_bits;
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
    bool building = false;
    bool ticking = false;
    uint64_t creation_counter = 0;
    uint64_t tick = 0;
    int64_t clock = 0;
    float time_scale = 1;
    int64_t tick_units = Time::kUnitsPerSecond / 100;
    bool quit = false;
    int exit_code = 0;
    Engine::Systems systems;
};

// One instance for the whole engine, never destroyed: objects may outlive static teardown.
inline State& S() {
    static State* s = new State();
    return *s;
}

// The per-behaviour side of the lists above (behaviours.cpp).
struct Bookkeeping {
    // Keeps a behaviour's live flag and its bits in the walks' sets together.
    static void set_live(Behaviour* b, bool live) {
        b->live_ = live;
        refresh_bits(b);
    }
    static void set_started(Behaviour* b) {
        b->started_ = true;
        refresh_bits(b);
    }
    // Its update is the empty default: the update walk leaves it out from now on.
    static void set_quiet(Behaviour* b) {
        b->quiet_ = true;
        refresh_bits(b);
    }
    static void refresh_bits(Behaviour* b) {
        const uint32_t i = b->list_index_;
        if (i == kNoRecord) return;
        auto& s = S();
        const uint64_t bit = uint64_t{1} << (i % 64);
        const auto put = [&](std::vector<uint64_t>& bits, bool on) {
            if (on)
                bits[i / 64] |= bit;
            else
                bits[i / 64] &= ~bit;
        };
        put(s.start_bits, b->live_ && !b->started_);
        put(s.update_bits, b->live_ && !b->quiet_);
    }
    // Puts a behaviour at the end of the behaviour list.
    static void list(Behaviour* b);
    // Takes a behaviour that is going away out of every list, touching only its own records.
    static void unlist(Behaviour* b);
    // After compaction moved behaviours: their places and live bits again, in one pass.
    static void reindex_behaviours();
    // Drop the ended records and thread the chains anew, in one pass each.
    static void compact_routines();
    static void compact_invokes();
    // Calls f(b) for each behaviour of the set, in list order. Entries that join the set
    // meanwhile in a word already read are left for the next tick, as their enable tick bars
    // them from this one anyway; f checks what it needs of the others.
    template <class F>
    static void for_each_in(const std::vector<uint64_t>& set, F&& f) {
        auto& s = S();
        for (size_t w = 0; w < set.size(); ++w)
            for (uint64_t bits = set[w]; bits; bits &= bits - 1) {
                Behaviour* b = s.behaviours[w * 64 + static_cast<size_t>(__builtin_ctzll(bits))];
                if (b && b->live_) f(b);
            }
    }
};

// Drops the records that were ended during the tick and puts the behaviours back in creation order.
void compact();
// Replaces the current scene by the named one; false for an unknown name.
bool build_scene(std::string_view name);
// The tick's delayed calls and routines that are due, in that order.
void run_due_invokes();
void run_due_routines();

}  // namespace lw::engine_detail
