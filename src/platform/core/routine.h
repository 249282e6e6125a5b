#pragma once
// Waiting routines as C++20 coroutines. A routine belongs to a behaviour; starting it runs it at
// once, within the call, up to its first wait. A wait resumes in the first tick at or after its
// deadline in game time, at most once per tick. Routines end when their object is deactivated or
// destroyed, or on stop_all_routines(). Their frames come from a recycling allocator, so starting a
// routine in a warm battle allocates nothing.
#include "platform/compat/coroutine.h"
#include <cstddef>
#include <cstdint>

namespace lw {

class Behaviour;

class Routine {
public:
    struct promise_type {
        int64_t wake_at = 0;         // game clock units (see Time)
        uint64_t resumed_tick = 0;   // tick of the last resume, for "at most once per tick"
        bool wait_frame = false;     // resume in the next tick whatever the clock says

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception();
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using handle_type = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(handle_type h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    handle_type release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }

private:
    handle_type h_ = nullptr;
};

// co_await wait(seconds): game time, stretched by the time scale, stopped while it is 0.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const noexcept;
    void await_resume() const noexcept {}
};
inline WaitSeconds wait(float seconds) { return {seconds}; }

// co_await next_frame(): resume in the next tick.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const noexcept;
    void await_resume() const noexcept {}
};
inline NextFrame next_frame() { return {}; }

// Identifies a started routine so it can be stopped on its own. 0 is "none".
using RoutineId = uint64_t;

}  // namespace lw
