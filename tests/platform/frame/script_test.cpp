// Input scripts: the taps, drags and keys they play tick by tick, their waits, and what stops them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/content_json.h"

#include "platform/content/content_error.h"
#include "platform/core/input.h"
#include "platform/frame/script.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace lw::test {
namespace {

// A canvas with a button "play" right of and below the centre, and a scrollbar "volume".
class Scripts : public EngineTest {
protected:
    // Object positions are offsets from the canvas centre with y growing downwards. On a 1280x720
    // screen "play" is therefore centred at (640 + 100, 360 + 50) = (740, 410) and "volume" at
    // (640, 160); the pixel values the tests expect follow from these.
    void SetUp() override {
        EngineTest::SetUp();
        Object* canvas = Engine::create("canvas");
        canvas->add<Canvas>();
        Object* play = control("play", canvas, {200, 100}, {100, 50});
        play->add<Button>()->add_listener([this] { ++clicks; });
        volume = control("volume", canvas, {400, 40}, {0, -200})->add<Scrollbar>();
    }
    Object* control(const std::string& name, Object* parent, Vec2 size, Vec2 pos) {
        Object* o = Engine::create(name, parent);
        o->add<UIRect>(size);
        o->add<Image>();
        o->set_local_position({pos.x, pos.y, 0});
        return o;
    }
    // Runs one tick with what the script adds; false when the script failed.
    bool step(InputScript& s, Vec2 screen = {1280, 720}) {
        // Events start empty in every tick, so a press or key reaches the engine only in the tick
        // the script adds it. When the script fails, the tick is not run at all.
        InputEvents ev;
        if (!s.fill(ev, screen)) return false;
        Runner::step(ev);
        return true;
    }
    InputScript script(const std::string& json) { return InputScript::parse(json, "steps.json"); }

    // Raised by the listener on "play", which makes a completed tap visible apart from the raw
    // pointer state.
    int clicks = 0;
    Scrollbar* volume = nullptr;
};

TEST_F(Scripts, TapPressesAtTheObjectsCentreAndReleasesInTheNextTick) {
    // The same tap on two screen sizes: at 2560x1440 the scale is 2, so the press must land at
    // (1480, 820) instead of (740, 410).
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{2560, 1440}}) {
        SCOPED_TRACE(std::to_string(screen.x));
        Canvas::set_screen(screen);
        float px = Canvas::scale(screen);
        // Both rounds share one fixture, so the first round's click must not count in the second.
        clicks = 0;
        InputScript s = script(R"([{"tap": "canvas/play"}])");
        ASSERT_TRUE(step(s, screen));
        EXPECT_TRUE(Input::pointer_went_down());
        EXPECT_EQ(Input::pointer_pixels(), (Vec2{740 * px, 410 * px}));
        // The button counts a click on release, so a press alone leaves the counter at 0.
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(s.finished());
        ASSERT_TRUE(step(s, screen));
        EXPECT_TRUE(Input::pointer_went_up());
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(s.finished());
        // A finished script can still be asked for events: it reports success and adds none, so a
        // run may outlast its script.
        ASSERT_TRUE(step(s, screen));
        EXPECT_FALSE(Input::pointer_went_down() || Input::pointer_went_up());
    }
}

TEST_F(Scripts, AfterWaitsThatManyTicksBeforeTheStep) {
    struct Case {
        const char* after;
        int press_tick;
    };
    // The key takes tick 1, so a tap without a wait presses in tick 2. At 100 ticks a second 0.05
    // adds 5 ticks, giving 7, and 0.5 adds 50, giving 52. The values are text because they are
    // pasted into the JSON as written.
    for (const Case& c : {Case{"0", 2}, Case{"0.05", 7}, Case{"0.5", 52}}) {
        SCOPED_TRACE(c.after);
        InputScript s = script(std::string(R"([{"key": "B"}, {"tap": "**/play", "after": )") + c.after + "}]");
        int pressed_at = 0;
        // The limit of 60 lies beyond the latest expected press at 52; a press that never comes
        // leaves pressed_at at 0 and fails the comparison below.
        for (int t = 1; t <= 60 && !pressed_at; ++t) {
            ASSERT_TRUE(step(s));
            if (t == 1) {
                EXPECT_TRUE(Input::key_down("B"));
            }
            if (Input::pointer_went_down()) pressed_at = t;
        }
        EXPECT_EQ(pressed_at, c.press_tick);
        ASSERT_TRUE(step(s));  // the release, so the next case starts with the pointer up
    }
}

TEST_F(Scripts, DragGoesFromTheCentreToTheFractionOfTheRect) {
    InputScript s = script(R"([{"drag": "canvas/volume", "to": [0.9, 0.5]}])");  // the bar spans x 440..840
    ASSERT_TRUE(step(s));
    // The press lands on the bar's centre, x 640, which is (640 - 440) / 400 = 0.5 of its width.
    EXPECT_FLOAT_EQ(volume->value(), 0.5f);
    // Starts at 1 because the press above has already used a tick.
    int ticks = 1;
    while (!s.finished()) {
        ASSERT_TRUE(step(s));
        ++ticks;
        // The pointer must stay down until the release; a gap would break the drag into separate
        // presses.
        EXPECT_TRUE(Input::pointer_held() || Input::pointer_went_up());
    }
    EXPECT_TRUE(Input::pointer_went_up());
    // The target is a fraction of the bar's own rect: 440 + 0.9 * 400 = 800 across, and half its
    // height is its centre line at 160.
    EXPECT_EQ(Input::pointer_pixels(), (Vec2{800, 160}));
    EXPECT_FLOAT_EQ(volume->value(), 0.9f);
    EXPECT_GT(ticks, 2) << "a drag moves over several ticks";
}

TEST_F(Scripts, TapAtAndKeySteps) {
    Canvas::set_screen({2560, 1440});
    InputScript s = script(R"([{"tap_at": [100, 200]}, {"key": "Escape"}])");
    ASSERT_TRUE(step(s, {2560, 1440}));
    // Positions in a script are in canvas units, so (100, 200) doubles to (200, 400) on this
    // screen.
    EXPECT_EQ(Input::pointer_pixels(), (Vec2{200, 400}));
    ASSERT_TRUE(step(s, {2560, 1440}));
    EXPECT_TRUE(Input::pointer_went_up());
    // The tap fills two ticks, press and release, so the key that follows comes only in the third.
    ASSERT_TRUE(step(s, {2560, 1440}));
    EXPECT_TRUE(Input::key_down("Escape"));
    ASSERT_TRUE(step(s, {2560, 1440}));
    EXPECT_FALSE(Input::key_down("Escape"));
    EXPECT_TRUE(s.finished());
}

TEST_F(Scripts, StepOnAMissingOrHiddenObjectStopsTheRunWithAnError) {
    // Keeps "play" in the tree but hidden, so the second case tests an object that exists yet
    // cannot be tapped, apart from one that is not there.
    Engine::find("canvas/play")->set_active(false);
    struct Case {
        const char* json;
        const char* error;
    };
    // These messages count steps from 1, unlike the pointers in parse errors, which count from 0:
    // the second entry is "step 2" here and "/1" there.
    const Case cases[] = {
        {R"([{"key": "B"}, {"tap": "canvas/nothing"}])", "script step 2: no object \"canvas/nothing\""},
        {R"([{"tap": "canvas/play"}])", "script step 1: \"canvas/play\" is not on screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        InputScript s = script(c.json);
        RunOptions o;
        o.headless = true;
        o.max_frames = 20;
        o.script = &s;
        std::string error;
        // The failure has its own exit code, and its message must reach both the caller's string
        // and the log.
        EXPECT_EQ(Runner::run(o, &error), RunScriptFailed);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(logged(LogLevel::Error, c.error));
    }
}

TEST(ScriptFiles, ParseErrorsNameThePointerAndTheFault) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* fault;
    };
    // An empty pointer means the whole document. A missing key is named where it should stand
    // ("/0/to"), a wrong number of entries by its array, and a number out of range by its own
    // entry. 1e300 fits a double and fails the range check, while 1e999 exceeds any double and is
    // refused as too large.
    const Case cases[] = {
        {R"([{"tap": "a"})", "", "not valid JSON"},
        {R"({"tap": "a"})", "", "is an object, expected an array"},
        {R"([{"tap": "a"}, 3])", "/1", "is 3, expected an object"},
        {R"([{"tap": 3}])", "/0/tap", "is 3, expected a string"},
        {R"([{"tap": "a", "after": -1}])", "/0/after", "is -1, expected 0 to 100000"},
        {R"([{"tap": "a", "after": "soon"}])", "/0/after", "is \"soon\", expected a number from 0 to 100000"},
        {R"([{"tap_at": [1]}])", "/0/tap_at", "has 1 entry, expected an array of 2 numbers, each 0 to 10000"},
        {R"([{"drag": "a"}])", "/0/to", "\"to\""},
        {R"([{"drag": "a", "to": [0.5, "x"]}])", "/0/to", "holds \"x\" at 1, expected an array of 2 numbers"},
        {R"([{"key": 1}])", "/0/key", "is 1, expected a string"},
        {R"([{"tap": "a", "after": 1e300}])", "/0/after", "expected 0 to 100000"},
        {R"([{"tap": "a", "after": 1e999}])", "/0/after", "too large"},
        {R"([{"tap_at": [640, -1e999]}])", "/0/tap_at/1", "too large"},
        {R"([{"tap_at": [1e300, 5]}])", "/0/tap_at/0", "0 to 10000"},
        {R"([{"tap_at": [5, -1]}])", "/0/tap_at/1", "0 to 10000"},
        {R"([{"drag": "a", "to": [0.5, 1e20]}])", "/0/to/1", "-10 to 10"},
        {R"([{"tap": "a"}, {"swipe": "a"}])", "/1", "has no action, expected one of the keys \"tap\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            InputScript::parse(c.json, "scripts/bad.json");
            // Reached only when parse does not throw; without it, input wrongly accepted would
            // pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, "scripts/bad.json");
            EXPECT_EQ(e.pointer, c.pointer);
            EXPECT_NE(e.fault.find(c.fault), std::string::npos) << e.fault;
        }
    }
    // A file that cannot be read raises the same type as bad content.
    EXPECT_THROW(InputScript::load("/nonexistent/steps.json"), ContentError);
}

}  // namespace
}  // namespace lw::test

namespace lw::test {
namespace {

// What a recorder writes, a script plays back: the same events at the same ticks, every bit of a
// position kept; a file cut off in the middle of a battle plays as far as its last whole step.
TEST(Recordings, PlayBackWhatWasRecordedTickForTick) {
    // The process id keeps test processes running at the same time from writing to each other's
    // file.
    const auto file = std::filesystem::temp_directory_path() / ("lastwall-recording-" + std::to_string(::getpid()) + ".json");
    using PE = InputEvents::PointerEvent;
    // Ticks 1 and 4 stay empty, so playback must also reproduce the gaps between steps.
    std::vector<InputEvents> ticks(6);
    // Neither 0.1f nor a third has a short exact decimal form, so a writer that drops digits would
    // fail the exact comparisons below.
    ticks[0].pointer = {{PE::Move, {0.1f, 1.f / 3}}};
    // Two events in one tick: their order must survive as well.
    ticks[2].pointer = {{PE::Down, {640.25f, 359.5f}}, {PE::Move, {641, 360}}};
    ticks[3].keys_down = {"F", "Return"};
    ticks[5].pointer = {{PE::Up, {700, 400}}};
    {
        InputRecorder rec;
        ASSERT_TRUE(rec.open(file, {{"seed", 7}}));
        for (size_t t = 0; t < ticks.size(); ++t) rec.record(static_cast<long long>(t), ticks[t]);
        rec.close({{"outcome", "won"}});
    }
    const std::string text = read_content_file(file);
    InputScript s = InputScript::parse(text, file);
    ASSERT_TRUE(s.is_recording());
    EXPECT_EQ(s.header()["seed"], 7);
    EXPECT_EQ(s.end()["outcome"], "won");
    EXPECT_FALSE(s.truncated());
    // Calls fill directly, without stepping the engine, so the raw events can be compared with
    // those recorded.
    for (size_t t = 0; t < ticks.size(); ++t) {
        InputEvents ev;
        ASSERT_TRUE(s.fill(ev, {1280, 720}));
        // The sizes must match before the loop below indexes both lists.
        ASSERT_EQ(ev.pointer.size(), ticks[t].pointer.size()) << "tick " << t;
        for (size_t i = 0; i < ev.pointer.size(); ++i) {
            EXPECT_EQ(ev.pointer[i].kind, ticks[t].pointer[i].kind);
            EXPECT_EQ(ev.pointer[i].pos.x, ticks[t].pointer[i].pos.x);
            EXPECT_EQ(ev.pointer[i].pos.y, ticks[t].pointer[i].pos.y);
        }
        EXPECT_EQ(ev.keys_down, ticks[t].keys_down) << "tick " << t;
    }
    EXPECT_TRUE(s.finished());

    // Cut within the line of the last step: that step is lost, the rest plays.
    InputScript cut = InputScript::parse(text.substr(0, text.rfind("{\"tick\": 5") + 6), file);
    // The 6 characters kept after the match are {"tick, an object broken off inside its first key.
    EXPECT_TRUE(cut.truncated());
    // Tick 4 recorded nothing, so with the step of tick 5 lost the last one left is that of tick
    // 3.
    EXPECT_EQ(cut.last_tick(), 3);
    // The outcome is written on close, after the steps, so the cut takes it too.
    EXPECT_TRUE(cut.end().is_null());
    std::filesystem::remove(file);
}

TEST(Recordings, StepsOutOfOrderOrUnknownNameTheirPlace) {
    // A recording is an object with "replay" and "steps", and each step needs its tick. Going back
    // from tick 5 to 4 is blamed on the later step, "/steps/1/tick"; an unknown action names the
    // step itself.
    const struct {
        const char* text;
        const char* pointer;
    } cases[] = {
        {R"({"replay": {}, "steps": [{"tick": 5, "key": "F"}, {"tick": 4, "key": "F"}]})", "/steps/1/tick"},
        {R"({"replay": {}, "steps": [{"key": "F"}]})", "/steps/0/tick"},
        {R"({"replay": {}, "steps": [{"tick": 1, "jump": [1, 2]}]})", "/steps/0"},
        {R"({"replay": {}, "steps": [{"tick": 1, "down": [1]}]})", "/steps/0/down"},
        {R"({"replay": 3, "steps": []})", "/replay"},
    };
    for (const auto& c : cases) {
        try {
            InputScript::parse(c.text, "r.json");
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const ContentError& e) {
            // The colon after the pointer makes the match exact: "/steps/0" alone would also be
            // found within "/steps/0/tick".
            EXPECT_NE(std::string(e.what()).find(std::string("r.json: ") + c.pointer + ": "), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace lw::test
