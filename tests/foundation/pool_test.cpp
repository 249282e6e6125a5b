#include "foundation/SmartPool.h"

#include <string>
#include <vector>

#include "foundation/PoolIdentify.h"
#include "platform/core/engine.h"
#include "platform/frame/draw.h"
#include "platform/render/graphics.h"
#include "support/engine_fixture.h"

namespace lw {
namespace {

// Remembers where its object stood when it was enabled, and how often that happened.
class EnableProbe : public Behaviour {
public:
    LW_CLONEABLE(EnableProbe)
    int tag = 0;  // tells clones of different templates apart
    // One entry per enabling, kept across reuse because the component stays on the same object.
    std::vector<Vec3> enabled_at;
    void on_enable() override { enabled_at.push_back(object().position()); }
};

// Gives its own object back to the pool when it is switched off, as an effect's clean-up might.
class DespawnOnDisable : public Behaviour {
public:
    LW_CLONEABLE(DespawnOnDisable)
    void on_disable() override { SmartPool::Despawn(&object()); }
};

// A shot that, when told to, goes back to its pool and is fired again at once from far away, as
// a hero's shot that strikes in the tick the next one leaves.
class Refire : public Behaviour {
public:
    LW_CLONEABLE(Refire)
    Handle<Object> templ;
    bool now = false;
    Vec3 to{};
    void update() override {
        Vec3 p = object().position();
        // Moving 0.1 a tick keeps the last two drawn places apart, so a streak would be visible.
        object().set_position({p.x + 0.1f, p.y, p.z});  // flying
        if (!now) return;
        // Cleared before the respawn, since the same object comes back and would otherwise fire
        // again in its next update.
        now = false;
        // The return comes first, so this object is on top of the waiting ones and Spawn hands it
        // straight back, still inside its own update.
        SmartPool::Despawn(&object());
        SmartPool::Spawn(templ.get(), to);
    }
};

class PoolTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The base fixture goes first, as the scenes and the template are set up on the engine it
        // prepares.
        EngineTest::SetUp();
        Engine::register_scene("Field", [] {});
        Engine::register_scene("Other", [] {});
        Engine::open_scene_now("Field");
        arrow = make_template("Arrow", 1);
    }
    static Object* make_template(const std::string& name, int tag) {
        Object* t = Engine::create_template(name);
        t->add<EnableProbe>()->tag = tag;
        return t;
    }
    static bool is_root(const Object* o) {
        for (Object* r : Engine::roots())
            if (r == o) return true;
        return false;
    }
    Object* arrow = nullptr;
};

TEST_F(PoolTest, NewInstancesAreNumberedUnderTheTemplatesContainer) {
    std::vector<Object*> made;
    // None is returned in between, so twelve clones are needed; going past ten shows the number
    // padded to two digits.
    for (int i = 0; i < 12; ++i) made.push_back(SmartPool::Spawn(arrow, {float(i), 0, 0}));
    EXPECT_EQ(made[0]->name, "Arrow_00");
    EXPECT_EQ(made[1]->name, "Arrow_01");
    EXPECT_EQ(made[9]->name, "Arrow_09");
    EXPECT_EQ(made[10]->name, "Arrow_10");
    EXPECT_EQ(made[11]->name, "Arrow_11");
    Object* container = made[0]->parent();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name, "Arrow_pool");
    EXPECT_TRUE(is_root(container));
    EXPECT_EQ(container->child_count(), 12);
    for (Object* o : made) {
        EXPECT_TRUE(o->active_in_hierarchy());
        EXPECT_EQ(o->parent(), container);
    }
    EXPECT_EQ(made[3]->position(), (Vec3{3, 0, 0}));
    ASSERT_NE(SmartPool::Instance(), nullptr);
    EXPECT_EQ(SmartPool::Instance()->object().name, "SmartPool");
    EXPECT_EQ(arrow->get<PoolIdentify>(), nullptr) << "templates carry no marker";
}

TEST_F(PoolTest, TheLastReturnedIsReusedFirst) {
    Object* a = SmartPool::Spawn(arrow, {});
    Object* b = SmartPool::Spawn(arrow, {});
    SmartPool::Despawn(a);
    SmartPool::Despawn(b);
    EXPECT_FALSE(a->active_self());
    EXPECT_FALSE(b->active_self());
    EXPECT_EQ(SmartPool::Spawn(arrow, {}), b);
    EXPECT_EQ(SmartPool::Spawn(arrow, {}), a);
    // Both waiting instances are out again, so a third clone is made and takes the next number.
    EXPECT_EQ(SmartPool::Spawn(arrow, {})->name, "Arrow_02");
}

TEST_F(PoolTest, AReusedInstanceIsPlacedBeforeItWakes) {
    Object* a = SmartPool::Spawn(arrow, {1, 2, 0});
    SmartPool::Despawn(a);
    Object* again = SmartPool::Spawn(arrow, {5, -1, 0}, 90);
    ASSERT_EQ(again, a);
    const auto& seen = a->get<EnableProbe>()->enabled_at;
    // Exactly two wakings, one per Spawn: placing the instance must not enable it an extra time.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (Vec3{5, -1, 0}));
    EXPECT_FLOAT_EQ(a->rotation(), 90);
    EXPECT_TRUE(a->active_in_hierarchy());
}

TEST_F(PoolTest, AnInstanceSpawnedInTheTickItWentBackIsDrawnOnlyAtItsNewPlace) {
    Object* shot = Engine::create_template("Shot");
    // Set on the template itself, so that its clones know what to spawn from.
    shot->add<Refire>()->templ = shot;
    // The sprite sits on a child, so forgetting the old drawn place has to reach below the spawned
    // object.
    Engine::create("Sprite", shot)->add<Sprite>();
    Object* o = SmartPool::Spawn(shot, {-5, 1, 0});
    const Sprite* s = o->child(0)->get<Sprite>();
    // Three ordinary ticks first show that the two drawn places do differ in flight; without that,
    // their equality after the respawn would prove nothing.
    for (int i = 0; i < 3; ++i) {
        tick();
        snapshot_for_interpolation();
    }
    EXPECT_NE(s->drawn_prev.x, s->drawn_last.x) << "a flying shot is drawn between its last two places";

    o->get<Refire>()->now = true;
    o->get<Refire>()->to = {6, -2, 0};
    // Within this one tick the shot moves 0.1, goes back and is placed at {6, -2}. The move comes
    // before the respawn, so the new place is hit exactly.
    tick();
    snapshot_for_interpolation();
    ASSERT_TRUE(o->active_in_hierarchy()) << "the same object came back";
    EXPECT_EQ(s->drawn_last, (Vec2{6, -2}));
    EXPECT_EQ(s->drawn_prev, s->drawn_last) << "no streak from where it struck";
}

TEST_F(PoolTest, AnInstanceDestroyedWhileWaitingIsSkipped) {
    Object* a = SmartPool::Spawn(arrow, {});
    Object* b = SmartPool::Spawn(arrow, {});
    SmartPool::Despawn(a);
    SmartPool::Despawn(b);
    // b was returned last and is on top, so the next Spawn has to pass over it to reach a.
    Engine::destroy(b);
    // Still pending destruction in this tick: it must not be handed out.
    EXPECT_EQ(SmartPool::Spawn(arrow, {}), a);
    tick();
    SmartPool::Despawn(a);
    Object* c = SmartPool::Spawn(arrow, {});
    EXPECT_EQ(c, a);
    // With a in use and b gone nothing waits. The new name is Arrow_02 although one clone is left:
    // numbers of destroyed instances are not given out again.
    Object* fresh = SmartPool::Spawn(arrow, {});
    EXPECT_EQ(fresh->name, "Arrow_02") << "the destroyed one is gone, so a new clone is made";
}

TEST_F(PoolTest, DespawningAPlainObjectOnlyDeactivatesIt) {
    // Shares the template's name on purpose: a matching name must not get an object into the pool.
    Object* plain = Engine::create("Arrow");
    SmartPool::Despawn(plain);
    EXPECT_FALSE(plain->active_self());
    EXPECT_EQ(plain->get<PoolIdentify>(), nullptr);
    Object* spawned = SmartPool::Spawn(arrow, {});
    EXPECT_NE(spawned, plain);
    EXPECT_EQ(spawned->name, "Arrow_00");
    // Passes by returning: null is accepted and ignored.
    SmartPool::Despawn(nullptr);
}

TEST_F(PoolTest, ASecondDespawnIsIgnoredWithAWarning) {
    Object* a = SmartPool::Spawn(arrow, {});
    SmartPool::Despawn(a);
    SmartPool::Despawn(a);
    EXPECT_TRUE(logged(LogLevel::Warning, "Arrow_00"));
    // Had the second return been stored too, both of these calls would yield a.
    Object* first = SmartPool::Spawn(arrow, {});
    Object* second = SmartPool::Spawn(arrow, {});
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a) << "one instance handed to two users";
}

TEST_F(PoolTest, AReturnFromTheInstancesOwnDisableStepIsASecondReturn) {
    Object* t = make_template("Puff", 2);
    t->add<DespawnOnDisable>();
    Object* a = SmartPool::Spawn(t, {});
    // Switching a off runs its on_disable, which calls Despawn on it again before this call has
    // finished. The instance must already count as returned by then, or it would wait twice.
    SmartPool::Despawn(a);
    Object* first = SmartPool::Spawn(t, {});
    Object* second = SmartPool::Spawn(t, {});
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a) << "one instance handed to two users";
}

TEST_F(PoolTest, AnInstanceSwitchedOffByItsUserIsStillTakenBack) {
    Object* a = SmartPool::Spawn(arrow, {});
    // Being inactive is not the same as being returned, so the pool cannot tell a second return by
    // the active flag alone.
    a->set_active(false);
    SmartPool::Despawn(a);
    EXPECT_FALSE(logged(LogLevel::Warning, "already"));
    EXPECT_EQ(SmartPool::Spawn(arrow, {}), a);
}

TEST_F(PoolTest, PoolsAreKeyedByTheTemplateNotItsName) {
    Object* twin = make_template("Arrow", 2);
    Object* a = SmartPool::Spawn(arrow, {});
    Object* b = SmartPool::Spawn(twin, {});
    EXPECT_EQ(a->get<EnableProbe>()->tag, 1);
    EXPECT_EQ(b->get<EnableProbe>()->tag, 2);
    EXPECT_NE(a->parent(), b->parent());
    SmartPool::Despawn(a);
    // An instance with tag 1 is waiting at this point; a pool looked up by name would hand it out
    // here.
    EXPECT_EQ(SmartPool::Spawn(twin, {})->get<EnableProbe>()->tag, 2);
    EXPECT_EQ(SmartPool::Instance()->pools.size(), 2u);
}

TEST_F(PoolTest, SpawnWithoutATemplateIsAnErrorNotACrash) {
    EXPECT_EQ(SmartPool::Spawn(nullptr, {}), nullptr);
    EXPECT_TRUE(logged(LogLevel::Error, "no template"));
    // The failed call must not leave a pool behind under a null template.
    EXPECT_TRUE(SmartPool::Instance()->pools.empty());
    SmartPool::Preload(nullptr, 3);
    SmartPool::DestroyPool(nullptr);
    SmartPool::ReturnPool(nullptr);
}

TEST_F(PoolTest, PreloadLeavesInstancesWaitingWithTheLastOnTop) {
    Object* in_use = SmartPool::Spawn(arrow, {});
    SmartPool::Despawn(in_use);
    SmartPool::Preload(arrow, 3);
    Object* container = in_use->parent();
    // Arrow_00 was waiting and counts towards the three, so just Arrow_01 and Arrow_02 are cloned.
    EXPECT_EQ(container->child_count(), 3) << "the waiting instance is reused first";
    for (Object* o : container->children()) EXPECT_FALSE(o->active_self());
    EXPECT_EQ(SmartPool::Spawn(arrow, {})->name, "Arrow_02");
}

TEST_F(PoolTest, AfterASceneChangeEverythingStartsAfresh) {
    Object* a = SmartPool::Spawn(arrow, {});
    SmartPool::Spawn(arrow, {});
    // A handle can be asked whether its object still exists; the raw pointer must not be used once
    // the scene is gone.
    Handle<Object> old(a);
    Engine::load_scene("Other");
    tick();
    EXPECT_FALSE(old);
    // The bare handle has emptied with the scene; the Spawn below sets it again, with numbering
    // back at 00.
    EXPECT_FALSE(SmartPool::instance);
    EXPECT_EQ(Engine::find("Arrow_pool"), nullptr);
    Object* first = SmartPool::Spawn(arrow, {});
    EXPECT_EQ(first->name, "Arrow_00");
    EXPECT_TRUE(SmartPool::instance);
}

TEST_F(PoolTest, DestroyPoolEndsThePoolAndLetsStrayInstancesGo) {
    Object* a = SmartPool::Spawn(arrow, {});
    Object* stray = SmartPool::Spawn(arrow, {});
    Object* holder = Engine::create("Holder");
    // Moved out of the container, so destroying the container does not take it along.
    stray->set_parent(holder);
    Handle<Object> ha(a), container(a->parent());
    SmartPool::DestroyPool(arrow);
    // The pool's entry is gone at once, while the objects are checked after a tick has carried out
    // their destruction.
    EXPECT_TRUE(SmartPool::Instance()->pools.empty());
    tick();
    EXPECT_FALSE(ha);
    EXPECT_FALSE(container);
    // The stray outlived its pool: giving it back only switches it off.
    SmartPool::Despawn(stray);
    EXPECT_FALSE(stray->active_self());
    Object* next = SmartPool::Spawn(arrow, {});
    EXPECT_NE(next, stray);
    EXPECT_EQ(next->name, "Arrow_00");
}

TEST_F(PoolTest, ReturningPools) {
    Object* bolt = make_template("Bolt", 3);
    Object* a1 = SmartPool::Spawn(arrow, {});
    Object* a2 = SmartPool::Spawn(arrow, {});
    Object* b1 = SmartPool::Spawn(bolt, {});
    Object* moved = SmartPool::Spawn(bolt, {});
    // Still belongs to the bolt pool, but no longer sits under its container.
    moved->set_parent(Engine::create("UI"));

    SmartPool::ReturnPool(arrow);
    EXPECT_FALSE(a1->active_self());
    EXPECT_FALSE(a2->active_self());
    EXPECT_TRUE(b1->active_self());
    EXPECT_EQ(SmartPool::Spawn(arrow, {}), a2) << "returned in child order, so the last child is on top";

    SmartPool::ReturnPool(bolt);
    EXPECT_FALSE(b1->active_self());
    EXPECT_TRUE(moved->active_self()) << "a pool reaches only what is under its container";

    // At this point a2 and moved are in use while a1 and b1 wait. Both in use are taken back,
    // moved even from outside its container, and the waiting ones are passed over without a
    // second-return warning.
    SmartPool::ReturnPoolAll();
    EXPECT_FALSE(moved->active_self());
    EXPECT_FALSE(a2->active_self());
    EXPECT_FALSE(logged(LogLevel::Warning, "already"));
}

// A template that caps its copies shown (an effect that is only seen): past the cap the copy shown
// longest is taken back for the new one, and no more copies are ever made than the cap.
TEST_F(PoolTest, ACappedPoolTakesBackItsOldestCopyShown) {
    Object* spark = make_template("Spark", 4);
    spark->set_pooled_alive_cap(3);
    Object* a = SmartPool::Spawn(spark, {1, 0, 0});
    Object* b = SmartPool::Spawn(spark, {2, 0, 0});
    Object* c = SmartPool::Spawn(spark, {3, 0, 0});
    Object* d = SmartPool::Spawn(spark, {4, 0, 0});
    EXPECT_EQ(d, a) << "the oldest shown gives its place";
    EXPECT_EQ(d->position().x, 4.f);
    EXPECT_TRUE(b->active_self() && c->active_self());

    // One given back by its user leaves room: the next is shown without taking any back.
    SmartPool::Despawn(c);
    EXPECT_EQ(SmartPool::Spawn(spark, {}), c);
    EXPECT_TRUE(b->active_self() && d->active_self());
    // b is now the oldest shown (a was shown again after it, as d), then d, then c.
    EXPECT_EQ(SmartPool::Spawn(spark, {}), b);
    EXPECT_EQ(SmartPool::Spawn(spark, {}), d);
    EXPECT_TRUE(c->active_self());

    // However many are asked for in one tick, the pool has made three copies only.
    for (int i = 0; i < 50; ++i) SmartPool::Spawn(spark, {});
    EXPECT_EQ(spark->pooled_alive_cap(), 3u);
    const Object* container = a->parent();
    EXPECT_EQ(container->child_count(), 3);
    int shown = 0;
    for (Object* child : container->children()) shown += child->active_self() ? 1 : 0;
    EXPECT_EQ(shown, 3);

    // An uncapped template in the same scene is not limited.
    for (int i = 0; i < 5; ++i) SmartPool::Spawn(arrow, {});
    EXPECT_EQ(SmartPool::Spawn(arrow, {})->name, "Arrow_05");
    EXPECT_FALSE(logged(LogLevel::Warning, "already"));
}

// Copies that end by themselves go back at their own pace; the cap only trims a burst. Played
// tick by tick: a copy returns itself two ticks after it is shown.
class ReturnsAfterTwoTicks : public Behaviour {
public:
    LW_CLONEABLE(ReturnsAfterTwoTicks)
    int ticks = 0;
    void on_enable() override { ticks = 0; }
    void update() override {
        if (++ticks == 2) SmartPool::Despawn(&object());
    }
};

TEST_F(PoolTest, ACappedBurstOfCopiesThatEndThemselvesSettles) {
    Object* spark = Engine::create_template("Spark");
    spark->add<ReturnsAfterTwoTicks>();
    spark->set_pooled_alive_cap(4);
    Object* first = nullptr;
    for (int i = 0; i < 10; ++i) {
        Object* o = SmartPool::Spawn(spark, {});  // a burst of ten in one tick
        if (!first) first = o;
    }
    const Object* container = first->parent();
    EXPECT_EQ(container->child_count(), 4);
    tick();
    tick();
    tick();
    for (Object* child : container->children()) EXPECT_FALSE(child->active_self());
    // Afterwards, one a tick is shown and goes back without ever reaching the cap.
    for (int i = 0; i < 6; ++i) {
        SmartPool::Spawn(spark, {});
        tick();
    }
    EXPECT_EQ(container->child_count(), 4);
    EXPECT_FALSE(logged(LogLevel::Warning, "already"));
}

}  // namespace
}  // namespace lw
