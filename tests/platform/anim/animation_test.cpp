// The animation player: events at their time once per pass, looping and following states, real
// time clips, speed, keyframes, events that hide their own object, and broken clip files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/content/content_error.h"
#include "platform/render/graphics.h"
#include "support/engine_fixture.h"

namespace lw::test {
namespace {

using Lines = std::vector<std::string>;

// Writes "Event@tick" for every named call it receives.
class Listener : public Behaviour {
public:
    LW_CLONEABLE(Listener)
    Listener(Lines* out_, std::function<void(Listener&, std::string_view)> react_ = nullptr)
        : out(out_), react(std::move(react_)) {}
    Lines* out;
    std::function<void(Listener&, std::string_view)> react;
    void on_message(std::string_view m) override {
        out->push_back(std::string(m) + "@" + std::to_string(Time::frame_count()));
        if (react) react(*this, m);
    }
};

// Event times sit away from tick edges: a tick advances the clip over [t, t + 0.01).
constexpr const char* kHero = R"({
  "default": "idle",
  "states": {
    "idle":   {"length": 0.1, "loop": true,
               "events": [[0, "Begin"], [0.025, "Hit"], [0.1, "End"]]},
    "attack": {"length": 0.05, "next": "idle", "events": [[0.015, "RangeDamage"], [0.05, "Done"]]},
    "death":  {"length": 0.05, "events": [[0.05, "Dead"]]},
    "press":  {"length": 0.05, "realtime": true, "events": [[0.025, "Pressed"]]},
    "slow":   {"length": 1, "events": [[0.0975, "Mark"]]},
    "walk":   {"length": 0.1, "loop": true,
               "sprite": [[0, "walk_a"], [0.05, "walk_b"]],
               "offset": [[0, 0, 0], [0.1, 1, -2]]}
  }
})";

class Animated : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Animations::add(Animations::parse("hero", kHero, "hero.json"));
    }
    // An object with a sprite, a listener and an animator on the hero's clips.
    Animator* make(std::function<void(Listener&, std::string_view)> react = nullptr) {
        Object* o = Engine::create("hero");
        o->add<Sprite>();
        o->add<Listener>(&events, std::move(react));
        auto* a = o->add<Animator>();
        a->controller = Animations::get("hero");
        o->set_active(false);
        o->set_active(true);  // starts the default state now that the clips are set
        return a;
    }
    int count(std::string_view event) const {
        int n = 0;
        for (auto& e : events)
            if (e.rfind(std::string(event) + "@", 0) == 0) ++n;
        return n;
    }
    Lines events;
};

TEST_F(Animated, LoopingClipFiresEachEventOncePerPass) {
    make();
    tick(95);  // nine whole passes and most of a tenth
    EXPECT_EQ(count("Begin"), 10);
    EXPECT_EQ(count("Hit"), 10);
    EXPECT_EQ(count("End"), 9) << "an event at the very end of a loop belongs to each pass";
    Lines hits;
    for (auto& e : events)
        if (e.rfind("Hit@", 0) == 0) hits.push_back(e);
    EXPECT_EQ(hits.front(), "Hit@3");
    EXPECT_EQ(hits.back(), "Hit@93");
}

TEST_F(Animated, ClipThatEndsPlaysItsNextState) {
    Animator* a = make();
    a->play("attack");
    events.clear();
    tick(4);
    EXPECT_EQ(events, (Lines{"RangeDamage@2"}));
    EXPECT_TRUE(a->is_playing("attack"));
    tick(4);
    EXPECT_EQ(count("Done"), 1);
    EXPECT_TRUE(a->is_playing("idle"));
    EXPECT_FLOAT_EQ(a->current_clip_length(), 0.1f);
    tick(40);
    EXPECT_EQ(count("Done"), 1);
    EXPECT_EQ(count("RangeDamage"), 1);
    EXPECT_GE(count("Hit"), 4);
}

TEST_F(Animated, ClipWithoutANextStateHoldsItsEndAndFiresItsLastEventOnce) {
    Animator* a = make();
    a->play("death");
    tick(30);
    EXPECT_EQ(count("Dead"), 1);
    EXPECT_TRUE(a->is_playing("death"));
    EXPECT_FLOAT_EQ(a->state_time(), 0.05f);
}

TEST_F(Animated, RealTimeClipRunsWhileThePauseStopsGameTime) {
    Animator* feedback = make();
    feedback->play("press");
    Animator* idle = make();
    events.clear();
    Time::set_time_scale(0);
    tick(20);
    EXPECT_EQ(events, (Lines{"Pressed@3"}));
    EXPECT_EQ(idle->state_time(), 0.f);
    Time::set_time_scale(1);
    tick(1);
    EXPECT_EQ(count("Begin"), 1);
}

TEST_F(Animated, SpeedAndTimeScaleStretchTheClip) {
    struct Case {
        float speed, scale;
        int mark_tick;  // 0: never within the run
    };
    const Case cases[] = {{1, 1, 10}, {0.5f, 1, 20}, {2, 1, 5}, {1, 2, 5}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + ", scale " + std::to_string(c.scale));
        Animator* a = make();
        a->set_speed(c.speed);
        a->play("slow");
        Time::set_time_scale(c.scale);
        uint64_t t0 = Time::frame_count();
        events.clear();
        tick(25);
        Lines want;
        if (c.mark_tick) want.push_back("Mark@" + std::to_string(t0 + c.mark_tick));
        EXPECT_EQ(events, want);
        a->object().set_active(false);
    }
}

TEST_F(Animated, ObjectHiddenByAnEventFiresNoFurtherEvents) {
    constexpr const char* kEffect = R"({"default": "show", "states": {"show": {"length": 0.1,
        "events": [[0.022, "DisableObj"], [0.028, "After"]]}}})";
    Animations::add(Animations::parse("effect", kEffect, "effect.json"));
    Object* o = Engine::create("effect");
    o->set_active(false);
    o->add<Listener>(&events, [](Listener& l, std::string_view m) {
        if (m == "DisableObj") l.object().set_active(false);
    });
    o->add<Listener>(&events);  // a second behaviour would hear the event after the first
    auto* a = o->add<Animator>();
    a->controller = Animations::get("effect");
    o->set_active(true);
    tick(10);
    EXPECT_EQ(events, (Lines{"DisableObj@3"}));

    // Shown again (the pool's next use), it plays its default state from the start.
    o->set_active(true);
    EXPECT_EQ(a->state_time(), 0.f);
    tick(3);
    EXPECT_EQ(events, (Lines{"DisableObj@3", "DisableObj@13"}));
}

// Takes the "idle" clip's events and "Dead" by binding, counting how often its name table is asked.
class Bound : public Behaviour {
public:
    LW_CLONEABLE(Bound)
    explicit Bound(Lines* out_) : out(out_) {}
    Lines* out;
    mutable int asked = 0;
    EventHandler animation_event(std::string_view name) const override {
        ++asked;
        if (name == "Begin" || name == "End") return handler(&Bound::quiet);
        if (name == "Hit") return handler(&Bound::hit);
        if (name == "Dead") return handler(&Bound::dead);
        return nullptr;
    }
    void quiet() {}
    void hit() { out->push_back("bound Hit@" + std::to_string(Time::frame_count())); }
    void dead() {
        out->push_back("bound Dead@" + std::to_string(Time::frame_count()));
        object().set_active(false);
    }
};

// Event names are looked up once: the handlers they bind are called from then on, in component
// order, and stop once one hides the object; a name no behaviour binds still goes out as a
// message; a behaviour added later is bound too.
TEST_F(Animated, EventsCallTheHandlersBoundOnceByName) {
    Object* o = Engine::create("hero");
    o->set_active(false);
    auto* bound = o->add<Bound>(&events);
    auto* a = o->add<Animator>();
    a->controller = Animations::get("hero");
    o->set_active(true);
    tick(25);  // two and a half passes of "idle"
    EXPECT_EQ(count("bound Hit"), 3);
    const int asked = bound->asked;
    EXPECT_GT(asked, 0);
    tick(20);
    EXPECT_EQ(count("bound Hit"), 5);
    EXPECT_EQ(bound->asked, asked) << "no lookup by name while playing";

    o->add<Listener>(&events);
    events.clear();
    a->play("attack");
    tick(10);  // the attack, then "idle" again
    EXPECT_EQ(count("RangeDamage"), 1) << "an unbound event is sent as a message";
    EXPECT_EQ(count("Done"), 1);
    EXPECT_EQ(count("bound Hit"), 1);
    EXPECT_EQ(count("Hit"), 0) << "a bound event is not also sent as a message";

    auto* second = o->add<Bound>(&events);
    events.clear();
    a->play("death");
    tick(10);
    EXPECT_EQ(count("bound Dead"), 1) << "the second binding is never reached once the first hides the object";
    EXPECT_EQ(events.size(), 1u);
    EXPECT_GT(second->asked, 0) << "bound when it came";
}

// Logs the name of its own object for each "Hit", and counts how often it was asked for handlers.
class Owned : public Behaviour {
public:
    LW_CLONEABLE(Owned)
    explicit Owned(Lines* out_) : out(out_) {}
    Lines* out;
    mutable int asked = 0;
    EventHandler animation_event(std::string_view name) const override {
        ++asked;
        if (name == "Begin" || name == "End") return handler(&Owned::quiet);
        return name == "Hit" ? handler(&Owned::hit) : nullptr;
    }
    void quiet() {}
    void hit() { out->push_back(object().name + " Hit"); }
};

// A pool's copies of one template share one table of handlers, asked for once, and each still
// calls its own behaviours; a copy given another component binds afresh, alone.
TEST_F(Animated, CopiesOfATemplateShareTheirHandlersAndCallTheirOwn) {
    Object* templ = Engine::create_template("hero");
    templ->add<Owned>(&events);
    templ->add<Animator>()->controller = Animations::get("hero");
    std::vector<Object*> copies;
    for (int i = 0; i < 3; ++i) {
        copies.push_back(Engine::instantiate(templ, {0, 0, 0}));
        copies.back()->name = "copy" + std::to_string(i);
    }
    tick(5);  // "Hit" at 0.025 of each pass
    EXPECT_EQ(events, (Lines{"copy0 Hit", "copy1 Hit", "copy2 Hit"}));
    // Once for each event of every clip of the controller, of the first copy shown only.
    const int events_in_clips = 8;
    EXPECT_EQ(copies[0]->get<Owned>()->asked, events_in_clips);
    EXPECT_EQ(copies[1]->get<Owned>()->asked, 0);
    EXPECT_EQ(copies[2]->get<Owned>()->asked, 0);

    copies[1]->add<Listener>(&events);
    events.clear();
    tick(10);  // one pass more
    EXPECT_EQ(events, (Lines{"copy0 Hit", "copy1 Hit", "copy2 Hit"}));
    EXPECT_EQ(copies[1]->get<Owned>()->asked, events_in_clips) << "bound afresh for its new components";
    EXPECT_EQ(copies[2]->get<Owned>()->asked, 0);

    // A copy made later, of the template, reuses the table; one made of the copy with the
    // listener has its components and reuses that copy's.
    Object* late = Engine::instantiate(templ, {0, 0, 0});
    late->name = "late";
    Object* of_copy = Engine::instantiate(copies[1], {0, 0, 0});
    of_copy->name = "of_copy";
    events.clear();
    tick(10);
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (Lines{"copy0 Hit", "copy1 Hit", "copy2 Hit", "late Hit", "of_copy Hit"}));
    EXPECT_EQ(late->get<Owned>()->asked, 0);
    EXPECT_EQ(of_copy->get<Owned>()->asked, events_in_clips) << "the count it was copied with: not asked again";
}

// A clip that fires one event in every tick, so each tick's log reads the order the players
// advanced in.
constexpr const char* kTicker = R"({
  "default": "tick",
  "states": {"tick": {"length": 0.05, "loop": true,
                      "events": [[0.005, "Go"], [0.015, "Go"], [0.025, "Go"], [0.035, "Go"], [0.045, "Go"]]}}
})";

// Players started and stopped by other players' events, ahead of the walk and behind it, and
// between ticks: a player stopped when a step begins leaves the list, one that comes back joins at
// its end and plays from the next step; one stopped and started again within a step or between
// two keeps its place.
TEST_F(Animated, PlayersStartedAndStoppedByEventsKeepTheStepsOrder) {
    Animations::add(Animations::parse("ticker", kTicker, "ticker.json"));
    std::map<std::string, Object*> by_name;
    Lines order;
    bool acting = false;
    // What each player's event does in the acting tick.
    const std::map<std::string, std::function<void()>> acts = {
        {"A", [&] { by_name["C"]->set_active(false); by_name["D"]->set_active(true); }},
        {"B", [&] { by_name["C"]->set_active(true); }},
        {"E", [&] { by_name["B"]->set_active(false); }},
        {"F", [&] { by_name["B"]->set_active(true); }},
    };
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        Object* o = Engine::create(name);
        o->add<Listener>(&events, [&, n = std::string(name)](Listener&, std::string_view) {
            order.push_back(n);
            if (auto it = acts.find(n); acting && it != acts.end()) it->second();
        });
        o->add<Animator>()->controller = Animations::get("ticker");
        o->set_active(false);
        o->set_active(true);
        by_name[name] = o;
    }
    const auto step = [&] {
        order.clear();
        tick(1);
        return order;
    };
    EXPECT_EQ(step(), (Lines{"A", "B", "C", "D", "E", "F"}));
    by_name["D"]->set_active(false);
    EXPECT_EQ(step(), (Lines{"A", "B", "C", "E", "F"}));
    acting = true;
    EXPECT_EQ(step(), (Lines{"A", "B", "C", "E", "F"})) << "D, shown again meanwhile, plays from the next step";
    acting = false;
    EXPECT_EQ(step(), (Lines{"A", "B", "C", "E", "F", "D"}));
    by_name["A"]->set_active(false);
    by_name["A"]->set_active(true);
    by_name["E"]->set_active(false);
    EXPECT_EQ(step(), (Lines{"A", "B", "C", "F", "D"}));
    by_name["E"]->set_active(true);
    EXPECT_EQ(step(), (Lines{"A", "B", "C", "F", "D", "E"}));
    Engine::destroy(by_name["C"]);  // gone at the end of this tick
    EXPECT_EQ(step(), (Lines{"A", "B", "C", "F", "D", "E"}));
    Object* g = Engine::create("G");
    g->add<Listener>(&events, [&](Listener&, std::string_view) { order.push_back("G"); });
    g->add<Animator>()->controller = Animations::get("ticker");
    g->set_active(false);
    g->set_active(true);
    by_name["A"]->set_active(false);
    EXPECT_EQ(step(), (Lines{"B", "F", "D", "E", "G"}));
    by_name["A"]->set_active(true);
    EXPECT_EQ(step(), (Lines{"B", "F", "D", "E", "G", "A"}));
}

TEST_F(Animated, PlayingRestartsAStateAndUnknownStatesAreReported) {
    Animator* a = make();
    tick(3);
    a->play("idle");
    EXPECT_EQ(a->state_time(), 0.f);
    a->play("attack");
    EXPECT_EQ(a->current_state(), "attack");
    EXPECT_FLOAT_EQ(a->current_clip_length(), 0.05f);
    a->play("fly");
    EXPECT_TRUE(logged(LogLevel::Warning, "\"fly\""));
    EXPECT_EQ(a->current_state(), "attack");

    a->object().set_active(false);
    a->object().set_active(true);
    EXPECT_EQ(a->current_state(), "idle");
}

TEST_F(Animated, KeyframesSetTheSpriteAndInterpolateTheOffset) {
    Animator* a = make();
    a->play("walk");
    auto* sprite = a->object().get<Sprite>();
    EXPECT_EQ(sprite->sprite, "walk_a");
    tick(3);  // 0.03 s
    EXPECT_EQ(sprite->sprite, "walk_a");
    EXPECT_NEAR(a->object().anim_offset.x, 0.3f, 1e-4f);
    EXPECT_NEAR(a->object().anim_offset.y, -0.6f, 1e-4f);
    tick(3);  // 0.06 s
    EXPECT_EQ(sprite->sprite, "walk_b");
    EXPECT_EQ(a->object().position(), (Vec3{0, 0, 0})) << "animation offsets are for drawing only";
}

// A player searches its keys on from the last one it sampled. Tick by tick through loops, replays
// and speed changes it must show what a fresh player put straight at the same time shows: keys
// at equal times, sprite keys out of order, holding the last key, colour and every track.
TEST_F(Animated, SamplingFromTheLastKeyShowsWhatAFreshSearchShows) {
    Animations::add(Animations::parse("tracks", R"({
      "default": "run",
      "states": {
        "run": {"length": 0.37, "loop": true,
                "sprite": [[0, "a"], [0.1, "b"], [0.1, "c"], [0.3, "d"]],
                "offset": [[0.02, 0, 0], [0.1, 1, 2], [0.1, 3, 4], [0.25, -1, 0]],
                "rotation": [[0, 0], [0.2, 90]],
                "scale": [[0.05, 1, 1], [0.06, 2, 2], [0.3, 1, 3]],
                "color": [[0, 1, 1, 1, 1], [0.18, 0, 0.5, 1, 0.2], [0.36, 1, 0, 0, 1]]},
        "shuffled": {"length": 0.2, "loop": true,
                     "sprite": [[0.15, "late"], [0, "early"], [0.05, "mid"]],
                     "offset": [[0, 0, 0], [0.2, 2, 2]]},
        "hold": {"length": 0.1, "offset": [[0, 0, 0], [0.05, 5, 5]], "sprite": [[0, "x"], [0.06, "y"]]}
      }
    })", "tracks.json"));
    auto animated = [](const char* name) {
        Object* o = Engine::create(name);
        o->add<Sprite>();
        auto* a = o->add<Animator>();
        a->controller = Animations::get("tracks");
        o->set_active(false);
        o->set_active(true);
        return a;
    };
    Animator* a = animated("stepped");
    Animator* fresh = animated("fresh");
    fresh->object().set_active(false);  // put at each time by hand, never by the tick
    struct Phase {
        const char* state;
        float speed;
        int ticks;
    };
    for (const Phase& p : {Phase{"run", 1, 90}, Phase{"run", 2.7f, 60}, Phase{"shuffled", 1, 50}, Phase{"run", 0.3f, 40},
                           Phase{"hold", 1, 20}, Phase{"run", 1, 5}}) {
        a->play(p.state);
        a->set_speed(p.speed);
        for (int i = 0; i < p.ticks; ++i) {
            tick(1);
            SCOPED_TRACE(std::string(p.state) + " at " + std::to_string(a->state_time()));
            const Object& x = a->object();
            Object& y = fresh->object();
            y.set_active(true);
            // A track the clip lacks keeps what the last clip left; only the sampled ones differ.
            y.anim_offset = x.anim_offset;
            y.anim_rotation = x.anim_rotation;
            y.anim_scale = x.anim_scale;
            y.get<Sprite>()->anim_color = x.get<Sprite>()->anim_color;
            fresh->play(p.state);
            fresh->advance(a->state_time(), a->state_time());
            EXPECT_EQ(x.get<Sprite>()->sprite, y.get<Sprite>()->sprite);
            EXPECT_EQ(x.anim_offset, y.anim_offset);
            EXPECT_EQ(x.anim_rotation, y.anim_rotation);
            EXPECT_EQ(x.anim_scale, y.anim_scale);
            EXPECT_EQ(x.get<Sprite>()->anim_color, y.get<Sprite>()->anim_color);
            fresh->object().set_active(false);
        }
    }
}

TEST(AnimationFiles, BrokenClipNamesTheFileThePointerAndTheFault) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* fault;
    };
    const Case cases[] = {
        {R"({"default": "a", "states": {"a": {"length": 1})", "", "not valid JSON"},
        {R"([])", "", "expected an object"},
        {R"({"default": "a"})", "/states", "is missing"},
        {R"({"default": "a", "states": {"a": {}}})", "/states/a/length", "is missing, expected a number from 0 to 600"},
        {R"({"default": "a", "states": {"a": {"length": 0}}})", "/states/a/length", "is 0, expected a number of seconds more than 0"},
        {R"({"default": "a", "states": {"a": {"length": 1, "loop": "yes"}}})", "/states/a/loop", "true or false"},
        {R"({"default": "a", "states": {"a": {"length": 1, "realtime": 1}}})", "/states/a/realtime", "true or false"},
        {R"({"default": "a", "states": {"a": {"length": 1, "next": "b"}}})", "/states/a/next", "no state named \"b\""},
        {R"({"default": "a", "states": {"a": {"length": 1, "offset": [[0, 1]]}}})", "/states/a/offset/0", "expected a keyframe [t, 2 numbers]"},
        {R"({"default": "a", "states": {"a": {"length": 1, "scale": [[0.5, 1, 1], [0.2, 1, 1]]}}})", "/states/a/scale/1/0",
         "backwards"},
        {R"({"default": "a", "states": {"a": {"length": 1, "color": [[0, 1, 1, "x", 1]]}}})", "/states/a/color/0/3",
         "expected a number"},
        {R"({"default": "a", "states": {"a": {"length": 1, "sprite": [[0, 3]]}}})", "/states/a/sprite/0", "\"sprite\""},
        {R"({"default": "a", "states": {"a": {"length": 1, "events": [[2, "Hit"]]}}})", "/states/a/events/0/0",
         "outside the clip"},
        {R"({"default": "a", "states": {"a": {"length": 1, "events": [["Hit", 0.5]]}}})", "/states/a/events/0",
         "[t, \"Operation\"]"},
        {R"({"default": "a", "states": {"a": {"length": 1e300}}})", "/states/a/length", "expected 0 to 600"},
        {R"({"default": "a", "states": {"a": {"length": 1, "events": [[-1e300, "Hit"]]}}})", "/states/a/events/0/0",
         "expected 0 to 600"},
        {R"({"default": "a", "states": {"a": {"length": 1, "offset": [[1.5, 0, 0]]}}})", "/states/a/offset/0/0",
         "outside the clip"},
        {R"({"default": "a", "states": {"a": {"length": 1, "sprite": [[-0.5, "s"]]}}})", "/states/a/sprite/0/0",
         "expected 0 to 600"},
        {R"({"default": "a", "states": {"a": {"length": 1, "offset": [[0, 1e300, 0]]}}})", "/states/a/offset/0/1",
         "expected -10000 to 10000"},
        {R"({"default": "a", "states": {"a": {"length": 1, "rotation": [[0, -1e39]]}}})", "/states/a/rotation/0/1",
         "expected -3600 to 3600"},
        {R"({"default": "a", "states": {"a": {"length": 1, "scale": [[0, 1, 1e9]]}}})", "/states/a/scale/0/2",
         "expected -100 to 100"},
        {R"({"default": "a", "states": {"a": {"length": 1, "color": [[0, 1, 1, 2, 1]]}}})", "/states/a/color/0/3",
         "expected 0 to 1"},
        {R"({"states": {"a": {"length": 1}}})", "/default", "is missing"},
        {R"({"default": "b", "states": {"a": {"length": 1}}})", "/default", "no state named \"b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            Animations::parse("broken", c.json, "animations/broken.json");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, "animations/broken.json");
            EXPECT_EQ(e.pointer, c.pointer);
            EXPECT_NE(e.fault.find(c.fault), std::string::npos) << e.fault;
            EXPECT_NE(std::string(e.what()).find("animations/broken.json"), std::string::npos);
        }
    }
}

TEST(AnimationFiles, LoadingAFolderNamesTheBrokenFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lastwall-anim-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({"default": "a", "states": {"a": {"length": 1}}})";
    std::ofstream(dir / "zbad.json") << R"({"default": "a", "states": {"a": {"length": -1}}})";
    try {
        Animations::load_dir(dir);
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, dir / "zbad.json");
        EXPECT_EQ(e.pointer, "/states/a/length");
    }
    EXPECT_NE(Animations::get("good"), nullptr);
    EXPECT_THROW(Animations::load_dir(dir / "missing"), ContentError);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lw::test
