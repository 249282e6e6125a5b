// Colliders as the game's queries see them: switched on and off, on inactive objects, following
// their objects, filtered by layer, and ordered by creation when distances tie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace lw::test {
namespace {

class Colliders : public EngineTest {
protected:
    Collider* box(const std::string& name, Vec2 at, std::string_view layer, Object* parent = nullptr) {
        Object* o = Engine::create(name, parent);
        o->set_position({at.x, at.y, 0});
        auto* c = o->add<Collider>();
        c->set_layer(layer);
        return c;
    }
    // What covers a point: a ray with no direction, as the placement code asks.
    Object* at(Vec2 p, LayerMask mask) { return Physics2D::raycast(p, {0, 0}, 10, mask).object(); }
    // The queries for every hit, each into a list of its own.
    static std::vector<Hit> ray_all(Vec2 origin, Vec2 dir, float distance, LayerMask mask) {
        std::vector<Hit> out;
        Physics2D::raycast_all(origin, dir, distance, mask, out);
        return out;
    }
    static std::vector<Hit> circle_all(Vec2 origin, float radius, Vec2 dir, float distance, LayerMask mask) {
        std::vector<Hit> out;
        Physics2D::circle_cast_all(origin, radius, dir, distance, mask, out);
        return out;
    }
    static std::vector<Hit> overlap_all(Vec2 centre, float radius, LayerMask mask) {
        std::vector<Hit> out;
        Physics2D::overlap_circle_all(centre, radius, mask, out);
        return out;
    }
    std::vector<std::string> names(const std::vector<Hit>& hits) {
        std::vector<std::string> out;
        for (const Hit& h : hits) out.push_back(h.object()->name);
        return out;
    }
    const LayerMask enemy = Layers::mask({"enemy"});
};

TEST_F(Colliders, SwitchedOffCollidersAreInNoQuery) {
    Collider* c = box("monster", {2, 0}, "enemy");
    Hit h = Physics2D::raycast({0, 0}, {1, 0}, 5, enemy);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.object(), &c->object());
    EXPECT_NEAR(h.distance, 1.5f, 1e-5f);

    c->set_enabled(false);
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {1, 0}, 5, enemy));
    EXPECT_TRUE(overlap_all({2, 0}, 1, enemy).empty());
    c->set_enabled(true);
    EXPECT_EQ(at({2, 0}, enemy), &c->object());
}

TEST_F(Colliders, CollidersOnInactiveObjectsAreInNoQuery) {
    Object* lane = Engine::create("lane");
    Collider* c = box("monster", {2, 0}, "enemy", lane);
    lane->set_active(false);
    EXPECT_EQ(at({2, 0}, enemy), nullptr);
    c->set_enabled(false);
    c->set_enabled(true);  // switching on does not bring back a hidden object's collider
    EXPECT_EQ(at({2, 0}, enemy), nullptr);
    lane->set_active(true);
    EXPECT_EQ(at({2, 0}, enemy), &c->object());

    Object* pooled = Engine::create("pooled");
    pooled->set_active(false);
    pooled->add<Collider>()->set_layer("enemy");
    EXPECT_EQ(at({0, 0}, enemy), nullptr);
    pooled->set_active(true);
    EXPECT_EQ(at({0, 0}, enemy), pooled);
}

TEST_F(Colliders, MovedObjectsAreFoundAtTheirNewPlace) {
    Object* row = Engine::create("row");
    Collider* c = box("monster", {2, 0}, "enemy", row);
    Object* m = &c->object();
    m->set_position({5, 1, 0});
    EXPECT_EQ(at({2, 0}, enemy), nullptr);
    EXPECT_EQ(at({5, 1}, enemy), m);
    row->set_position({0, -3, 0});  // the parent carries it
    EXPECT_EQ(at({5, 1}, enemy), nullptr);
    EXPECT_EQ(at({5, -2}, enemy), m);
    m->set_local_scale({4, 1, 1});  // now 4 wide
    EXPECT_EQ(at({6.9f, -2}, enemy), m);
    c->shape = Collider::Shape::Circle;
    c->radius = 0.25f;
    m->set_local_scale({1, 1, 1});
    EXPECT_EQ(at({5.2f, -2}, enemy), m);
    EXPECT_EQ(at({5.3f, -2}, enemy), nullptr);
}

// A move reaches colliders at any depth below the moved object, also ones added after their
// parents were made and ones moved under another parent, and no longer the parent they left; a
// destroyed child leaves its parent as if it had never been there.
TEST_F(Colliders, CollidersAnywhereBelowAMovedObjectFollowIt) {
    Object* squad = Engine::create("squad");
    Object* rank = Engine::create("rank", squad);
    Object* soldier = Engine::create("soldier", rank);
    soldier->set_local_position({2, 0, 0});
    soldier->add<Collider>()->set_layer("enemy");  // added after its parents were made
    squad->set_position({0, 4, 0});
    EXPECT_EQ(at({2, 4}, enemy), soldier);

    Object* other = Engine::create("other");
    other->set_position({10, 0, 0});
    rank->set_parent(other, false);  // the rank and its soldier now follow the other
    EXPECT_EQ(at({12, 0}, enemy), soldier);
    other->set_position({10, -5, 0});
    EXPECT_EQ(at({12, -5}, enemy), soldier);
    squad->set_position({0, 0, 0});
    EXPECT_EQ(at({12, -5}, enemy), soldier);

    Object* guard = Engine::create("guard", other);
    guard->add<Collider>()->set_layer("enemy");
    Engine::destroy(rank);
    tick(1);
    other->set_position({20, 0, 0});
    EXPECT_EQ(at({20, 0}, enemy), guard);
    EXPECT_EQ(at({22, 0}, enemy), nullptr);
}

TEST_F(Colliders, QueriesSeeOnlyTheirLayers) {
    box("monster", {2, 0}, "enemy");
    box("hero", {1, 0}, "hero");
    struct Case {
        LayerMask mask;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {Layers::mask({"enemy"}), {"monster"}},
        {Layers::mask({"hero"}), {"hero"}},
        {Layers::mask({"enemy", "hero"}), {"hero", "monster"}},
        {Layers::mask({"box"}), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(ray_all({0, 0}, {1, 0}, 5, c.mask)), c.hits);

    Engine::find("hero")->get<Collider>()->set_layer("enemy");
    EXPECT_EQ(names(ray_all({0, 0}, {1, 0}, 5, enemy)), (std::vector<std::string>{"hero", "monster"}));
    EXPECT_TRUE(ray_all({0, 0}, {1, 0}, 5, Layers::mask({"hero"})).empty());
}

TEST_F(Colliders, EqualDistancesGoByCreation) {
    Object* first = Engine::create("first");  // made first, shown last: a pooled monster
    first->set_active(false);
    first->set_position({2, 0.2f, 0});
    first->add<Collider>()->set_layer("enemy");
    box("second", {2, -0.2f}, "enemy");
    first->set_active(true);
    EXPECT_EQ(names(ray_all({0, 0}, {1, 0}, 5, enemy)), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(names(overlap_all({2, 0}, 0.1f, enemy)), (std::vector<std::string>{"first", "second"}));
}

TEST_F(Colliders, DestroyedObjectLeavesTheQueriesAtTheEndOfTheTick) {
    Collider* c = box("monster", {2, 0}, "enemy");
    Object* m = &c->object();
    Engine::destroy(m);
    EXPECT_EQ(at({2, 0}, enemy), m) << "still there for the rest of the tick";
    tick();
    EXPECT_EQ(at({2, 0}, enemy), nullptr);
}

TEST_F(Colliders, ClonesOfATemplateAreQueriedTheTemplateIsNot) {
    Object* tpl = Engine::create_template("monster");
    tpl->add<Collider>()->set_layer("enemy");
    EXPECT_EQ(at({0, 0}, enemy), nullptr);
    Object* a = Engine::instantiate(tpl, {1, 0, 0});
    Object* b = Engine::instantiate(tpl, {3, 0, 0});
    EXPECT_EQ(at({1, 0}, enemy), a);
    EXPECT_EQ(at({3, 0}, enemy), b);
    EXPECT_EQ(at({0, 0}, enemy), nullptr);
    EXPECT_EQ(circle_all({0, 0}, 0.1f, {1, 0}, 5, enemy).size(), 2u);
}

// A result belongs to whoever asked: no number of later queries, of any kind, changes it, and a
// list handed in again is emptied before it is filled.
TEST_F(Colliders, AQueryWritesOnlyIntoTheCallersList) {
    box("near", {1, 0}, "enemy");
    box("far", {3, 0}, "enemy");
    tick();
    std::vector<Hit> first;
    Physics2D::raycast_all({0, 0}, {1, 0}, 5, enemy, first);
    ASSERT_EQ(names(first), (std::vector<std::string>{"near", "far"}));
    std::vector<Hit> other;
    for (int i = 0; i < 6; ++i) {
        Physics2D::raycast_all({2, 0}, {1, 0}, 5, enemy, other);
        Physics2D::circle_cast_all({3, 0}, 0.1f, {0, 0}, 0.1f, enemy, other);
        Physics2D::overlap_circle_all({10, 0}, 0.1f, enemy, other);
    }
    EXPECT_TRUE(other.empty()) << "the last query found nothing, whatever the list held before";
    EXPECT_EQ(names(first), (std::vector<std::string>{"near", "far"}));
    Physics2D::circle_cast_all({1, 0}, 0.1f, {0, 0}, 0.1f, enemy, first);
    EXPECT_EQ(names(first), (std::vector<std::string>{"near"}));
}

}  // namespace
}  // namespace lw::test
