// The object model and the tick as the game's behaviours rely on them: the order of a tick's
// phases, the order of lifecycle steps, handles across destruction, pooled uses, cloning and
// templates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/core/call_log.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace lw::test {
namespace {

using Lines = std::vector<std::string>;
using PE = InputEvents::PointerEvent;

// The text is taken by value, so the coroutine frame owns it while the routine waits; a reference
// could outlive the caller's string. The recorder is held as a plain pointer, so it must still
// exist when the wait ends.
Routine write_after(Recorder* r, float seconds, std::string what) {
    co_await wait(seconds);
    r->write(what);
}

// Wraps a single pointer event as the input of one step. A click therefore takes two steps, one
// with Down and one with Up.
InputEvents pointer(PE::Kind kind, Vec2 pixels) {
    InputEvents ev;
    ev.pointer.push_back({kind, pixels});
    return ev;
}

// The log outlives the objects: the fixture's tear-down destroys them, and they write to it.
class ObjectModel : public EngineTest {
protected:
    CallLog log;
};

// ------------------------------------------------------------------ the tick

TEST_F(ObjectModel, OneTickRunsItsPhasesInOrder) {
    // The capture copies the tween system before the assignment replaces it, so the wrapper runs
    // the former one and does not call itself. The line is written before the tweens advance,
    // which marks where their phase begins.
    Engine::systems().tweens = [this, inner = Engine::systems().tweens] {
        log.add("tweens");
        inner();
    };
    // The event has no visible effect of its own: it arrives at the recorder beside the Animator
    // as a message, and the recorder writes it as "anim.Hit". Its time of 0.015 falls within the
    // second step.
    Animations::add(Animations::parse("probe", R"({"default": "idle",
        "states": {"idle": {"length": 1, "events": [[0.015, "Hit"]]}}})", "probe.json"));
    // This scene's recorder shows when a requested load really happens, since its awake line
    // cannot be written earlier.
    Engine::register_scene("second", [this] { recorded(log, "c"); });
    Engine::register_scene("first", [this] {
        // The button needs no recorder, because its listener writes to the log itself. The rect is
        // given no position, and the pointer at (640, 360) hits it where it lies by default.
        Object* ui = Engine::create("ui");
        ui->add<Canvas>();
        Object* button = Engine::create("button", ui);
        button->add<UIRect>(Vec2{200, 100});
        button->add<Image>();
        button->add<Button>()->add_listener([this] { log.add("ui.click"); });

        Recorder* a = recorded(log, "a");
        // Without this mark the scene change in the second step would take "a" down too, and its
        // disable and destroy lines would mix with those of "doomed".
        a->object().mark_survive_scene_change();
        // Both get the same delay from the same start, so the order of their lines in the second
        // step comes from the phases and not from their times: the delayed call first, then the
        // routine.
        a->on_started = [](Recorder& r) {
            r.invoke("Ping", &Recorder::Ping, 0.01f);
            r.start_routine(write_after(&r, 0.01f, "routine"));
        };
        // The frame count picks what to do in which step. In the first, "b" is made in the middle
        // of the updates: it wakes at once, inside this call, but its start waits for the next
        // step.
        a->on_updated = [this](Recorder& r) {
            if (Time::frame_count() == 1) {
                recorded(log, "b")->object().mark_survive_scene_change();
            } else if (Time::frame_count() == 2) {
                // Both requests are deferred. "doomed" still gets its update in this step, and the
                // new scene opens after the destruction, so "asked" is written well before either
                // takes effect.
                Engine::destroy(Engine::find("doomed"));
                Engine::load_scene("second");
                r.write("asked");
            }
        };
        Recorder* anim = recorded(log, "anim");
        anim->object().mark_survive_scene_change();
        anim->object().add<Animator>()->controller = Animations::get("probe");
        recorded(log, "doomed");
    });
    // Opening a scene directly runs awake and enable before it returns, while starts wait for the
    // first step. Taking the log here leaves the next comparison with the lines of one step.
    ASSERT_TRUE(Engine::open_scene_now("first"));
    EXPECT_EQ(log.take(), (Lines{"a.awake", "a.enable", "anim.awake", "anim.enable", "doomed.awake", "doomed.enable"}));

    // The press alone writes nothing. "b.awake" stands between the updates of "a" and "anim",
    // because "b" is created from inside a's update, and "b.update" is absent until the next step.
    Runner::step(pointer(PE::Down, {640, 360}));
    EXPECT_EQ(log.take(), (Lines{"a.start", "anim.start", "doomed.start", "a.update", "b.awake", "b.enable",
                                 "anim.update", "doomed.update", "tweens"}));

    // The release completes the click, and input comes before the starts. Then follow updates,
    // delayed calls, routines, tweens, animation events, destruction and finally the scene change.
    // "b" updates last because its object is the youngest.
    Runner::step(pointer(PE::Up, {640, 360}));
    EXPECT_EQ(log.take(), (Lines{"ui.click", "b.start", "a.update", "a.asked", "anim.update", "doomed.update",
                                 "b.update", "a.Ping", "a.routine", "tweens", "anim.Hit", "doomed.disable",
                                 "doomed.destroy", "c.awake", "c.enable"}));
    EXPECT_EQ(Engine::current_scene(), "second");
}

// A time scale of zero holds the game clock at 0 but not the frame count, which reaches 3. Starts
// and updates go by frames, so a behaviour that must stand still in a pause has to look at the
// time itself.
TEST_F(ObjectModel, UpdatesRunWhileTheGameIsPaused) {
    recorded(log, "a");
    Time::set_time_scale(0);
    log.take();
    tick(3);
    EXPECT_EQ(log.take(), (Lines{"a.start", "a.update", "a.update", "a.update"}));
    EXPECT_EQ(Time::time(), 0.f);
    EXPECT_EQ(Time::frame_count(), 3u);
}

// ------------------------------------------------------------------ lifecycle

class Lifecycle : public ObjectModel {
protected:
    // a; b with its child c; d (inactive at load) with its child e.
    void SetUp() override {
        // The objects are built inside the scene's function, where awake is held back until the
        // function is done. That is why "d" can be hidden after its recorder was added and still
        // leave no line, nor does its child "e".
        ObjectModel::SetUp();
        Engine::register_scene("level", [this] {
            a = recorded(log, "a");
            Recorder* b = recorded(log, "b");
            recorded(log, "c", &b->object());
            d = recorded(log, "d");
            recorded(log, "e", &d->object());
            d->object().set_active(false);
        });
        ASSERT_TRUE(Engine::open_scene_now("level"));
    }
    // Plain pointers suffice, since the tests of this fixture neither destroy these two nor leave
    // the scene. "b" and "c" are reached by path where needed.
    Recorder* a = nullptr;
    Recorder* d = nullptr;
};

// Awake and enable come as a pair for one object before the next object's turn, whereas the starts
// of the whole scene are finished before the first update.
TEST_F(Lifecycle, SceneLoadRunsEveryCreationStepBeforeAnyStart) {
    EXPECT_EQ(log.take(), (Lines{"a.awake", "a.enable", "b.awake", "b.enable", "c.awake", "c.enable"}));
    tick();
    EXPECT_EQ(log.take(), (Lines{"a.start", "b.start", "c.start", "a.update", "b.update", "c.update"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedWhenFirstActivatedAndUpdatesFromTheNextTick) {
    tick(2);
    log.take();
    // Showing "d" from a's update runs awake and enable for it and its child inside that call,
    // hence before "b.update". Neither updates in this tick, although both come later in creation
    // order.
    a->on_updated = [this](Recorder&) { d->object().set_active(true); };
    tick();
    EXPECT_EQ(log.take(), (Lines{"a.update", "d.awake", "d.enable", "e.awake", "e.enable", "b.update", "c.update"}));
    a->on_updated = nullptr;
    // The postponed starts run at the head of this tick, before the update of the older "a".
    tick();
    EXPECT_EQ(log.take(), (Lines{"d.start", "e.start", "a.update", "b.update", "c.update", "d.update", "e.update"}));

    d->object().set_active(false);
    EXPECT_EQ(log.take(), (Lines{"d.disable", "e.disable"}));
    d->object().set_active(true);
    EXPECT_EQ(log.take(), (Lines{"d.enable", "e.enable"}));  // created and started once only
}

// "a" has started in the first tick, so enabling it again brings an enable line but no second
// start. It is switched on from the last update of the tick and gets its own one tick later.
TEST_F(Lifecycle, BehaviourEnabledDuringATickUpdatesFromTheNextTick) {
    tick();
    a->set_enabled(false);
    EXPECT_EQ(log.take().back(), "a.disable");
    Recorder* c = Engine::find("b/c")->get<Recorder>();
    c->on_updated = [this](Recorder&) { a->set_enabled(true); };
    tick();
    EXPECT_EQ(log.take(), (Lines{"b.update", "c.update", "a.enable"}));
    c->on_updated = nullptr;
    tick();
    EXPECT_EQ(log.take(), (Lines{"a.update", "b.update", "c.update"}));
}

// Outside a scene's building function, adding the behaviour runs awake and enable immediately. The
// start then precedes the updates of older objects, while the update itself takes its place at the
// end by creation order.
TEST_F(Lifecycle, ObjectMadeAtRunTimeIsCreatedAtOnceAndStartsBeforeItsFirstUpdate) {
    tick();
    log.take();
    recorded(log, "x");
    EXPECT_EQ(log.take(), (Lines{"x.awake", "x.enable"}));
    tick();
    EXPECT_EQ(log.take(), (Lines{"x.start", "a.update", "b.update", "c.update", "x.update"}));
}

TEST_F(Lifecycle, CreationStepThatHidesItsObjectLeavesTheOtherBehavioursForItsFirstShow) {
    // The usual popup: its manager publishes itself and hides the panel in its creation step.
    Object* popup = Engine::create("popup");
    // Hidden before the recorders are added, so that neither wakes yet and both are still waiting
    // when the popup is first shown.
    popup->set_active(false);
    Recorder* manager = popup->add<Recorder>(&log, "manager");
    manager->on_awake = [](Recorder& r) { r.object().set_active(false); };
    popup->add<Recorder>(&log, "view");
    log.take();

    // The manager's awake hides the object while the activation is still under way. The rest of
    // that activation is dropped: the view does not wake, and not even the manager is enabled.
    popup->set_active(true);
    EXPECT_EQ(log.take(), (Lines{"manager.awake"}));
    EXPECT_FALSE(popup->active_in_hierarchy());
    manager->on_awake = nullptr;
    // The second show resumes where the first broke off. The manager is not woken again, the view
    // is, and then both are enabled: within one object the awakes precede the enables.
    popup->set_active(true);
    EXPECT_EQ(log.take(), (Lines{"view.awake", "manager.enable", "view.enable"}));
}

// The order goes by the age of the object, not by when its behaviour was added. The panel is
// created first, so its recorder, though added last, starts and updates ahead of the button's.
TEST_F(ObjectModel, StartsAndUpdatesFollowTheObjectsCreationOrder) {
    Engine::register_scene("menu", [this] {
        Object* panel = Engine::create("panel");
        recorded(log, "button", panel);
        recorded(log, "later");
        panel->add<Recorder>(&log, "panel");  // the panel's own behaviour comes after its contents
    });
    ASSERT_TRUE(Engine::open_scene_now("menu"));
    log.take();
    tick();
    EXPECT_EQ(log.take(), (Lines{"panel.start", "button.start", "later.start", "panel.update", "button.update", "later.update"}));
}

// ------------------------------------------------------------------ handles and destruction

TEST_F(ObjectModel, HandlesTurnAbsentAtTheEndOfTheTickOfDestroy) {
    Recorder* killer = recorded(log, "killer");
    Recorder* victim = recorded(log, "victim");
    Object* child = Engine::create("child", &victim->object());
    Handle<Object> victim_h = victim->object().handle();
    Handle<Recorder> victim_b(victim);
    Handle<Object> child_h = child->handle();
    // Read before the destruction, because the object must not be touched after the tick.
    uint32_t slot = victim->object().slot();

    bool seen_during_tick = false;
    // The killer is older and so updates first. The victim's own update in the same tick then sees
    // both handles still valid while the object already reports itself destroyed; the child goes
    // with it without being named.
    killer->on_updated = [&](Recorder&) { Engine::destroy(victim_h.get()); };
    victim->on_updated = [&](Recorder& r) { seen_during_tick = victim_h && victim_b && r.object().is_destroyed(); };
    tick();
    EXPECT_TRUE(seen_during_tick);
    EXPECT_FALSE(victim_h);
    EXPECT_FALSE(victim_b);
    EXPECT_FALSE(child_h);
    EXPECT_EQ(victim_h.get(), nullptr);
    EXPECT_EQ(Engine::find("victim"), nullptr);

    // A newcomer in the freed slot is not seen through the old handles.
    Object* newcomer = nullptr;
    // More than one slot is free after the victim and its child are gone, so several newcomers may
    // be needed before one lands in the victim's. A handle that compared slot numbers alone would
    // now wrongly find the newcomer.
    for (int i = 0; i < 4 && (!newcomer || newcomer->slot() != slot); ++i) newcomer = Engine::create("newcomer");
    ASSERT_EQ(newcomer->slot(), slot);
    EXPECT_FALSE(victim_h);
    EXPECT_TRUE(newcomer->handle());
}

// Destroying the parent already covers the child, so the child is asked for twice, either before
// or after. The log is emptied in each round, so a count of 1 speaks for that round alone.
TEST_F(ObjectModel, DestroyingAnObjectAndItsChildInOneTickDestroysEachOnce) {
    for (bool child_first : {true, false}) {
        SCOPED_TRACE(child_first ? "child first" : "parent first");
        log.take();
        Recorder* parent = recorded(log, "parent");
        Recorder* child = recorded(log, "child", &parent->object());
        Handle<Object> ph = parent->object().handle(), ch = child->object().handle();
        if (child_first) Engine::destroy(&child->object());
        Engine::destroy(&parent->object());
        if (!child_first) Engine::destroy(&child->object());
        tick();
        EXPECT_FALSE(ph);
        EXPECT_FALSE(ch);
        EXPECT_EQ(log.count("parent.destroy"), 1);
        EXPECT_EQ(log.count("child.destroy"), 1);
        EXPECT_EQ(log.count("child.disable"), 1);
    }
}

// A use is counted when the object becomes active in the hierarchy. Being created active is the
// first use, hiding adds nothing, and an object made under a hidden parent stays at 0 until that
// parent is shown.
TEST_F(ObjectModel, PooledObjectKeepsItsHandleAndCountsItsUses) {
    Object* effect = &recorded(log, "effect")->object();
    Handle<Object> h = effect->handle();
    EXPECT_EQ(effect->use_count(), 1u);
    effect->set_active(false);
    tick();
    EXPECT_TRUE(h);
    EXPECT_EQ(effect->use_count(), 1u);
    effect->set_active(true);
    EXPECT_EQ(effect->use_count(), 2u);
    effect->set_active(true);  // already active: not a new use
    EXPECT_EQ(effect->use_count(), 2u);

    Object* shelf = Engine::create("shelf");
    shelf->set_active(false);
    Object* stored = Engine::create("stored", shelf);
    EXPECT_EQ(stored->use_count(), 0u);
    shelf->set_active(true);  // the parent's activation is the child's use too
    EXPECT_EQ(stored->use_count(), 1u);
}

TEST_F(ObjectModel, ReparentingKeepsTheWorldPlacementUnlessToldToKeepTheLocalOne) {
    Object* holder = Engine::create("holder");
    holder->set_local_position({2, 1, 0});
    holder->set_local_rotation(90);
    holder->set_local_scale({2, 2, 1});
    for (bool keep_world : {true, false}) {
        SCOPED_TRACE(keep_world ? "keeping the world placement" : "keeping the local placement");
        Object* item = Engine::create("item");
        item->set_local_position({3, 3, 0});
        item->set_local_rotation(30);
        item->set_parent(holder, keep_world);
        EXPECT_EQ(item->parent(), holder);
        EXPECT_EQ(holder->children().back(), item);
        // Keeping the local placement, (3, 3) is scaled by 2 to (6, 6), turned by 90 degrees to
        // (-6, 6) and moved by (2, 1) to (-4, 7). The angles add up to 30 + 90 = 120.
        Vec3 at = keep_world ? Vec3{3, 3, 0} : Vec3{2 - 3 * 2, 1 + 3 * 2, 0};
        EXPECT_NEAR(item->position().x, at.x, 1e-4f);
        EXPECT_NEAR(item->position().y, at.y, 1e-4f);
        EXPECT_NEAR(item->rotation(), keep_world ? 30.f : 120.f, 1e-4f);
    }
}

// A child's world placement is the parent's turn applied by cosine and sine of the parent's
// angle, to the last bit: positions feed the physics and the outcome of a battle. Unturned parents
// (a pool's container) must give the same numbers as the library would, signed zeros included.
TEST_F(ObjectModel, PlacementUnderAParentIsTheExactTurnOfItsAngle) {
    struct Case {
        const char* what;
        float parent_rotation;
        Vec2 parent, child;
    };
    // The zeros matter as well. For the child at (-0, 2) under the unturned parent, x is -0 * 1 -
    // 2 * 0 + 0, which ends as positive zero; with negative zeros throughout the parent, the next
    // case ends as negative zero.
    const Case cases[] = {
        {"unturned", 0.f, {0.5f, -1.f}, {-3.25f, 1.5f}},
        {"unturned at the origin, on its axes", 0.f, {0.f, 0.f}, {-0.f, 2.f}},
        {"turned by negative zero at the origin, on its axes", -0.f, {-0.f, -0.f}, {-0.f, -2.f}},
        {"a quarter turn", 90.f, {0.5f, -1.f}, {-3.25f, 1.5f}},
        {"a small turn", 1e-3f, {0.5f, -1.f}, {7.f, -0.5f}},
        {"turned back", -30.f, {0.5f, -1.f}, {0.125f, 4.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* parent = Engine::create("parent");
        parent->set_local_position({c.parent.x, c.parent.y, 0});
        parent->set_local_rotation(c.parent_rotation);
        Object* child = Engine::create("child");
        // Parented with its local placement kept, so that the position set next is the plain local
        // one and no earlier conversion leaves a rounding error in it.
        child->set_parent(parent, false);
        child->set_local_position({c.child.x, c.child.y, 0});
        // The expected value is compared exactly, so the constant, the float type and the order of
        // the operations are part of the test. At 90 degrees the float cosine is tiny but not
        // zero, and a tidier formula would differ in the last bits.
        const float r = c.parent_rotation * 3.14159265f / 180.f;
        const float cs = std::cos(r), sn = std::sin(r);
        const Vec2 want{c.child.x * cs - c.child.y * sn + c.parent.x, c.child.x * sn + c.child.y * cs + c.parent.y};
        const Vec3 got = child->position();
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        // Equality treats 0 and -0 as the same number, so the signs are compared separately.
        EXPECT_EQ(std::signbit(got.x), std::signbit(want.x));
        EXPECT_EQ(std::signbit(got.y), std::signbit(want.y));
        // Placing it in the world goes back through the turn the other way.
        child->set_position({c.parent.x, c.parent.y + 2.f, 0});
        // The inverse uses the negated angle on the offset from the parent, here (0, 2). For the
        // quarter turn that gives about (2, 0). The offset of 2 is exact because the parents' y
        // values are -1 or a zero, which lose nothing when 2 is added and taken away.
        const float rb = -c.parent_rotation * 3.14159265f / 180.f;
        const float cb = std::cos(rb), sb = std::sin(rb);
        const Vec2 d{c.parent.x - c.parent.x, 2.f};
        EXPECT_EQ(child->local_position().x, d.x * cb - d.y * sb);
        EXPECT_EQ(child->local_position().y, d.x * sb + d.y * cb);
        EXPECT_EQ(std::signbit(child->local_position().x), std::signbit(d.x * cb - d.y * sb));
    }
}

TEST_F(ObjectModel, ParentingAnObjectUnderItselfOrInsideItIsRefused) {
    Object* top = Engine::create("top");
    Object* middle = Engine::create("middle", top);
    Object* bottom = Engine::create("bottom", middle);
    // Covers the object itself, its child and its grandchild; accepting one of them would close
    // the hierarchy into a loop. The captured log is cleared first, so the error found belongs to
    // this attempt.
    for (Object* under : {top, middle, bottom}) {
        SCOPED_TRACE(under->name);
        log_lines.clear();
        top->set_parent(under);
        EXPECT_TRUE(logged(LogLevel::Error, "\"top\" cannot be put under \"" + under->name + "\""));
        EXPECT_EQ(top->parent(), nullptr);
        EXPECT_EQ(bottom->parent(), middle);
        EXPECT_EQ(top->position(), (Vec3{0, 0, 0}));
    }
    // A tick and a lookup along the full path confirm that the refused attempts left the tree
    // whole.
    tick();
    EXPECT_EQ(Engine::find("top/middle/bottom"), bottom);
}

// ------------------------------------------------------------------ cloning and templates

// A shooter whose authored references point into its own prefab and out of it.
class Gun : public Behaviour {
public:
    LW_CLONEABLE(Gun)
    Handle<Object> muzzle;      // a child of the prefab
    Handle<Sprite> look;        // a component of another child
    Handle<Object> target;      // outside the prefab
    std::vector<Handle<Object>> spares;
    int ammo = 0;
    // Tells a live copy from its template: the copy takes over 0 and wakes once, while the
    // template stays at 0.
    int awakes = 0;
    void awake() override { ++awakes; }
    // Called with the map from the prefab's parts to their copies. A reference into the prefab
    // comes out pointing at the copy's own part, one to an outside object is left as it is, and a
    // list is handled entry by entry.
    void remap(const CloneMap& m) override {
        m(muzzle);
        m(look);
        m(target);
        m(spares);
    }
};

TEST_F(ObjectModel, CloneCopiesComponentsChildrenAndFieldsAndRemapsInnerReferences) {
    Object* outside = Engine::create("wall");
    Object* tpl = Engine::create_template("archer");
    Object* muzzle = Engine::create("muzzle", tpl);
    muzzle->set_local_position({0.5f, 0.25f, 0});
    Object* body = Engine::create("body", tpl);
    auto* sprite = body->add<Sprite>();
    sprite->sprite = "hero_archer";
    sprite->order = 7;
    // Two levels down and hidden, so the copy has to carry over both the nesting and the object's
    // own active flag.
    Object* hidden = Engine::create("flash", body);
    hidden->set_active(false);
    auto* gun = tpl->add<Gun>();
    gun->muzzle = muzzle->handle();
    gun->look = Handle<Sprite>(sprite);
    gun->target = outside->handle();
    // One reference inside the prefab and one outside in the same list, so the entries must be
    // decided one at a time.
    gun->spares = {muzzle->handle(), outside->handle()};
    gun->ammo = 12;

    // The given position and angle apply to the copy's root; the children keep their local
    // placement, as the muzzle's (0.5, 0.25) shows.
    Object* copy = Engine::instantiate(tpl, {3, 1, 0}, 90);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->is_template());
    EXPECT_TRUE(copy->active_in_hierarchy());
    EXPECT_EQ(copy->position(), (Vec3{3, 1, 0}));
    EXPECT_EQ(copy->rotation(), 90.f);
    ASSERT_EQ(copy->child_count(), 2);
    Object* cmuzzle = copy->find("muzzle");
    Object* cbody = copy->find("body");
    Object* cflash = copy->find("body/flash");
    ASSERT_TRUE(cmuzzle && cbody && cflash);
    EXPECT_EQ(cmuzzle->local_position(), (Vec3{0.5f, 0.25f, 0}));
    EXPECT_FALSE(cflash->active_self());

    auto* cgun = copy->get<Gun>();
    ASSERT_NE(cgun, nullptr);
    EXPECT_NE(cgun, gun);
    EXPECT_EQ(cgun->ammo, 12);
    EXPECT_EQ(cgun->awakes, 1);
    EXPECT_EQ(cgun->muzzle.get(), cmuzzle);
    EXPECT_EQ(cgun->look.get(), cbody->get<Sprite>());
    EXPECT_EQ(cgun->target.get(), outside);
    ASSERT_EQ(cgun->spares.size(), 2u);
    EXPECT_EQ(cgun->spares[0].get(), cmuzzle);
    EXPECT_EQ(cgun->spares[1].get(), outside);
    auto* csprite = cbody->get<Sprite>();
    ASSERT_NE(csprite, nullptr);
    EXPECT_EQ(csprite->sprite, "hero_archer");
    EXPECT_EQ(csprite->order, 7);

    // The template itself is untouched.
    EXPECT_EQ(gun->muzzle.get(), muzzle);
    EXPECT_EQ(gun->awakes, 0);
}

TEST_F(ObjectModel, TemplatesGetNoLifecycleAndAreInNoQuery) {
    Object* tpl = Engine::create_template("monster");
    tpl->add<Recorder>(&log, "tpl");
    Engine::create("sprite", tpl)->add<Recorder>(&log, "tpl-child");
    auto* box = tpl->add<Collider>();
    box->set_layer("enemy");
    // Activating a template does not bring it to life: it stays inactive in the hierarchy and
    // writes no line in the ticks that follow.
    tpl->set_active(true);
    tick(3);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(tpl->active_in_hierarchy());
    EXPECT_EQ(Engine::find("monster"), nullptr);
    EXPECT_EQ(Engine::find("**/sprite"), nullptr);
    EXPECT_EQ(Engine::find_template("monster"), tpl);
    // A ray without length tests the single point at the origin. The same query hits once a copy
    // stands there, so this miss is due to the template and not to the geometry.
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {0, 0}, 0, Layers::mask({"enemy"})));

    Object* copy = Engine::instantiate(tpl, {0, 0, 0});
    EXPECT_EQ(log.take(), (Lines{"tpl.awake", "tpl.enable", "tpl-child.awake", "tpl-child.enable"}));
    EXPECT_EQ(Engine::find("monster"), copy);
    EXPECT_EQ(Physics2D::raycast({0, 0}, {0, 0}, 0, Layers::mask({"enemy"})).object(), copy);

    // The copy shares the tags of the template's recorders, so the zero counts below say two
    // things: a template that never woke gets no destroy step, and its copy is not taken down with
    // it.
    Engine::destroy(tpl);
    tick();
    EXPECT_EQ(Engine::find_template("monster"), nullptr);
    EXPECT_EQ(log.count("tpl.destroy"), 0);
    EXPECT_EQ(log.count("tpl-child.destroy"), 0);
}

}  // namespace
}  // namespace lw::test
