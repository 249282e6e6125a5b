// Scene changes: immediate and asynchronous loads, what ends with the old scene and what survives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/call_log.h"
#include "support/engine_fixture.h"

namespace lw::test {
namespace {

using Lines = std::vector<std::string>;

// The local struct lowers the counter when the frame is destroyed, which is the only way out of
// this endless loop. It lets a test see that a routine is gone and not merely idle.
Routine counts_frames(int* frames, int* alive) {
    ++*alive;
    struct Drop {
        int* alive;
        ~Drop() { --*alive; }
    } drop{alive};
    for (;;) {
        co_await next_frame();
        ++*frames;
    }
}

// "menu": a manager that publishes itself and runs a routine, and a sound player that survives
// scene changes with a child, a routine and a pending delayed call. "battle": a spawner.
class Scenes : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The builder runs again on each load of the scene, so everything it sets up, including
        // the hooks, has to be made afresh here.
        Engine::register_scene("menu", [this] {
            Recorder* m = recorded(log, "manager");
            // Each build points this handle at the new manager; a test that wants to follow the
            // old one must copy the handle first.
            ins = Handle<Recorder>(m);
            // The hook is set after the object is created, so it depends on awake running later
            // than creation.
            m->on_awake = [this](Recorder& r) { r.start_routine(counts_frames(&manager_frames, &alive)); };
            Recorder* s = recorded(log, "sound");
            Engine::create("music", &s->object());
            s->object().mark_survive_scene_change();
            s->on_awake = [this](Recorder& r) {
                r.start_routine(counts_frames(&sound_frames, &alive));
                // Due 0.1 s, or 10 ticks, after the scene opens. The setup below already uses one
                // of them.
                r.invoke("Ping", &Recorder::Ping, 0.1f);
            };
        });
        Engine::register_scene("battle", [this] { recorded(log, "spawner"); });
        ASSERT_TRUE(Engine::open_scene_now("menu"));
        // One tick lets the first start and update calls happen; the log is then emptied so that
        // tests see only what follows.
        tick();
        log.take();
    }
    CallLog log;
    Handle<Recorder> ins;
    int manager_frames = 0, sound_frames = 0, alive = 0;
};

TEST_F(Scenes, LoadReplacesTheSceneAtTheEndOfTheTickAndKeepsSurvivors) {
    Handle<Object> sound = Engine::find("sound")->handle();
    ins->on_updated = [](Recorder& r) {
        EXPECT_TRUE(Engine::load_scene("battle"));
        r.write("asked");
    };
    tick();
    // The load asked for in the middle of the manager's update waits: sound still gets its update,
    // then the old scene is disabled and destroyed, and only then does the new one awake. The
    // survivor logs neither disable nor destroy.
    EXPECT_EQ(log.take(), (Lines{"manager.update", "manager.asked", "sound.update", "manager.disable", "manager.destroy",
                                 "spawner.awake", "spawner.enable"}));
    EXPECT_EQ(Engine::current_scene(), "battle");
    EXPECT_FALSE(ins);
    EXPECT_EQ(Engine::find("manager"), nullptr);
    EXPECT_EQ(alive, 1) << "the manager's routine ended with it";
    EXPECT_TRUE(sound);
    EXPECT_NE(Engine::find("sound/music"), nullptr);
    // A fatal check, since the next line indexes the second root. The survivor keeps its place
    // ahead of the new scene's objects.
    ASSERT_EQ(Engine::roots().size(), 2u);
    EXPECT_EQ(Engine::roots()[1]->name, "spawner");

    tick();
    // The new object was awake and enabled in the loading tick, but its start comes in the next
    // one, before any update.
    EXPECT_EQ(log.take(), (Lines{"spawner.start", "sound.update", "spawner.update"}));
    int before = sound_frames;
    tick(5);
    EXPECT_EQ(sound_frames, before + 5);
}

TEST_F(Scenes, SurvivorKeepsItsPendingDelayedCall) {
    Engine::load_scene("battle");
    // With the tick from the setup this makes 10, exactly when the call is due. Its delay
    // therefore kept running across the scene change and was not restarted.
    tick(9);
    EXPECT_EQ(log.count("sound.Ping"), 1);
}

TEST_F(Scenes, LoadingTheCurrentSceneBuildsItAfresh) {
    // Copied before the load, because the builder overwrites the shared handle. Afterwards the
    // copy must be empty while the shared one refers to the new manager.
    Handle<Recorder> old = ins;
    Engine::load_scene("menu");
    tick();
    EXPECT_FALSE(old);
    ASSERT_TRUE(ins);
    EXPECT_NE(Engine::find("manager"), nullptr);
    EXPECT_EQ(Engine::current_scene(), "menu");
}

TEST_F(Scenes, UnknownSceneLogsAnErrorAndChangesNothing) {
    EXPECT_FALSE(Engine::load_scene("nowhere"));
    EXPECT_EQ(Engine::load_scene_async("nowhere"), nullptr);
    EXPECT_FALSE(Engine::open_scene_now("nowhere"));
    // Gives a wrongly queued load the chance to happen before the state is checked.
    tick(2);
    EXPECT_TRUE(logged(LogLevel::Error, "\"nowhere\""));
    EXPECT_EQ(Engine::current_scene(), "menu");
    EXPECT_TRUE(ins);
    EXPECT_EQ(log.count("manager.destroy"), 0);
}

TEST_F(Scenes, SceneOpenedAtOnceDuringATickOpensAtTheTicksEnd) {
    // At once, the rebuild would free the manager while its own update is still running.
    ins->on_updated = [](Recorder& r) {
        // The call still reports success, because the scene does open, only later. The handle
        // check on the next line shows that the object survives its own update.
        EXPECT_TRUE(Engine::open_scene_now("battle"));
        r.write(r.object().handle() ? "still here" : "gone");
    };
    tick();
    EXPECT_EQ(log.count("manager.still here"), 1);
    EXPECT_TRUE(logged(LogLevel::Error, "\"battle\" was opened at once during a tick"));
    EXPECT_EQ(Engine::current_scene(), "battle");
    EXPECT_FALSE(ins);
}

TEST_F(Scenes, AsyncLoadWaitsUntilActivationIsAllowed) {
    auto op = Engine::load_scene_async("battle");
    ASSERT_NE(op, nullptr);
    // Cleared before any tick runs, since the load would otherwise be free to activate at the end
    // of the first one.
    op->allow_scene_activation = false;
    tick(5);
    EXPECT_EQ(Engine::current_scene(), "menu");
    EXPECT_TRUE(ins);
    EXPECT_FALSE(op->is_done);
    EXPECT_LT(op->progress, 1.f);

    op->allow_scene_activation = true;
    // Once allowed, a single tick completes the switch, and the operation can still be read
    // afterwards for its final state.
    tick();
    EXPECT_EQ(Engine::current_scene(), "battle");
    EXPECT_FALSE(ins);
    EXPECT_TRUE(op->is_done);
    EXPECT_EQ(op->progress, 1.f);
}

}  // namespace
}  // namespace lw::test
