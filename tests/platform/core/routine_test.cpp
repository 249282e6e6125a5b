// Waiting routines and delayed calls by name, tick by tick: when a wait resumes under each time
// scale, what ends a routine, and how delayed calls follow the game clock.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/call_log.h"
#include "support/engine_fixture.h"

namespace lw::test {
namespace {

using Ticks = std::vector<uint64_t>;

// Counts live routine frames: a local of the routine lives as long as its frame.
struct FrameGuard {
    // Copying is deleted so that one frame counts exactly once: a copy would lower the counter in
    // its destructor without having raised it.
    explicit FrameGuard(int* alive_) : alive(alive_) { ++*alive; }
    ~FrameGuard() { --*alive; }
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
    int* alive;
};

// Records the tick of every resume, forever.
Routine ticker(Ticks* ticks, float seconds, int* alive) {
    FrameGuard guard(alive);
    for (;;) {
        co_await wait(seconds);
        ticks->push_back(Time::frame_count());
    }
}

Routine frame_ticker(Ticks* ticks, int* alive) {
    FrameGuard guard(alive);
    for (;;) {
        co_await next_frame();
        ticks->push_back(Time::frame_count());
    }
}

// Waits `steps` times; `done` is the tick it finished in.
Routine timed(int steps, float seconds, uint64_t* done) {
    // Each wait begins only when the one before has resumed, so any lateness adds up over the
    // steps and shows in the finishing tick.
    for (int i = 0; i < steps; ++i) co_await wait(seconds);
    *done = Time::frame_count();
}

Routine counts_then_waits(int* count) {
    *count = 3;
    co_await wait(1);
    *count = 4;
}

Routine never_waits(int* count) {
    // The co_return makes this a coroutine although it has nothing to wait for.
    ++*count;
    co_return;
}

// Calls `act` once on its first resume, then keeps waiting; records every resume.
Routine acts_on_first_resume(std::function<void()> act, Ticks* ticks, int* alive) {
    FrameGuard guard(alive);
    co_await next_frame();
    // Recorded before act runs, because act may end this very routine; any later entry then proves
    // it was resumed after being stopped.
    ticks->push_back(Time::frame_count());
    act();
    for (;;) {
        co_await next_frame();
        ticks->push_back(Time::frame_count());
    }
}

class Routines : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        owner = recorded(log, "owner");
    }
    CallLog log;
    Recorder* owner = nullptr;
    int alive = 0;
};

TEST_F(Routines, StartingARoutineRunsItAtOnceUpToItsFirstWait) {
    int count = 0;
    RoutineId id = owner->start_routine(counts_then_waits(&count));
    EXPECT_EQ(count, 3);
    EXPECT_NE(id, 0u);
    // A waiting routine has a nonzero id and is counted as running until its last resume returns.
    EXPECT_EQ(owner->running_routines(), 1);
    tick_seconds(1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(owner->running_routines(), 0);

    int runs = 0;
    // A routine that finishes inside start_routine has nothing left to stop, so it gets id 0, the
    // same value as a refused start; only the side effect tells them apart.
    EXPECT_EQ(owner->start_routine(never_waits(&runs)), 0u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(owner->running_routines(), 0);
}

TEST_F(Routines, AWaitResumesInTheFirstTickAtOrAfterItsDeadlineAtMostOncePerTick) {
    struct Case {
        float scale, seconds;
        int ticks;
        Ticks resumes;
    };
    // A tick adds 0.01 s of game time times the scale. At scale 2 a wait of 0.05 s takes 2.5 ticks
    // and so resumes in tick 3. The next wait counts from that resume at 0.06 s, not from the
    // missed deadline at 0.05 s: it is due at 0.11 s, hence tick 6 rather than 5. At scale 2 a
    // 0.01 s wait is shorter than a tick, yet still resumes once per tick.
    const Case cases[] = {
        {1, 0.01f, 4, {1, 2, 3, 4}},
        {1, 0.02f, 6, {2, 4, 6}},
        {1, 0.05f, 10, {5, 10}},
        {1, 0.f, 3, {1, 2, 3}},
        {2, 0.02f, 4, {1, 2, 3, 4}},
        {2, 0.01f, 3, {1, 2, 3}},
        {2, 0.05f, 6, {3, 6}},
        {0, 0.01f, 20, {}},
        {0, 0.f, 3, {1, 2, 3}},  // a zero wait is a frame wait, paused or not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + ", wait " + std::to_string(c.seconds));
        // The expected ticks count from 1, so each case starts on a reset engine with the systems
        // installed again. The recorder is created anew too, instead of using the fixture's owner.
        Engine::reset();
        Runner::install_systems();
        Recorder* r = recorded(log, "r");
        Time::set_time_scale(c.scale);
        Ticks resumes;
        r->start_routine(ticker(&resumes, c.seconds, &alive));
        tick(c.ticks);
        EXPECT_EQ(resumes, c.resumes);
    }
    // These tickers loop forever, so the reset is what ends the last one, and it must free the
    // frame.
    Engine::reset();
    EXPECT_EQ(alive, 0);
}

TEST_F(Routines, AWaitTooLongForTheClockNeverEndsAndOneThatIsNoNumberIsAFrameWait) {
    struct Case {
        const char* what;
        float seconds;
        Ticks resumes;
    };
    // Infinity and 1e30 must not wrap into a deadline in the past, which would resume at once. NaN
    // compares false with everything, so it needs a defined outcome: it acts like a zero wait and
    // resumes each tick.
    const Case cases[] = {
        {"infinite", std::numeric_limits<float>::infinity(), {}},
        {"beyond the clock", 1e30f, {}},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::reset();
        Runner::install_systems();
        Recorder* r = recorded(log, "r");
        Ticks resumes;
        r->start_routine(ticker(&resumes, c.seconds, &alive));
        tick(3);
        EXPECT_EQ(resumes, c.resumes);
    }
}

TEST_F(Routines, TimedLoopsTakeExactlyTheirStepsAtEachSpeed) {
    for (float scale : {1.f, 2.f}) {
        Time::set_time_scale(scale);
        uint64_t start = Time::frame_count(), done = 0;
        owner->start_routine(timed(50, 0.02f, &done));
        tick(200);
        // 50 waits of 0.02 s make 1 s of game time: 100 ticks of 0.01 s at scale 1, or 50 ticks of
        // 0.02 s at scale 2. Each wait is a whole number of ticks, so no rounding up is expected.
        EXPECT_EQ(done - start, scale == 1 ? 100u : 50u) << "scale " << scale;
    }
}

TEST_F(Routines, PauseHoldsAWaitAndTheRestRunsAfterIt) {
    uint64_t done = 0;
    owner->start_routine(timed(1, 0.05f, &done));
    tick(2);
    Time::set_time_scale(0);
    tick(10);
    EXPECT_EQ(done, 0u);
    Time::set_time_scale(1);
    tick(3);
    // The wait needs 5 running ticks: 2 before the pause and 3 after it. The frame count goes on
    // through the 10 paused ticks, which gives 2 + 10 + 3 = 15.
    EXPECT_EQ(done, 15u);
}

TEST_F(Routines, NextFrameResumesEveryTickAlsoWhilePaused) {
    Ticks resumes;
    Time::set_time_scale(0);
    owner->start_routine(frame_ticker(&resumes, &alive));
    tick(3);
    EXPECT_EQ(resumes, (Ticks{1, 2, 3}));
}

TEST_F(Routines, RoutineStartedDuringATickResumesNoEarlierThanTheNextTick) {
    Ticks resumes;
    owner->on_updated = [&](Recorder& r) {
        // The zero wait starts inside the update of tick 1 and would already be due in that tick;
        // the first resume must still be in tick 2.
        if (Time::frame_count() == 1) r.start_routine(ticker(&resumes, 0, &alive));
    };
    tick(3);
    EXPECT_EQ(resumes, (Ticks{2, 3}));
}

TEST_F(Routines, RoutinesEndWithTheirObjectOrWhenStopped) {
    struct Case {
        const char* what;
        std::function<void(Recorder&, RoutineId first)> end;
        bool second_keeps_running;
        Ticks first_resumes;  // ended during tick 2's update
    };
    // Routines resume after the updates of a tick. Deactivating or stopping during the update of
    // tick 2 therefore prevents that tick's resume and leaves only tick 1. Destroying takes effect
    // later in the tick, so the routines still resume once more in tick 2.
    const Case cases[] = {
        {"deactivation", [](Recorder& r, RoutineId) { r.object().set_active(false); }, false, {1}},
        {"the parent's deactivation", [](Recorder& r, RoutineId) { r.object().parent()->set_active(false); }, false, {1}},
        {"destroy", [](Recorder& r, RoutineId) { Engine::destroy(&r.object()); }, false, {1, 2}},
        {"stop_all_routines", [](Recorder& r, RoutineId) { r.stop_all_routines(); }, false, {1}},
        {"stop_routine", [](Recorder& r, RoutineId first) { r.stop_routine(first); }, true, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The holder gives the object a parent, which the case that deactivates the parent needs.
        Recorder* r = recorded(log, c.what, Engine::create("holder"));
        Handle<Object> h = r->object().handle();
        Ticks first, second;
        // The engine is not reset between these cases, so ticks are measured from here.
        uint64_t t0 = Time::frame_count();
        RoutineId id = r->start_routine(frame_ticker(&first, &alive));
        r->start_routine(frame_ticker(&second, &alive));
        r->on_updated = [&](Recorder& self) {
            if (Time::frame_count() == t0 + 2) c.end(self, id);
        };
        tick(4);
        for (auto& t : first) t -= t0;
        EXPECT_EQ(first, c.first_resumes);
        // The second routine shows how far each ending reaches: stopping one id leaves it to
        // resume in all 4 ticks, while the other endings take it down together with the first.
        EXPECT_EQ(second.size(), c.second_keeps_running ? 4u : c.first_resumes.size());
        EXPECT_EQ(alive, c.second_keeps_running ? 1 : 0) << "an ended routine's frame is freed";
        // The handle is empty after the destroy case. In the others the object still exists, and
        // in the stop_routine case it still owns a live frame, so it is destroyed here and a tick
        // is run to let that take effect before the next case.
        if (Object* o = h.get()) {
            Engine::destroy(o);
            tick();
        }
        EXPECT_EQ(alive, 0);
    }
}

TEST_F(Routines, RoutineThatStopsItselfDoesNotResumeAgain) {
    struct Case {
        const char* what;
        std::function<void(Recorder&, RoutineId own)> stop;
    };
    const Case cases[] = {
        {"stop_routine", [](Recorder& r, RoutineId own) { r.stop_routine(own); }},
        {"stop_all_routines", [](Recorder& r, RoutineId) { r.stop_all_routines(); }},
        {"deactivating its object", [](Recorder& r, RoutineId) { r.object().set_active(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder* r = recorded(log, c.what);
        Ticks resumes;
        RoutineId own = 0;
        uint64_t t0 = Time::frame_count();
        // The id is captured by reference because it is known only once start_routine returns. The
        // action runs on the first resume, a tick later, and by then the variable holds the real
        // id instead of 0.
        own = r->start_routine(acts_on_first_resume([&] { c.stop(*r, own); }, &resumes, &alive));
        tick(3);
        EXPECT_EQ(resumes, (Ticks{t0 + 1}));
        // The stop came from inside the running frame, so the frame has to outlive that call and
        // still be freed by the time the ticks are over.
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(r->running_routines(), 0);
    }
}

TEST_F(Routines, RoutineCannotStartOnAnInactiveObject) {
    owner->object().set_active(false);
    int count = 0;
    EXPECT_EQ(owner->start_routine(counts_then_waits(&count)), 0u);
    // The body must not run at all, not even the part before its first wait, which would have set
    // this to 3.
    EXPECT_EQ(count, 0);
}

// ------------------------------------------------------------------ delayed calls

// Writes the tick of each call into lists the test owns, so calls into a destroyed caller would show.
class Caller : public Behaviour {
public:
    LW_CLONEABLE(Caller)
    Caller(Ticks* waves_, Ticks* victories_) : waves(waves_), victories(victories_) {}
    Ticks* waves;
    Ticks* victories;
    void NextWave() { waves->push_back(Time::frame_count()); }
    void Victory() { victories->push_back(Time::frame_count()); }
    void Repeat() {
        waves->push_back(Time::frame_count());
        // A zero delay must not run again within the same pass over the pending calls, or this
        // would repeat without end inside one tick.
        invoke("Repeat", &Caller::Repeat, 0);
    }
};

class DelayedCalls : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        caller = Engine::create("map")->add<Caller>(&waves, &victories);
    }
    Ticks waves, victories;
    Caller* caller = nullptr;
};

TEST_F(DelayedCalls, FollowTheGameClock) {
    struct Case {
        float scale;
        Ticks waves;
    };
    // One second is 100 ticks at scale 1 and 50 at scale 2. At scale 0 the call stays pending, so
    // is_invoking is expected to be true after the run exactly when no tick was recorded.
    for (const Case& c : {Case{1, {100}}, Case{2, {50}}, Case{0, {}}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        Time::set_time_scale(c.scale);
        waves.clear();
        uint64_t t0 = Time::frame_count();
        caller->invoke("NextWave", &Caller::NextWave, 1.0f);
        EXPECT_TRUE(caller->is_invoking("NextWave"));
        tick(200);
        for (auto& t : waves) t -= t0;
        EXPECT_EQ(waves, c.waves);
        EXPECT_EQ(caller->is_invoking("NextWave"), c.waves.empty());
        caller->cancel_invoke("NextWave");
    }
}

TEST_F(DelayedCalls, SurviveStopAllRoutinesAndCancelByName) {
    caller->invoke("NextWave", &Caller::NextWave, 0.1f);
    caller->invoke("Victory", &Caller::Victory, 0.1f);
    caller->stop_all_routines();
    caller->cancel_invoke("Victory");
    EXPECT_TRUE(caller->is_invoking("NextWave"));
    EXPECT_FALSE(caller->is_invoking("Victory"));
    tick(10);
    // The surviving call still fires on its original schedule: 0.1 s is 10 ticks.
    EXPECT_EQ(waves, (Ticks{10}));
    EXPECT_TRUE(victories.empty());
}

TEST_F(DelayedCalls, TwoPendingCallsOfOneNameBothRun) {
    caller->invoke("NextWave", &Caller::NextWave, 0.05f);
    caller->invoke("NextWave", &Caller::NextWave, 0.08f);
    tick(10);
    // Scheduling under a name already pending adds a call and does not replace or move the first:
    // 0.05 s gives tick 5 and 0.08 s gives tick 8.
    EXPECT_EQ(waves, (Ticks{5, 8}));
}

TEST_F(DelayedCalls, EndWithTheUseThatScheduledThem) {
    Object& obj = caller->object();
    caller->invoke("NextWave", &Caller::NextWave, 0.05f);
    tick(2);
    // Switched off and on again within the same moment, 2 ticks into a 5 tick delay. Being active
    // again does not bring the call back.
    obj.set_active(false);
    obj.set_active(true);
    EXPECT_FALSE(caller->is_invoking("NextWave"));
    tick(10);
    EXPECT_TRUE(waves.empty());

    caller->invoke("Victory", &Caller::Victory, 0.05f);
    Engine::destroy(&obj);
    tick(10);
    EXPECT_TRUE(victories.empty());
}

TEST_F(DelayedCalls, CallScheduledByACallWaitsForALaterTick) {
    caller->invoke("Repeat", &Caller::Repeat, 0);
    tick(3);
    EXPECT_EQ(waves, (Ticks{1, 2, 3}));
}

}  // namespace
}  // namespace lw::test
