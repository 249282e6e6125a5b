/*
 * Follows short-lived effects and button feedback tick by tick, checking when each appears, ends
 * and can be used again. Effects are taken from SmartPool::Spawn, end themselves, and are spawned
 * again to see that the same instance comes back. EffectsTest supplies the camera scene and the
 * animations, and EffectButtonTest puts a button on top of that. Input goes through press and
 * release, each of which runs a frame, so a test can assert straight after them. The tick counts
 * rest on a tick of 0.01 s.
 */
#include <functional>
#include <string>

#include "audio/Disable_Animation.h"
#include "audio/Disable_Particle.h"
#include "audio/EffectButton.h"
#include "audio/EffectTemplates.h"
#include "audio/EffectTouch.h"
#include "audio/ParticleDestruct.h"
#include "audio/game_content.h"
#include "foundation/SmartPool.h"
#include "platform/frame/draw.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui.h"

namespace lw {
namespace {

class EffectsTest : public test::EngineTest {
protected:
    // The base SetUp has to run first, since the animations and the scene go into the engine it
    // prepares. Both animations are in place before a test makes a ring or a button that plays
    // them.
    void SetUp() override {
        EngineTest::SetUp();
        test::load_animation("button");
        test::load_animation("touch_effect");
        Engine::register_scene("Field", [] { Engine::create("Main Camera")->add<Camera>(); });
        Engine::open_scene_now("Field");
    }
    // Steps a frame whose only input is this Down event. Holding the pointer is then plain ticks,
    // until release sends the matching Up.
    void press(Vec2 px) {
        InputEvents ev;
        ev.pointer.push_back({InputEvents::PointerEvent::Down, px});
        Runner::step(ev);
    }
    void release(Vec2 px) {
        InputEvents ev;
        ev.pointer.push_back({InputEvents::PointerEvent::Up, px});
        Runner::step(ev);
    }
    // A failed lookup is recorded but does not end the test, which goes on with whatever the
    // rectangle holds.
    static Vec2 centre_on_screen(const Object& o) {
        Rect r;
        EXPECT_TRUE(screen_rect_of(o, Canvas::screen(), r));
        return r.centre();
    }
    // Counts direct children that are switched on, so objects waiting in the pool are left out.
    // Gives 0 while the container does not exist.
    static int active_children(const char* container) {
        Object* c = Engine::find(container);
        int n = 0;
        if (c)
            for (Object* o : c->children()) n += o->active_self();
        return n;
    }
};

struct TimedCase {
    const char* what;
    std::function<void(Object&)> add;  // puts the self-returning behaviour on the template
    float time_scale;
    // The game time divided by the scale and by the 0.01 s tick: 1.5 s at scale 1 is 150 ticks,
    // 0.5 s at scale 2 is 25.
    int ticks_to_return;               // from the spawn; 0: not within 5 s
};

// Both timed behaviours count game time from each use's start and give the object back to the
// pool, so the next spawn reuses it and starts the timer anew.
TEST_F(EffectsTest, TimedEffectsReturnToThePoolAfterTheirGameTime) {
    const TimedCase cases[] = {
        {"Disable_Particle", [](Object& t) { t.add<Disable_Particle>()->time = 1.5f; }, 1, 150},
        {"Disable_Particle at double speed", [](Object& t) { t.add<Disable_Particle>()->time = 0.5f; }, 2, 25},
        {"Disable_Particle paused", [](Object& t) { t.add<Disable_Particle>()->time = 0.5f; }, 0, 0},
        {"ParticleDestruct", [](Object& t) { t.add<ParticleDestruct>()->lifeTime = 0.5f; }, 1, 50},
        {"ParticleDestruct at double speed", [](Object& t) { t.add<ParticleDestruct>()->lifeTime = 0.5f; }, 2, 25},
        {"ParticleDestruct paused", [](Object& t) { t.add<ParticleDestruct>()->lifeTime = 0.5f; }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Object* templ = Engine::create_template(c.what);
        c.add(*templ);
        Time::set_time_scale(c.time_scale);
        Object* fx = SmartPool::Spawn(templ, {});
        // The Spawn that closes the first round starts the second on the same instance, so a timer
        // left over from the first use would show as a return on the wrong tick. The object
        // spawned at the end of the second round is given back by the Despawn after the loop.
        for (int use = 0; use < 2; ++use) {
            if (c.ticks_to_return == 0) {
                // 500 ticks are 5 s of real time, ten times the 0.5 s lifetime, so an effect that
                // counted real time would be long gone.
                tick(500);
                EXPECT_TRUE(fx->active_self()) << "a paused game keeps its effects on screen";
                Time::set_time_scale(1);
                break;
            }
            tick(c.ticks_to_return - 1);
            EXPECT_TRUE(fx->active_self());
            tick();
            EXPECT_FALSE(fx->active_self());
            EXPECT_EQ(SmartPool::Spawn(templ, {}), fx) << "given back to its pool, not destroyed";
        }
        SmartPool::Despawn(fx);
        Time::set_time_scale(1);
    }
}

TEST_F(EffectsTest, EachSpawnKeepsItsOwnTimer) {
    Object* templ = Engine::create_template("Spark");
    templ->add<Disable_Particle>()->time = 1.5f;
    Object* first = SmartPool::Spawn(templ, {});
    tick(100);
    Object* second = SmartPool::Spawn(templ, {});
    // The first spark is still in use, so the pool has to hand out another object.
    ASSERT_NE(first, second);
    // This reaches tick 149 of the first spark, whose 150 end on the next one. The second began
    // 100 ticks later, so it is then at 50 and has another 100 to go, split below into 99 and 1 to
    // catch the exact end.
    tick(49);
    EXPECT_TRUE(first->active_self());
    tick();
    EXPECT_FALSE(first->active_self());
    EXPECT_TRUE(second->active_self());
    tick(99);
    EXPECT_TRUE(second->active_self());
    tick();
    EXPECT_FALSE(second->active_self());
}

// The ring's last frame calls DisableObj; it runs in real time, so it also ends while paused.
TEST_F(EffectsTest, TheTouchRingGivesItselfBackWhenItsAnimationEnds) {
    Object* templ = make_touch_effect_template();
    // Asking again yields the same template, so callers share its rings.
    EXPECT_EQ(make_touch_effect_template(), templ);
    ASSERT_NE(templ->get<Disable_Animation>(), nullptr);
    Time::set_time_scale(0);
    Object* ring = SmartPool::Spawn(templ, {1, 1, 0});
    tick(30);
    EXPECT_TRUE(ring->active_self());
    EXPECT_GT(ring->anim_scale.x, 0.9f);
    tick(10);
    EXPECT_FALSE(ring->active_self());
    EXPECT_EQ(SmartPool::Spawn(templ, {}), ring);
    tick(10);
    EXPECT_TRUE(ring->active_self()) << "the reused ring plays its animation from the start";
}

TEST_F(EffectsTest, EveryPressSpawnsATouchRingUnderThePointer) {
    Object* touch = Engine::create("EffectTouch");
    touch->add<EffectTouch>()->eff_touch = make_touch_effect_template();
    Object* canvas = Engine::create("Canvas");
    canvas->add<Canvas>();
    Object* button = Engine::create("Button", canvas);
    button->add<UIRect>(Vec2{200, 100});
    button->add<Image>();
    button->add<Button>();
    tick();

    // 100 pixels to the world unit, the camera at the origin, the screen 1280 x 720.
    press({840, 260});
    EXPECT_EQ(active_children("eff_touch_pool"), 1);
    Object* ring = Engine::find("eff_touch_pool/eff_touch_00");
    ASSERT_NE(ring, nullptr);
    EXPECT_NEAR(ring->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(ring->position().y, 1.0f, 1e-4f);
    tick(3);
    release({840, 260});
    EXPECT_EQ(active_children("eff_touch_pool"), 1) << "holding and releasing spawn nothing";

    // The first ring is only a few ticks old and still active, so the new one brings the count to
    // two.
    press(centre_on_screen(*button));
    EXPECT_EQ(active_children("eff_touch_pool"), 2) << "a press on a button shows a ring too";
    // The UI has taken this press and the ring still appeared, so touch rings must not depend on
    // the pointer being free.
    EXPECT_TRUE(UISystem::pointer_captured());
}

class EffectButtonTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        Object* canvas = Engine::create("Canvas");
        canvas->add<Canvas>();
        button = Engine::create("Play", canvas);
        button->add<UIRect>(Vec2{240, 100});
        button->add<Image>();
        button->add<Button>()->add_listener([this] { ++clicks; });
        EffectButton::add_to(*button);
        tick(20);  // the enable settle is over
    }
    Object* button = nullptr;
    // Counted by the button's listener, which lets a test tell the click itself from the visual
    // feedback.
    int clicks = 0;
};

TEST_F(EffectButtonTest, APressSwellsTheButtonAndTheReleaseSettlesIt) {
    // Press feedback runs in real time: the pause popup's buttons respond too.
    Time::set_time_scale(0);
    Vec2 at = centre_on_screen(*button);
    ASSERT_FLOAT_EQ(button->anim_scale.x, 1.0f);
    press(at);
    EXPECT_TRUE(button->get<Animator>()->is_playing("bt_scale_big"));
    tick(10);
    EXPECT_NEAR(button->anim_scale.x, 1.1f, 0.01f);
    release(at);
    EXPECT_TRUE(button->get<Animator>()->is_playing("bt_scale_small"));
    tick(15);
    EXPECT_FLOAT_EQ(button->anim_scale.x, 1.0f);
    EXPECT_EQ(clicks, 1);
}

// The release lands on the same point as the press, which on an enabled button counts as a click.
// Turning interactable off has to hold back both the swell and the click.
TEST_F(EffectButtonTest, ADisabledButtonShowsNoPress) {
    button->get<Button>()->interactable = false;
    Vec2 at = centre_on_screen(*button);
    press(at);
    tick(10);
    EXPECT_FLOAT_EQ(button->anim_scale.x, 1.0f);
    EXPECT_FALSE(button->get<Animator>()->is_playing("bt_scale_big"));
    release(at);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace lw
