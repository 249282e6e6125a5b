// The frame loop's ends: how a run hands its end on (within the call, natively and headless), the
// faults a tick throws, and the window's loop played frame by frame on SDL's offscreen driver.
#include "platform/frame/runner.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/store/settings.h"
#include "support/engine_fixture.h"

namespace lw::test {
namespace {

// Counts its updates; asks the game to quit, or throws, at a chosen one.
struct Ticker : Behaviour {
    LW_CLONEABLE(Ticker)
    int updates = 0;
    int quit_at = -1;
    int throw_at = -1;
    void update() override {
        ++updates;
        if (updates == quit_at) Engine::request_quit(7);
        if (updates == throw_at) throw SettingsError("the disk is full");
    }
};

class RunThen : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fresh_ticker();
    }
    // A new engine (a quit request ends with it) holding only the ticker.
    void fresh_ticker() {
        Engine::reset();
        Runner::install_systems();
        ticker = Engine::create("ticker")->add<Ticker>();
    }

    // Runs and keeps what `done` was given; `done` must have run within the call.
    RunEnd run(const RunOptions& o) {
        int calls = 0;
        RunEnd seen;
        Runner::run_then(o, [&](RunEnd end) {
            ++calls;
            seen = end;
            return end.code + 100;
        });
        EXPECT_EQ(calls, 1);
        return seen;
    }

    Ticker* ticker = nullptr;
};

TEST_F(RunThen, AHeadlessRunEndsWithinTheCall) {
    struct Case {
        const char* what;
        long long max_frames;
        int quit_at;
        int code;
        int updates;
    };
    const Case cases[] = {
        {"its ticks run out", 30, -1, RunOk, 30},
        {"the game quits", 30, 12, 7, 12},
        {"no ticks at all", 0, -1, RunOk, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_ticker();
        ticker->quit_at = c.quit_at;
        RunOptions o;
        o.headless = true;
        o.max_frames = c.max_frames;
        const RunEnd end = run(o);
        EXPECT_EQ(end.code, c.code);
        EXPECT_FALSE(end.thrown);
        EXPECT_EQ(ticker->updates, c.updates);
    }
}

TEST_F(RunThen, AFaultThrownByATickEndsTheRunAndReachesDone) {
    ticker->throw_at = 5;
    RunOptions o;
    o.headless = true;
    o.max_frames = 30;
    const RunEnd end = run(o);
    EXPECT_EQ(end.code, RunFailed);
    ASSERT_TRUE(end.thrown);
    EXPECT_EQ(ticker->updates, 5);
    try {
        std::rethrow_exception(end.thrown);
    } catch (const SettingsError& e) {
        EXPECT_STREQ(e.what(), "the disk is full");
    }
}

// The window's loop on a real window without a display: it runs in real time at 100 Hz, so a
// run of a few ticks takes a few hundredths of a second.
class WindowRun : public RunThen {
protected:
    void SetUp() override {
        RunThen::SetUp();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        RunThen::TearDown();
    }
    RunOptions window_options() {
        RunOptions o;
        o.assets = assets_dir();
        o.size = {320, 200};
        return o;
    }
};

TEST_F(WindowRun, StopsAtExactlyItsTicksAndPicturesTheLastFrame) {
    const auto shot = save_dir / "window.png";
    RunOptions o = window_options();
    o.max_frames = 25;
    o.screenshot = shot;
    // A slow tick two before the end: the next frame finds several ticks due.
    o.before_tick = [this](InputEvents&) {
        if (ticker->updates == 22) SDL_Delay(60);
    };
    const RunEnd end = run(o);
    if (end.code == RunFailed && end.error == "could not open a window") GTEST_SKIP() << "no offscreen video driver";
    EXPECT_EQ(end.code, RunOk) << end.error;
    EXPECT_EQ(ticker->updates, 25);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(WindowRun, EndsWhenTheGameQuitsOrATickThrows) {
    RunOptions o = window_options();
    ticker->quit_at = 6;
    RunEnd end = run(o);
    if (end.code == RunFailed && end.error == "could not open a window") GTEST_SKIP() << "no offscreen video driver";
    EXPECT_EQ(end.code, 7);
    EXPECT_EQ(ticker->updates, 6);

    fresh_ticker();
    ticker->throw_at = 3;
    end = run(o);
    EXPECT_TRUE(end.thrown);
    EXPECT_EQ(ticker->updates, 3);
}

}  // namespace
}  // namespace lw::test
