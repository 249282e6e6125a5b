#pragma once
// Behaviours: components with lifecycle steps, routines and delayed calls by name.
#include <string_view>

#include "platform/object.h"
#include "platform/routine.h"

namespace lw {

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}
    ~Behaviour() override;

    // Lifecycle steps, called by the engine (see engine.h for their order).
    virtual void awake() {}       // creation: once, the first time the object is active
    virtual void on_enable() {}   // each time it becomes active and enabled
    virtual void start() {}       // once, before its first update
    virtual void update() {}      // every tick while active and enabled
    virtual void on_disable() {}  // each time it stops being active and enabled
    virtual void on_destroy() {}
    // Animation events and other named calls.
    virtual void on_message(std::string_view) {}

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

private:
    void schedule_invoke(std::string_view name, void (Behaviour::*fn)(), float delay);
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool live_ = false;              // on_enable ran and on_disable has not
    uint64_t enabled_tick_ = 0;      // the tick in which it was enabled: no update in that tick
    friend class Engine;
    friend class Object;
};

}  // namespace lw
