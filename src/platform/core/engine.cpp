// The frame loop: one tick in the order engine.h gives, and the reset that tests start from.
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/engine_state.h"

namespace lw {

using namespace engine_detail;

// The first number given is 1. Engine::reset leaves the counter alone, so numbers keep rising
// across resets.
uint64_t Engine::next_creation_order() { return ++S().creation_counter; }

void engine_detail::compact() {
    auto& s = S();
    if (s.behaviours_dirty || s.behaviours_unsorted) {
        // Null entries go before the sort, whose comparison dereferences both of its arguments.
        if (s.behaviours_dirty)
            s.behaviours.erase(std::remove(s.behaviours.begin(), s.behaviours.end(), nullptr), s.behaviours.end());
        // Behaviours on one object share its creation order; the stable sort keeps them in the
        // order they were listed.
        if (s.behaviours_unsorted)
            std::stable_sort(s.behaviours.begin(), s.behaviours.end(), [](const Behaviour* a, const Behaviour* b) {
                return a->object().creation_order() < b->object().creation_order();
            });
        s.behaviours_dirty = s.behaviours_unsorted = false;
        // The start and update bits are addressed by list position, so they are stale once entries
        // have moved.
        Bookkeeping::reindex_behaviours();
    }
    if (s.routines_dirty) {
        s.routines_dirty = false;
        Bookkeeping::compact_routines();
    }
    if (s.invokes_dirty) {
        s.invokes_dirty = false;
        Bookkeeping::compact_invokes();
    }
}

void Engine::tick(const InputEvents& input) {
    auto& s = S();
    // Clears the flag on every way out of the tick, an exception from a behaviour included.
    struct Ticking {
        bool& flag;
        explicit Ticking(bool& f) : flag(f) { flag = true; }
        ~Ticking() { flag = false; }
    } ticking(s.ticking);
    ++s.tick;
    s.clock += s.tick_units;
    Input::begin_tick(input);
    if (input.quit) request_quit(0);

    if (s.systems.ui_events) s.systems.ui_events();

    // Start steps still due (behaviours enabled in an earlier tick).
    const uint64_t now = s.tick;
    // A behaviour with enable tick 7 fails the test in tick 7 and starts in tick 8. It is marked
    // started before start() runs, so its start bit is already gone if that call throws or changes
    // the lists.
    Bookkeeping::for_each_in(s.start_bits, [now](Behaviour* b) {
        if (!b->started_ && b->enabled_tick_ < now) {
            Bookkeeping::set_started(b);
            b->start();
        }
    });
    // Updates run at time scale 0 too; only game time stands still.
    Bookkeeping::for_each_in(s.update_bits, [now](Behaviour* b) {
        // The update set also holds live behaviours that have not started, hence the test. One
        // started by the walk above gets its first update in this same tick.
        if (b->started_ && b->enabled_tick_ < now) b->update();
    });
    run_due_invokes();
    run_due_routines();
    if (s.systems.tweens) s.systems.tweens();
    if (s.systems.animations) s.systems.animations();

    // Destruction at the end of the tick.
    while (!s.pending_destroy.empty()) {
        // Destroying may queue further objects: they land in the emptied pending list, not in the
        // batch being walked, and the outer loop takes them in this tick too.
        s.destroy_batch.swap(s.pending_destroy);
        for (const Handle<Object>& h : s.destroy_batch)
            if (Object* o = h.get()) Engine::destroy_immediately(o);
        s.destroy_batch.clear();
    }
    compact();

    if (!s.requested_scene.empty()) {
        std::string name;
        // Taking the name out first leaves room for a request made while the scene is being built;
        // that one waits for the next tick's end.
        name.swap(s.requested_scene);
        // A direct request wins over a background load, which is dropped without being marked
        // done.
        s.async_op.reset();
        build_scene(name);
        compact();
    } else if (s.async_op && s.async_op->allow_scene_activation) {
        // This copy keeps the operation alive once the shared slot is emptied, and the slot is
        // then free for a load begun during the build. Holders see is_done only after the scene
        // has been built.
        auto op = s.async_op;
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

void Engine::reset() {
    auto& s = S();
    // The lists are emptied first, so each object leaves no list behind it to search.
    std::vector<Object*> roots, templates;
    roots.swap(s.roots);
    templates.swap(s.templates);
    for (Object* r : roots) destroy_immediately(r);
    for (Object* t : templates) destroy_immediately(t);
    for (auto& r : s.routines)
        if (r.handle) r.handle.destroy();
    s.routines.clear();
    s.invokes.clear();
    s.pending_destroy.clear();
    s.behaviours.clear();
    s.start_bits.clear();
    s.update_bits.clear();
    s.behaviours_dirty = s.behaviours_unsorted = false;
    s.routines_dirty = s.invokes_dirty = false;
    s.scenes.clear();
    s.current_scene.clear();
    s.requested_scene.clear();
    s.async_op.reset();
    s.tick = 0;
    s.clock = 0;
    Time::set_time_scale(1);
    s.quit = false;
    s.exit_code = 0;
    // The hooks go as well, so the systems must register again; tick skips a hook that is empty.
    s.systems = Systems{};
    Input::reset();
}

}  // namespace lw
