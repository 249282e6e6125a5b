// Input scripts: the taps, drags and keys they play tick by tick, their waits, and what stops them.
#include <gtest/gtest.h>

#include <string>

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
        InputEvents ev;
        if (!s.fill(ev, screen)) return false;
        Runner::step(ev);
        return true;
    }
    InputScript script(const std::string& json) { return InputScript::parse(json, "steps.json"); }

    int clicks = 0;
    Scrollbar* volume = nullptr;
};

TEST_F(Scripts, TapPressesAtTheObjectsCentreAndReleasesInTheNextTick) {
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{2560, 1440}}) {
        SCOPED_TRACE(std::to_string(screen.x));
        Canvas::set_screen(screen);
        float px = Canvas::scale(screen);
        clicks = 0;
        InputScript s = script(R"([{"tap": "canvas/play"}])");
        ASSERT_TRUE(step(s, screen));
        EXPECT_TRUE(Input::pointer_went_down());
        EXPECT_EQ(Input::pointer_pixels(), (Vec2{740 * px, 410 * px}));
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(s.finished());
        ASSERT_TRUE(step(s, screen));
        EXPECT_TRUE(Input::pointer_went_up());
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(s.finished());
        ASSERT_TRUE(step(s, screen));
        EXPECT_FALSE(Input::pointer_went_down() || Input::pointer_went_up());
    }
}

TEST_F(Scripts, AfterWaitsThatManyTicksBeforeTheStep) {
    struct Case {
        const char* after;
        int press_tick;
    };
    for (const Case& c : {Case{"0", 2}, Case{"0.05", 7}, Case{"0.5", 52}}) {
        SCOPED_TRACE(c.after);
        InputScript s = script(std::string(R"([{"key": "B"}, {"tap": "**/play", "after": )") + c.after + "}]");
        int pressed_at = 0;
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
    EXPECT_FLOAT_EQ(volume->value(), 0.5f);
    int ticks = 1;
    while (!s.finished()) {
        ASSERT_TRUE(step(s));
        ++ticks;
        EXPECT_TRUE(Input::pointer_held() || Input::pointer_went_up());
    }
    EXPECT_TRUE(Input::pointer_went_up());
    EXPECT_EQ(Input::pointer_pixels(), (Vec2{800, 160}));
    EXPECT_FLOAT_EQ(volume->value(), 0.9f);
    EXPECT_GT(ticks, 2) << "a drag moves over several ticks";
}

TEST_F(Scripts, TapAtAndKeySteps) {
    Canvas::set_screen({2560, 1440});
    InputScript s = script(R"([{"tap_at": [100, 200]}, {"key": "Escape"}])");
    ASSERT_TRUE(step(s, {2560, 1440}));
    EXPECT_EQ(Input::pointer_pixels(), (Vec2{200, 400}));
    ASSERT_TRUE(step(s, {2560, 1440}));
    EXPECT_TRUE(Input::pointer_went_up());
    ASSERT_TRUE(step(s, {2560, 1440}));
    EXPECT_TRUE(Input::key_down("Escape"));
    ASSERT_TRUE(step(s, {2560, 1440}));
    EXPECT_FALSE(Input::key_down("Escape"));
    EXPECT_TRUE(s.finished());
}

TEST_F(Scripts, StepOnAMissingOrHiddenObjectStopsTheRunWithAnError) {
    Engine::find("canvas/play")->set_active(false);
    struct Case {
        const char* json;
        const char* error;
    };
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
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, "scripts/bad.json");
            EXPECT_EQ(e.pointer, c.pointer);
            EXPECT_NE(e.fault.find(c.fault), std::string::npos) << e.fault;
        }
    }
    EXPECT_THROW(InputScript::load("/nonexistent/steps.json"), ContentError);
}

}  // namespace
}  // namespace lw::test
