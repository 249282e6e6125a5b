#pragma once
// Behaviours: components with lifecycle steps, routines and delayed calls by name.
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lw {

namespace engine_detail {
struct Bookkeeping;
}

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}
    ~Behaviour() override;

    // Lifecycle steps, called by the engine (see engine.h for their order).
    virtual void awake() {}       // creation: once, the first time the object is active
    virtual void on_enable() {}   // each time it becomes active and enabled
    virtual void start() {}       // once, before its first update
    // Every tick while active and enabled. The default does nothing and tells the engine so,
    // which then stops calling it: an override must not call it.
    virtual void update();
    virtual void on_disable() {}  // each time it stops being active and enabled
    virtual void on_destroy() {}
    // The operation an animation event of this name calls on this behaviour, or nullptr for an
    // event it does not handle. The answer depends on the class alone: an animator asks once
    // for a template's copies with the same components, and calls the answer from then on; the
    // content asks at load and refuses a template whose clips fire an event that no behaviour of
    // the animated object handles.
    using EventHandler = void (Behaviour::*)();
    virtual EventHandler animation_event(std::string_view /*name*/) const { return nullptr; }
    // Named calls sent to the object (Object::send_message); by default the animation event of
    // that name.
    virtual void on_message(std::string_view message) {
        if (EventHandler h = animation_event(message)) (this->*h)();
    }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;

    // Routines: run at once up to the first wait. Returns an id for stop_routine.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();
    int running_routines() const;

    // Delayed calls by name, in game time. They survive stop_all_routines and end when the
    // object is deactivated or destroyed (a pooled object's calls end with the use that made them).
    template <class T>
    void invoke(std::string_view name, void (T::*fn)(), float delay_seconds) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        schedule_invoke(name, static_cast<void (Behaviour::*)()>(fn), delay_seconds);
    }
    void cancel_invoke(std::string_view name);
    void cancel_all_invokes();
    bool is_invoking(std::string_view name) const;

    static constexpr uint32_t kNoRecord = ~uint32_t{0};

protected:
    template <class T>
    static EventHandler handler(void (T::*fn)()) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        return static_cast<EventHandler>(fn);
    }

private:
    void schedule_invoke(std::string_view name, void (Behaviour::*fn)(), float delay);
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool live_ = false;              // on_enable ran and on_disable has not
    bool quiet_ = false;             // its update is the default one, which does nothing
    uint64_t enabled_tick_ = 0;      // the tick in which it was enabled: no update in that tick
    // The engine's bookkeeping (engine_state.h): the place in the behaviour list and the chains of
    // this behaviour's routine and delayed-call records.
    uint32_t list_index_ = kNoRecord;
    uint32_t first_routine_ = kNoRecord, last_routine_ = kNoRecord;
    uint32_t first_invoke_ = kNoRecord, last_invoke_ = kNoRecord;
    friend class Engine;
    friend class Object;
    friend class Animator;
    friend struct engine_detail::Bookkeeping;
};

}  // namespace lw
