// Value animation: moves land exactly on their target (game code tests arrival by equality),
// follow their easing, and stand still while the game is paused.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"

namespace lw::test {
namespace {

// Objects start at a chosen x with y 2 and z 1, values that a move along x must leave alone.
class Tweens : public EngineTest {
protected:
    Object* at(float x) {
        Object* o = Engine::create("wall");
        o->set_position({x, 2, 1});
        return o;
    }
};

TEST_F(Tweens, MoveXLandsExactlyOnItsTargetWhenItsTimeIsUp) {
    struct Case {
        float from, to, seconds, scale;
        Ease ease;
        int ticks;
    };
    // A tick is 0.01 s of game time multiplied by the scale, so 0.3 s takes 30 ticks at scale 1
    // and 15 at scale 2.
    const Case cases[] = {
        {0.1f, 0.7f, 0.3f, 1, Ease::Linear, 30},
        {0.1f, 0.7f, 0.3f, 2, Ease::Linear, 15},
        {-1.3f, 2.9f, 0.07f, 1, Ease::Linear, 7},
        {3.3f, -0.45f, 0.5f, 1, Ease::OutBounce, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " at scale " + std::to_string(c.scale));
        Time::set_time_scale(c.scale);
        Object* o = at(c.from);
        Tween::move_x(o, c.to, c.seconds, c.ease);
        // Stopping one tick early pins the arrival from both sides: not yet there and still
        // counted as running, then exactly there and gone.
        tick(c.ticks - 1);
        EXPECT_NE(o->position().x, c.to);
        EXPECT_EQ(Tween::running(), 1);
        tick();
        EXPECT_EQ(o->position().x, c.to);
        EXPECT_EQ(o->position().y, 2);
        EXPECT_EQ(o->position().z, 1);
        EXPECT_EQ(Tween::running(), 0);
        Engine::destroy(o);
    }
}

TEST_F(Tweens, LinearMoveIsHalfWayAtHalfTime) {
    Object* o = at(0);
    Tween::move_x(o, 10, 1);
    // 10 units in 1 s is 0.1 a tick: 2.5 after 25 ticks, 5 after 50.
    tick(25);
    EXPECT_NEAR(o->position().x, 2.5f, 1e-5f);
    tick(25);
    EXPECT_NEAR(o->position().x, 5, 1e-5f);
}

TEST_F(Tweens, EaseOutBounceRisesFastAndBouncesBelowItsEnd) {
    struct Case {
        float t, value;
    };
    // The points fall on different arcs of the curve: 7.5625 * 0.2^2 = 0.3025 on the first, 1
    // where it first touches the end, 0.75 + 7.5625 * 0.04545^2 = 0.765625 on the second.
    const Case cases[] = {{0, 0}, {0.2f, 0.3025f}, {1 / 2.75f, 1}, {0.5f, 0.765625f}, {0.8f, 0.94f}, {1, 1}};
    for (const Case& c : cases) EXPECT_NEAR(Tween::evaluate(Ease::OutBounce, c.t), c.value, 1e-4f) << "t " << c.t;
    for (float t = 0; t <= 1; t += 0.01f) EXPECT_LE(Tween::evaluate(Ease::OutBounce, t), 1 + 1e-6f) << "t " << t;
    EXPECT_EQ(Tween::evaluate(Ease::Linear, 0.25f), 0.25f);
    EXPECT_EQ(Tween::evaluate(Ease::Linear, 1.5f), 1.f);
}

TEST_F(Tweens, ScaleLandsExactlyToo) {
    Object* o = at(0);
    o->set_local_scale({0.3f, 0.3f, 1});
    Tween::scale(o, {1.1f, 0.7f, 1}, 0.13f, Ease::OutBounce);
    tick(13);
    EXPECT_EQ(o->local_scale(), (Vec3{1.1f, 0.7f, 1}));
}

TEST_F(Tweens, PauseHoldsAMoveWhereItIs) {
    Object* o = at(0);
    Tween::move_x(o, 1, 0.2f);
    // Half of the move's 20 ticks. The 50 ticks at scale 0 use up none of the rest, so 9 more
    // leave it short and the tenth lands.
    tick(10);
    float held = o->position().x;
    Time::set_time_scale(0);
    tick(50);
    EXPECT_EQ(o->position().x, held);
    Time::set_time_scale(1);
    tick(9);
    EXPECT_NE(o->position().x, 1.f);
    tick();
    EXPECT_EQ(o->position().x, 1.f);
}

TEST_F(Tweens, NewMoveReplacesTheRunningOneAndDestroyedTargetsDropOut) {
    Object* o = at(0);
    Tween::move_x(o, 5, 1);
    Tween::scale(o, {2, 2, 1}, 1);
    tick(10);
    Tween::move_x(o, -5, 0.1f);
    EXPECT_EQ(Tween::running(), 2) << "a new move replaces the old one; the scale runs on";
    tick(10);
    EXPECT_EQ(o->position().x, -5.f);
    tick(20);
    EXPECT_EQ(o->position().x, -5.f) << "the replaced move must not pull it back";

    // The scale has run 40 of its 100 ticks here, so the count drops to 0 only because kill ends
    // it.
    Tween::kill(o);
    EXPECT_EQ(Tween::running(), 0);
    Tween::move_x(o, 9, 1);
    Engine::destroy(o);
    tick(2);
    EXPECT_EQ(Tween::running(), 0);
}

}  // namespace
}  // namespace lw::test
