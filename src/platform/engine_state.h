#pragma once
// The engine's own bookkeeping, shared by its files (time, objects, behaviours, scenes, the frame
// loop). Nothing outside src/platform/ includes it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace lw::engine_detail {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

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
    int64_t due = 0;
    char name[40] = {};
    bool dead = false;
};

struct State {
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

// Drops the records that were ended during the tick and puts the behaviours back in creation order.
void compact();
// Replaces the current scene by the named one; false for an unknown name.
bool build_scene(std::string_view name);
// The tick's delayed calls and routines that are due, in that order.
void run_due_invokes();
void run_due_routines();

}  // namespace lw::engine_detail
