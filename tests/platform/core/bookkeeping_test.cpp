// The engine's per-behaviour bookkeeping with a crowd, as a battle's pools make one: each behaviour
// reaches only its own routines and delayed calls, also after the lists were compacted around it;
// the tick updates exactly the active behaviours, in creation order, across any number of them;
// a crowded scene goes down whole; lookups by component type answer as a cast would.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/call_log.h"
#include "platform/physics/collider.h"
#include "platform/render/graphics.h"
#include "support/engine_fixture.h"

namespace lw::test {
namespace {

// Holds two waiting routines and a delayed call, and counts what it sees of them.
class Holder : public Behaviour {
public:
    LW_CLONEABLE(Holder)
    int frames_alive = 0;  // routine frames of this behaviour not yet freed
    int* frames = &frames_alive;  // or of a crowd, which outlives its behaviours
    int resumes = 0;
    int calls = 0;
    int updates = 0;
    std::vector<int>* update_order = nullptr;
    int id = 0;

    void hold() {
        start_routine(every_tick());
        start_routine(every_tick());
        invoke("Later", &Holder::Later, 0.5f);
    }
    void Later() { ++calls; }
    void update() override {
        ++updates;
        if (update_order) update_order->push_back(id);
    }

private:
    struct Alive {
        explicit Alive(int* n_) : n(n_) { ++*n; }
        ~Alive() { --*n; }
        Alive(const Alive&) = delete;
        Alive& operator=(const Alive&) = delete;
        int* n;
    };
    Routine every_tick() {
        Alive alive(frames);
        for (;;) {
            co_await next_frame();
            ++resumes;
        }
    }
};

using Bookkeeping = EngineTest;

// 150 behaviours span three words of the engine's live set; every third goes away in one of three
// ways while the others keep everything they hold.
TEST_F(Bookkeeping, EachBehaviourEndsOnlyItsOwnRoutinesAndCallsAcrossCompactions) {
    std::vector<Holder*> hs;
    for (int i = 0; i < 150; ++i) {
        hs.push_back(Engine::create("h" + std::to_string(i))->add<Holder>());
        hs.back()->hold();
    }
    tick(3);
    enum Fate { Keeps, Stopped, Cancelled, Hidden };
    auto fate = [](int i) { return i % 4 == 0 ? Keeps : static_cast<Fate>(i % 4); };
    for (int i = 0; i < 150; ++i) {
        switch (fate(i)) {
        case Stopped: hs[i]->stop_all_routines(); break;
        case Cancelled: hs[i]->cancel_invoke("Later"); break;
        case Hidden: hs[i]->object().set_active(false); break;
        case Keeps: break;
        }
    }
    tick(60);  // the lists are compacted at the end of each tick; the calls fall due at 0.5 s
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE("behaviour " + std::to_string(i));
        const Fate f = fate(i);
        const bool routines = f == Keeps || f == Cancelled;
        EXPECT_EQ(hs[i]->frames_alive, routines ? 2 : 0);
        EXPECT_EQ(hs[i]->running_routines(), routines ? 2 : 0);
        EXPECT_EQ(hs[i]->resumes, routines ? 2 * 63 : 2 * 3);
        EXPECT_EQ(hs[i]->calls, f == Keeps || f == Stopped ? 1 : 0);
        EXPECT_FALSE(hs[i]->is_invoking("Later"));
    }

    // The survivors' chains still lead to their own records: one stopped, one destroyed.
    hs[4]->stop_all_routines();
    Engine::destroy(&hs[8]->object());
    hs[12]->invoke("Later", &Holder::Later, 0.05f);
    hs[16]->invoke("Later", &Holder::Later, 0.05f);
    hs[16]->cancel_invoke("Later");
    tick(10);
    EXPECT_EQ(hs[4]->frames_alive, 0);
    EXPECT_EQ(hs[0]->frames_alive, 2);
    EXPECT_EQ(hs[12]->calls, 2);
    EXPECT_EQ(hs[16]->calls, 1);
    EXPECT_EQ(hs[0]->resumes, 2 * 73);

    // A hidden one shown again starts from nothing and holds anew.
    hs[3]->object().set_active(true);
    EXPECT_EQ(hs[3]->running_routines(), 0);
    hs[3]->hold();
    tick(1);
    EXPECT_EQ(hs[3]->running_routines(), 2);
    EXPECT_TRUE(hs[3]->is_invoking("Later"));
}

// Random shows and hides of a crowd built partly out of creation order (a panel's behaviour added
// after its children): each tick updates exactly the active ones started before it, in creation
// order.
TEST_F(Bookkeeping, TheTickUpdatesExactlyTheActiveBehavioursInCreationOrder) {
    std::vector<int> order;
    std::vector<Holder*> hs;
    std::vector<Object*> panels;
    auto make = [&](Object* o) {
        auto* h = o->add<Holder>();
        h->id = static_cast<int>(hs.size());
        h->update_order = &order;
        hs.push_back(h);
    };
    for (int i = 0; i < 70; ++i) {
        Object* panel = Engine::create("panel");
        panels.push_back(panel);
        for (int c = 0; c < 2; ++c) make(Engine::create("child", panel));
    }
    for (Object* p : panels) make(p);  // older objects than the last behaviour's: out of order
    tick(1);

    std::vector<Object*> objects;
    for (Holder* h : hs) objects.push_back(&h->object());
    std::sort(objects.begin(), objects.end(), [](Object* a, Object* b) { return a->creation_order() < b->creation_order(); });
    std::mt19937 rng(3);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int n = 0; n < 20; ++n) {
            Object* o = objects[rng() % objects.size()];
            o->set_active(!o->active_self());
        }
        tick(1);  // the ones shown now update from the next tick
        order.clear();
        tick(1);
        std::vector<int> expected;
        for (Object* o : objects)
            if (o->active_in_hierarchy()) expected.push_back(o->get<Holder>()->id);
        EXPECT_EQ(order, expected);
    }
}

// Starts, and leaves its update to the default, as a pooled effect that only waits for its clip's
// end does.
class StartOnly : public Behaviour {
public:
    LW_CLONEABLE(StartOnly)
    int starts = 0;
    void start() override { ++starts; }
};

// Behaviours that keep the default update drop out of the update walk once it has run. The walk
// must still reach every behaviour with an update of its own, in creation order, also after
// compaction moved updating ones into the places quiet ones had, and the quiet ones still start,
// once each, however often they are hidden and shown.
TEST_F(Bookkeeping, BehavioursWithoutAnUpdateStartOnceAndTheOthersStillUpdateInOrder) {
    std::vector<int> order;
    std::vector<Holder*> holders;
    std::vector<StartOnly*> quiet;
    auto add_holder = [&](int id) {
        auto* h = Engine::create("h" + std::to_string(id))->add<Holder>();
        h->id = id;
        h->update_order = &order;
        holders.push_back(h);
    };
    for (int i = 0; i < 200; ++i) {
        if (i % 3 == 0)
            add_holder(i);
        else
            quiet.push_back(Engine::create("q" + std::to_string(i))->add<StartOnly>());
    }
    tick(2);
    for (StartOnly* q : quiet) EXPECT_EQ(q->starts, 1);
    for (size_t i = 0; i < quiet.size(); i += 2) Engine::destroy(&quiet[i]->object());
    tick(1);  // the list closes up over the destroyed ones
    for (int i = 200; i < 260; ++i) add_holder(i);
    quiet[1]->object().set_active(false);
    tick(1);
    quiet[1]->object().set_active(true);
    tick(1);
    order.clear();
    tick(1);
    std::vector<int> expected;
    for (Holder* h : holders) expected.push_back(h->id);
    EXPECT_EQ(order, expected);
    for (size_t i = 1; i < quiet.size(); i += 2) EXPECT_EQ(quiet[i]->starts, 1) << "quiet behaviour " << i;
}

// A scene change takes a crowd down whole: every routine frame freed, no call left to run; the
// object kept across the change keeps what it holds.
TEST_F(Bookkeeping, ACrowdedSceneGoesDownWithEveryRoutineAndCall) {
    std::vector<Holder*> crowd;
    Holder* keeper = nullptr;
    int frames = 0;
    Engine::register_scene("Crowd", [&] {
        for (int i = 0; i < 500; ++i) crowd.push_back(Engine::create("h")->add<Holder>());
        Object* k = Engine::create("keeper");
        k->mark_survive_scene_change();
        keeper = k->add<Holder>();
    });
    Engine::register_scene("Empty", [] {});
    Engine::open_scene_now("Crowd");
    for (Holder* h : crowd) {
        h->frames = &frames;
        h->hold();
    }
    keeper->hold();
    tick(2);
    EXPECT_EQ(frames, 1000);
    std::vector<Handle<Holder>> handles(crowd.begin(), crowd.end());
    Engine::open_scene_now("Empty");
    EXPECT_EQ(frames, 0);
    for (auto& h : handles) EXPECT_FALSE(h);
    EXPECT_EQ(keeper->running_routines(), 2);
    tick(60);
    EXPECT_EQ(keeper->calls, 1);
    EXPECT_EQ(keeper->resumes, 2 * 62);
    EXPECT_EQ(Engine::roots().size(), 1u);
}

// --- lookups by component type

class Base : public Behaviour {
public:
    LW_CLONEABLE(Base)
};
class Derived : public Base {
public:
    LW_CLONEABLE(Derived)
};
class Other : public Behaviour {
public:
    LW_CLONEABLE(Other)
};

// Each lookup asks its type of several classes in turn, so a remembered answer for one class must
// not leak to another.
TEST_F(Bookkeeping, LookupsByTypeAnswerAsACastWould) {
    Object* only_derived = Engine::create("a");
    auto* d = only_derived->add<Derived>();
    Object* base_then_derived = Engine::create("b");
    auto* b = base_then_derived->add<Base>();
    base_then_derived->add<Derived>();
    Object* other_then_derived = Engine::create("c");
    auto* o = other_then_derived->add<Other>();
    auto* d2 = other_then_derived->add<Derived>();
    Object* plain = Engine::create("d");
    plain->add<Sprite>();

    for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from what the first learned
        SCOPED_TRACE("pass " + std::to_string(pass));
        EXPECT_EQ(only_derived->get<Base>(), d);
        EXPECT_EQ(only_derived->get<Derived>(), d);
        EXPECT_EQ(only_derived->get<Other>(), nullptr);
        EXPECT_EQ(base_then_derived->get<Base>(), b);
        EXPECT_EQ(base_then_derived->get<Derived>(), base_then_derived->components()[1].get());
        EXPECT_EQ(other_then_derived->get<Behaviour>(), o);
        EXPECT_EQ(other_then_derived->get<Base>(), d2);
        EXPECT_EQ(plain->get<Behaviour>(), nullptr);
        EXPECT_EQ(plain->get<Base>(), nullptr);
        EXPECT_NE(plain->get<Sprite>(), nullptr);
    }
    // A clone's components answer as the template's do.
    Object* t = Engine::create_template("t");
    t->add<Other>();
    t->add<Derived>();
    Object* copy = Engine::instantiate(t, {0, 0, 0});
    EXPECT_EQ(copy->get<Base>(), copy->components()[1].get());
    EXPECT_EQ(copy->get<Other>(), copy->components()[0].get());
    // Past the components whose classes an object keeps at hand, lookups go on as before.
    Object* crowded = Engine::create("e");
    for (int i = 0; i < 7; ++i) crowded->add<Other>();
    auto* last = crowded->add<Derived>();
    crowded->add<Sprite>();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE("crowded, pass " + std::to_string(pass));
        EXPECT_EQ(crowded->get<Base>(), last);
        EXPECT_EQ(crowded->get<Derived>(), last);
        EXPECT_EQ(crowded->get<Other>(), crowded->components()[0].get());
        EXPECT_EQ(crowded->get<Sprite>(), crowded->components()[8].get());
        EXPECT_EQ(crowded->get<Collider>(), nullptr);
    }
}

}  // namespace
}  // namespace lw::test
