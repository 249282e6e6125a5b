#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace lw {
namespace {

constexpr float eps = 1e-4f;

// Proxies are named through `user` so a failing case says which collider it found.
class PhysicsFixture : public ::testing::Test {
protected:
    ColliderProxy& box(const char* name, Vec2 centre, Vec2 size, std::string_view layer, uint64_t order = 0) {
        ColliderProxy& p = make(name, layer, order);
        p.kind = ColliderProxy::Box;
        p.centre = centre;
        p.half_extents = size * 0.5f;
        world.add(&p);
        return p;
    }
    ColliderProxy& circle(const char* name, Vec2 centre, float radius, std::string_view layer, uint64_t order = 0) {
        ColliderProxy& p = make(name, layer, order);
        p.kind = ColliderProxy::Circle;
        p.centre = centre;
        p.radius = radius;
        world.add(&p);
        return p;
    }
    std::string name_of(const ColliderProxy* p) const { return p ? names[p->user] : "nothing"; }
    std::vector<std::string> names_of(const std::vector<RayHit>& hits) const {
        std::vector<std::string> n;
        for (const RayHit& h : hits) n.push_back(name_of(h.proxy));
        return n;
    }
    std::vector<std::string> names_of(const std::vector<ColliderProxy*>& found) const {
        std::vector<std::string> n;
        for (const ColliderProxy* p : found) n.push_back(name_of(p));
        return n;
    }
    std::string closest(Vec2 origin, Vec2 dir, float distance, LayerMask mask) {
        RayHit hit;
        return world.raycast(origin, dir, distance, mask, hit) ? name_of(hit.proxy) : "nothing";
    }

    std::deque<ColliderProxy> proxies;
    std::vector<std::string> names;
    PhysicsWorld world;

private:
    ColliderProxy& make(const char* name, std::string_view layer, uint64_t order) {
        ColliderProxy& p = proxies.emplace_back();
        p.layer = Layers::index(layer);
        p.user = names.size();
        p.order = order ? order : names.size() + 1;
        names.push_back(name);
        return p;
    }
};

// A lane seen from the side: a hero at the origin, two monsters and a flying one ahead, the wall
// sensor behind, a grid cell out of the way.
class LaneFixture : public PhysicsFixture {
protected:
    void SetUp() override {
        box("hero", {0, 0}, {1, 1}, "hero");
        box("near", {3, 0}, {1, 1}, "enemy");
        box("far", {6, 0}, {1, 1}, "enemy");
        circle("flyer", {3, 3}, 0.5f, "enemy");
        box("wall", {-5, 0}, {1, 2}, "defeat");
        box("cell", {10, 10}, {1, 1}, "box");
    }
};

struct RayCase {
    const char* what;
    Vec2 origin, dir;
    float distance;
    std::initializer_list<std::string_view> layers;
    const char* expected;
    float hit_distance;
    Vec2 point, normal;
};

TEST_F(LaneFixture, RaycastFindsTheClosestHitOnTheMaskedLayers) {
    const float diag = std::sqrt(0.5f);
    const RayCase cases[] = {
        {"box ahead", {0, 0}, {1, 0}, 10, {"enemy"}, "near", 2.5f, {2.5f, 0}, {-1, 0}},
        {"segment ends short of the box", {0, 0}, {1, 0}, 2.4f, {"enemy"}, "nothing", 0, {}, {}},
        {"segment ends on the face", {0, 0}, {1, 0}, 2.5f, {"enemy"}, "near", 2.5f, {2.5f, 0}, {-1, 0}},
        {"direction length is not distance", {0, 0}, {5, 0}, 10, {"enemy"}, "near", 2.5f, {2.5f, 0}, {-1, 0}},
        {"box behind, facing left", {0, 0}, {-1, 0}, 10, {"defeat"}, "wall", 4.5f, {-4.5f, 0}, {1, 0}},
        {"box from below", {6, -3}, {0, 1}, 10, {"enemy"}, "far", 2.5f, {6, -0.5f}, {0, -1}},
        {"starts inside: distance 0 at the origin", {0.2f, 0.1f}, {1, 0}, 10, {"hero"}, "hero", 0, {0.2f, 0.1f}, {-1, 0}},
        {"inside wins over a hit ahead", {0, 0}, {1, 0}, 10, {"enemy", "hero"}, "hero", 0, {0, 0}, {-1, 0}},
        {"other layers are not seen", {0, 0}, {1, 0}, 10, {"box"}, "nothing", 0, {}, {}},
        {"empty mask", {0, 0}, {1, 0}, 10, {}, "nothing", 0, {}, {}},
        {"passes above the lane", {0, 1}, {1, 0}, 10, {"enemy"}, "nothing", 0, {}, {}},
        {"circle ahead", {0, 3}, {1, 0}, 10, {"enemy"}, "flyer", 2.5f, {2.5f, 3}, {-1, 0}},
        {"circle from below", {3, 1}, {0, 1}, 10, {"enemy"}, "flyer", 1.5f, {3, 2.5f}, {0, -1}},
        {"circle on a diagonal", {1, 1}, {1, 1}, 10, {"enemy"}, "flyer", 2 * std::sqrt(2.0f) - 0.5f,
         {3 - 0.5f * diag, 3 - 0.5f * diag}, {-diag, -diag}},
        {"line beside the circle", {0, 3.6f}, {1, 0}, 10, {"enemy"}, "nothing", 0, {}, {}},
        {"zero direction inside", {3, 0.2f}, {0, 0}, 10, {"enemy"}, "near", 0, {3, 0.2f}, {0, 0}},
        {"zero direction ignores distance", {3, 0.2f}, {0, 0}, 0, {"enemy"}, "near", 0, {3, 0.2f}, {0, 0}},
        {"zero direction between boxes", {4.5f, 0}, {0, 0}, 10, {"enemy"}, "nothing", 0, {}, {}},
        {"zero direction on the face", {2.5f, 0.5f}, {0, 0}, 10, {"enemy"}, "near", 0, {2.5f, 0.5f}, {0, 0}},
        {"zero distance is a point test", {3, 0}, {1, 0}, 0, {"enemy"}, "near", 0, {3, 0}, {-1, 0}},
        {"negative distance reaches nothing", {0, 0}, {-1, 0}, -5, {"defeat"}, "nothing", 0, {}, {}},
        {"endless ray", {0, 10}, {1, 0}, INFINITY, {"box"}, "cell", 9.5f, {9.5f, 10}, {-1, 0}},
        {"origin not a number", {NAN, 0}, {1, 0}, 10, {"enemy"}, "nothing", 0, {}, {}},
        {"direction not a number", {0, 0}, {NAN, 0}, 10, {"enemy"}, "nothing", 0, {}, {}},
        {"distance not a number", {0, 0}, {1, 0}, NAN, {"enemy"}, "nothing", 0, {}, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        RayHit hit;
        bool found = world.raycast(c.origin, c.dir, c.distance, Layers::mask(c.layers), hit);
        EXPECT_EQ(found ? name_of(hit.proxy) : "nothing", c.expected);
        if (!found) continue;
        EXPECT_NEAR(hit.distance, c.hit_distance, eps);
        EXPECT_NEAR(hit.point.x, c.point.x, eps);
        EXPECT_NEAR(hit.point.y, c.point.y, eps);
        EXPECT_NEAR(hit.normal.x, c.normal.x, eps);
        EXPECT_NEAR(hit.normal.y, c.normal.y, eps);
    }
}

TEST_F(LaneFixture, RaycastAllOrdersByDistance) {
    std::vector<RayHit> hits;
    world.raycast_all({0, 0}, {1, 0}, 10, Layers::mask({"enemy", "hero"}), hits);
    ASSERT_EQ(names_of(hits), (std::vector<std::string>{"hero", "near", "far"}));
    EXPECT_FLOAT_EQ(hits[0].distance, 0);
    EXPECT_FLOAT_EQ(hits[1].distance, 2.5f);
    EXPECT_FLOAT_EQ(hits[2].distance, 5.5f);

    // Appends: the caller owns clearing.
    world.raycast_all({0, 0}, {-1, 0}, 10, Layers::mask({"defeat"}), hits);
    EXPECT_EQ(names_of(hits), (std::vector<std::string>{"hero", "near", "far", "wall"}));

    hits.clear();
    world.raycast_all({0, 0}, {1, 0}, 5, Layers::mask({"enemy"}), hits);
    EXPECT_EQ(names_of(hits), (std::vector<std::string>{"near"}));
}

// The closest hit of a ray along x, the shortcut's answer, against the first of every hit the
// tree lists: the same collider, distance, point and normal. `all` is scratch.
void expect_what_the_tree_finds(PhysicsWorld& world, Vec2 origin, Vec2 dir, float distance, LayerMask mask,
                                std::vector<RayHit>& all) {
    all.clear();
    world.raycast_all(origin, dir, distance, mask, all);
    RayHit hit;
    const bool found = world.raycast(origin, dir, distance, mask, hit);
    SCOPED_TRACE("ray from " + std::to_string(origin.x) + "," + std::to_string(origin.y) + " dir " + std::to_string(dir.x) +
                 " length " + std::to_string(distance));
    ASSERT_EQ(found, !all.empty());
    if (!found) return;
    ASSERT_EQ(hit.proxy, all.front().proxy);
    EXPECT_EQ(hit.distance, all.front().distance);
    EXPECT_EQ(hit.point, all.front().point);
    EXPECT_EQ(hit.normal, all.front().normal);
}

// Rays along x take a shortcut past the tree: rows of colliders by height, walked nearest first
// and left early. On crowded lanes of boxes and circles that move along and across heights, leave
// and come back, every ray must find what the tree finds: the same collider, point, normal and
// distance. Positions snap to a coarse grid so that equal distances between colliders of any
// order, rays starting inside and rays ending exactly on an edge all come up. Sizes vary so that
// colliders reach over two heights, in from far to the left, or stand tall or wide across the
// whole lane; some rays pass above or below every lane, some have no length or no direction.
TEST(HorizontalRays, FindWhatTheTreeFinds) {
    const LayerMask enemy = Layers::mask({"enemy"}), both = Layers::mask({"enemy", "hero"});
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto snap = [&](float lo, float hi) { return std::round(uniform(lo, hi) * 8) / 8; };
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        std::deque<ColliderProxy> proxies(120);
        PhysicsWorld world;
        auto place = [&](ColliderProxy& p) {
            p.kind = pick(3) == 0 ? ColliderProxy::Circle : ColliderProxy::Box;
            p.centre = {snap(-10, 10), static_cast<float>(pick(5)) + snap(-0.25f, 0.25f)};
            const int size = pick(20);
            p.half_extents = {size == 0 ? snap(1, 6) : size == 1 ? snap(0.5f, 0.75f) : snap(0.125f, 0.5f),
                              size == 2 ? snap(1, 4) : snap(0.125f, 0.5f)};
            p.radius = size == 3 ? snap(1, 2) : snap(0.125f, 0.75f);
        };
        for (std::size_t i = 0; i < proxies.size(); ++i) {
            ColliderProxy& p = proxies[i];
            p.layer = Layers::index(i % 4 == 0 ? "hero" : "enemy");
            p.order = (i * 37) % proxies.size() + 1;  // creation is not the order they are added in
            p.user = i;
            place(p);
            world.add(&p);
        }
        std::vector<RayHit> all;
        for (int tick = 0; tick < 20; ++tick) {
            for (ColliderProxy& p : proxies) {
                switch (pick(12)) {
                    case 0: world.remove(&p); break;
                    case 1: world.add(&p); break;
                    case 2: place(p); world.moved(&p); break;
                    case 3: p.centre.y += snap(-0.5f, 0.5f); world.moved(&p); break;
                    default: p.centre.x += snap(-0.25f, 0.25f); world.moved(&p); break;
                }
            }
            for (int ray = 0; ray < 40; ++ray) {
                const int height = pick(12);
                const float y = height == 0 ? snap(6.5f, 12) : height == 1 ? snap(-12, -2) : static_cast<float>(pick(5)) + snap(-0.5f, 0.5f);
                const Vec2 origin{snap(-12, 12), y};
                const Vec2 dir{pick(20) == 0 ? 0.f : pick(2) ? 1.f : -1.f, 0};
                const float distance = pick(8) == 0 ? 1e9f : snap(0, 3);
                const LayerMask mask = pick(3) == 0 ? both : enemy;
                expect_what_the_tree_finds(world, origin, dir, distance, mask, all);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        world.clear();
    }
}

// In a crowd the walk passes over whole runs of colliders at once: those between two lanes'
// heights, behind the ray, or unable to beat a hit at the origin by their order. Lanes of
// hundreds of colliders, tops and bottoms on the height bins' edges and rays exactly there,
// between the lanes and inside many colliders at once, with orders rising along x, falling or
// shuffled: every ray must find what the tree finds while the crowd walks, bobs, climbs and thins.
TEST(HorizontalRays, InACrowdFindWhatTheTreeFinds) {
    enum Orders { Rising, Falling, Shuffled };
    const struct {
        const char* what;
        Orders orders;
        int per_lane;
    } layouts[] = {{"orders rising along x", Rising, 300}, {"orders falling along x", Falling, 300},
                   {"orders shuffled", Shuffled, 300}, {"a thin crowd", Shuffled, 20}};
    const LayerMask enemy = Layers::mask({"enemy"});
    constexpr float lane_gap = 0.671875f, bin = 0.75f / 64;
    for (const auto& layout : layouts) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(layout.what) + ", seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
            auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
            const int lanes = 4, n = lanes * layout.per_lane;
            std::deque<ColliderProxy> proxies(static_cast<std::size_t>(n));
            std::vector<uint64_t> orders(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) orders[static_cast<std::size_t>(i)] = static_cast<uint64_t>(layout.orders == Falling ? n - i : i + 1);
            if (layout.orders == Shuffled) std::shuffle(orders.begin(), orders.end(), rng);
            PhysicsWorld world;
            for (int i = 0; i < n; ++i) {
                ColliderProxy& p = proxies[static_cast<std::size_t>(i)];
                const int lane = i / layout.per_lane, k = i % layout.per_lane;
                p.kind = pick(8) == 0 ? ColliderProxy::Circle : ColliderProxy::Box;
                p.layer = Layers::index("enemy");
                p.user = static_cast<uint64_t>(i);
                p.order = orders[static_cast<std::size_t>(i)];
                // Bottoms and tops on bin edges or beside them, a gap of a few bins between lanes.
                const float bottom = static_cast<float>(lane) * lane_gap - 0.05f + static_cast<float>(pick(3)) * bin;
                const float top = static_cast<float>(lane) * lane_gap + 0.57f - static_cast<float>(pick(3)) * bin;
                p.centre = {std::round((7.0f * static_cast<float>(k) / static_cast<float>(layout.per_lane) + uniform(-0.1f, 0.1f)) * 64) / 64,
                            (bottom + top) / 2};
                p.half_extents = {std::round(uniform(0.15f, 0.3f) * 32) / 32, (top - bottom) / 2};
                p.radius = (top - bottom) / 2;
                world.add(&p);
            }
            std::vector<RayHit> all;
            for (int tick = 0; tick < 8; ++tick) {
                for (ColliderProxy& p : proxies) {
                    switch (pick(40)) {
                        case 0: world.remove(&p); break;
                        case 1: world.add(&p); break;
                        case 2: p.centre.y += lane_gap * static_cast<float>(pick(3) - 1); world.moved(&p); break;
                        case 3: p.centre.y += bin * static_cast<float>(pick(3) - 1); world.moved(&p); break;
                        default: p.centre.x -= static_cast<float>(pick(4)) / 64; world.moved(&p); break;
                    }
                }
                for (int ray = 0; ray < 150; ++ray) {
                    const float lane = static_cast<float>(pick(lanes)) * lane_gap;
                    const float heights[] = {0.595f, 0.56f, 0.57f, -0.05f, 0.62f, uniform(-0.1f, 0.7f)};
                    const Vec2 origin{std::round(uniform(-1, 8) * 64) / 64, lane + heights[pick(6)]};
                    const Vec2 dir{pick(2) ? 1.f : -1.f, 0};
                    const float distance = pick(4) == 0 ? 20 : static_cast<float>(pick(16)) / 32;
                    expect_what_the_tree_finds(world, origin, dir, distance, enemy, all);
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

struct Shape {
    const char* name;
    Vec2 centre, size;  // a circle's size is its diameter, twice over
    uint64_t order;
    bool circle = false;
};

// The walk along a row stops at the first collider that cannot hit nearer; these are the layouts
// where stopping one too soon, starting one too late or reading the wrong row would show.
TEST_F(PhysicsFixture, RaysAlongXStopOnlyWhereNothingNearerCanBe) {
    struct Case {
        const char* what;
        std::vector<Shape> shapes;
        Vec2 origin;
        float dir;
        const char* expected;
        float distance;
    } cases[] = {
        {"equal left edges, the lower order later in the walk",
         {{"first", {3, 0}, {1, 1}, 5}, {"second", {3.125f, 0}, {1.25f, 1}, 4}}, {0, 0}, 1, "second", 2.5f},
        {"equal left edges, the lower order first in the walk",
         {{"first", {3, 0}, {1, 1}, 4}, {"second", {3.125f, 0}, {1.25f, 1}, 5}}, {0, 0}, 1, "first", 2.5f},
        {"equal right edges, the lower order on the wider",
         {{"narrow", {7.75f, 0}, {0.5f, 1}, 20}, {"wide", {7.375f, 0}, {1.25f, 1}, 7}}, {10, 0}, -1, "wide", 2},
        {"equal right edges, the lower order on the narrower",
         {{"narrow", {7.75f, 0}, {0.5f, 1}, 7}, {"wide", {7.375f, 0}, {1.25f, 1}, 20}}, {10, 0}, -1, "narrow", 2},
        {"equal right edges of circles", {{"small", {7.75f, 0}, {0.5f, 0.5f}, 7, true}, {"big", {7.375f, 0}, {1.25f, 1.25f}, 3, true}},
         {10, 0}, -1, "big", 2},
        {"looking left, a wider one's right edge is nearer though its left edge comes later",
         {{"narrow", {8.25f, 0}, {0.5f, 1}, 1}, {"wide", {8.375f, 0}, {1.25f, 1}, 2}}, {10, 0}, -1, "wide", 1},
        {"starting inside one whose left edge is well behind", {{"behind", {-0.5f, 0}, {1.4f, 1}, 3}, {"ahead", {1, 0}, {0.5f, 1}, 1}},
         {0, 0}, 1, "behind", 0},
        {"a tie between a lane's collider and one standing across every lane",
         {{"short", {40.5f, 0}, {1, 1}, 8}, {"tall", {40.5f, 0}, {1, 40}, 9}}, {35, 0}, 1, "short", 5},
        {"the same tie, the tall one first by order", {{"short", {40.5f, 0}, {1, 1}, 9}, {"tall", {40.5f, 0}, {1, 40}, 8}},
         {35, 0}, 1, "tall", 5},
        {"a tie with one lying across the whole field", {{"short", {40.5f, 0}, {1, 1}, 9}, {"long", {60, 0}, {40, 1}, 8}},
         {35, 0}, 1, "long", 5},
        // Through its centre the circle's test rounds to a hair short of its left edge, and a box
        // starts in that hair: a walk that trusted the circle's edge would stop at the box.
        {"a circle entered a hair before its left edge", {{"box", {0x1.cf8b50p+5f + 0.25f, 0}, {0.5f, 1}, 1},
         {"circle", {0x1.d295dcp+5f, 0}, {2 * 0x1.853e2cp-2f, 2 * 0x1.853e2cp-2f}, 2, true}}, {0, 0}, 1, "circle", 0x1.cf8b44p+5f},
        {"above every lane, only the tall one", {{"short", {30.5f, 0}, {1, 1}, 1}, {"tall", {32.5f, 0}, {1, 40}, 2}},
         {25, 15}, 1, "tall", 7},
        {"below every lane, looking left", {{"short", {20.5f, 0}, {1, 1}, 1}, {"tall", {22.5f, 0}, {1, 40}, 2}},
         {30, -15}, -1, "tall", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.clear();
        for (const Shape& s : c.shapes) {
            if (s.circle)
                circle(s.name, s.centre, s.size.x / 2, "enemy", s.order);
            else
                box(s.name, s.centre, s.size, "enemy", s.order);
        }
        RayHit hit;
        ASSERT_TRUE(world.raycast(c.origin, {c.dir, 0}, 100, Layers::mask({"enemy"}), hit));
        EXPECT_EQ(name_of(hit.proxy), c.expected);
        EXPECT_EQ(hit.distance, c.distance);
    }
}

// The creation order that breaks ties is taken again when a collider is moved.
TEST_F(PhysicsFixture, RaysAlongXReadTheOrderAgainOnMove) {
    ColliderProxy& a = box("a", {3, 0}, {1, 1}, "enemy", 1);
    ColliderProxy& b = box("b", {3, 0}, {1, 1}, "enemy", 2);
    const LayerMask enemy = Layers::mask({"enemy"});
    EXPECT_EQ(closest({0, 0}, {1, 0}, 10, enemy), "a");
    a.order = 3;
    world.moved(&a);
    EXPECT_EQ(closest({0, 0}, {1, 0}, 10, enemy), "b");
    b.order = 4;
    world.moved(&b);
    EXPECT_EQ(closest({6, 0}, {-1, 0}, 10, enemy), "a");
}

// A collider of any height meets a ray along x at every height it covers and at none beside it,
// from either side, whether it covers part of a lane, a lane and a half or the whole field.
TEST_F(PhysicsFixture, RaysAlongXMeetEveryHeightOfACollider) {
    const Shape shapes[] = {
        {"short box", {0, 0.3f}, {1, 0.5f}, 1},
        {"box over two lanes", {0, 0.6f}, {1, 1.2f}, 1},
        {"tall box", {0, 0}, {1, 12}, 1},
        {"circle", {0, 0.4f}, {1.1f, 1.1f}, 1, true},
        {"big circle", {0, -1}, {3, 3}, 1, true},
    };
    const LayerMask enemy = Layers::mask({"enemy"});
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        world.clear();
        if (s.circle)
            circle(s.name, s.centre, s.size.x / 2, "enemy", s.order);
        else
            box(s.name, s.centre, s.size, "enemy", s.order);
        const float half = s.size.y / 2;
        for (float dy = -half - 0.5f; dy <= half + 0.5f; dy += 0.03125f) {
            if (std::fabs(std::fabs(dy) - half) < 0.01f) continue;  // grazing the rim: rounding decides
            const bool inside = std::fabs(dy) < half;
            const float y = s.centre.y + dy;
            // How far from the centre a line at this height enters the shape.
            const float reach = s.circle ? std::sqrt(std::max(0.f, half * half - dy * dy)) : s.size.x / 2;
            SCOPED_TRACE("height " + std::to_string(y));
            RayHit hit;
            ASSERT_EQ(world.raycast({s.centre.x - 3, y}, {1, 0}, 6, enemy, hit), inside);
            if (inside) {
                EXPECT_NEAR(hit.distance, 3 - reach, eps);
            }
            ASSERT_EQ(world.raycast({s.centre.x + 3, y}, {-1, 0}, 6, enemy, hit), inside);
            if (inside) {
                EXPECT_NEAR(hit.distance, 3 - reach, eps);
            }
        }
    }
}

// A collider that moves keeps being found by rays along x at its new place and no longer at its
// old one, as it walks, climbs from lane to lane, grows across lanes, changes layer and comes back.
TEST_F(PhysicsFixture, RaysAlongXFollowACollider) {
    ColliderProxy& walker = box("walker", {3, 0}, {0.5f, 0.5f}, "enemy");
    const LayerMask enemy = Layers::mask({"enemy"}), hero = Layers::mask({"hero"});
    struct Step {
        const char* what;
        Vec2 centre, size;
        const char* layer;
        bool in_world;
    } steps[] = {
        {"a step along", {2.875f, 0}, {0.5f, 0.5f}, "enemy", true},
        {"half a lane up", {2.875f, 0.375f}, {0.5f, 0.5f}, "enemy", true},
        {"a lane up", {2.875f, 1.125f}, {0.5f, 0.5f}, "enemy", true},
        {"far up", {2.875f, 9}, {0.5f, 0.5f}, "enemy", true},
        {"grown over the field", {2.875f, 0}, {0.5f, 30}, "enemy", true},
        {"grown along the field", {2.875f, 0}, {30, 0.5f}, "enemy", true},
        {"back to its size", {4, -2}, {0.5f, 0.5f}, "enemy", true},
        {"on another layer", {4, -3}, {0.5f, 0.5f}, "hero", true},
        {"taken out", {4, -3}, {0.5f, 0.5f}, "hero", false},
        {"back in", {-4, 2}, {0.5f, 0.5f}, "enemy", true},
    };
    Vec2 was = walker.centre;
    LayerMask was_on = enemy;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        walker.centre = s.centre;
        walker.half_extents = s.size * 0.5f;
        walker.layer = Layers::index(s.layer);
        if (!s.in_world)
            world.remove(&walker);
        else if (!walker.in_world)
            world.add(&walker);
        else
            world.moved(&walker);
        const LayerMask on = walker.layer == Layers::index("hero") ? hero : enemy;
        const float left = s.centre.x - s.size.x / 2, right = s.centre.x + s.size.x / 2;
        EXPECT_EQ(closest({left - 1, s.centre.y}, {1, 0}, 2, on), s.in_world ? "walker" : "nothing");
        EXPECT_EQ(closest({right + 1, s.centre.y}, {-1, 0}, 2, on), s.in_world ? "walker" : "nothing");
        if (s.in_world && on != was_on) {
            EXPECT_EQ(closest({left - 1, s.centre.y}, {1, 0}, 2, was_on), "nothing") << "still found on its old layer";
        }
        if (std::fabs(was.y - s.centre.y) > s.size.y / 2 + 0.25f) {
            EXPECT_EQ(closest({was.x - 1, was.y}, {1, 0}, 2, was_on), "nothing") << "still found where it was";
            EXPECT_EQ(closest({was.x + 1, was.y}, {-1, 0}, 2, was_on), "nothing") << "still found where it was";
        }
        was = s.centre;
        was_on = on;
    }
}

// Equal distances go by order, whatever the layer or the order of adding. The twins ahead sit on
// two layers, the pair around the origin on one; swapping the orders puts the lower one on either
// side of the search.
TEST_F(PhysicsFixture, EqualDistancesGoByOrder) {
    struct Case {
        uint64_t a_order, b_order;
        const char *twin, *inside;
    } cases[] = {{1, 2, "twin a", "inside a"}, {2, 1, "twin b", "inside b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twin);
        world.clear();
        box("twin a", {3, 0}, {1, 1}, "enemy", c.a_order);
        box("twin b", {3, 0}, {1, 1}, "hero", c.b_order);
        box("inside a", {0, 0}, {1, 1}, "enemy", c.a_order + 10);
        box("inside b", {0, 0}, {1, 1}, "enemy", c.b_order + 10);
        LayerMask both = Layers::mask({"enemy", "hero"});

        EXPECT_EQ(closest({1, 0}, {1, 0}, 10, both), c.twin);
        EXPECT_EQ(closest({0, 0}, {1, 0}, 10, both), c.inside) << "a hit at distance 0 must not end the search";
        EXPECT_EQ(closest({0, 0}, {0, 0}, 10, both), c.inside);

        std::vector<RayHit> hits;
        world.raycast_all({1, 0}, {1, 0}, 10, both, hits);
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(name_of(hits[0].proxy), c.twin);
    }
}

TEST_F(PhysicsFixture, RaycastAllWithZeroDirectionListsEveryContainerByOrder) {
    box("late", {0, 0}, {2, 2}, "box", 9);
    circle("early", {0.5f, 0}, 1, "box", 2);
    box("elsewhere", {5, 0}, {1, 1}, "box", 1);
    std::vector<RayHit> hits;
    world.raycast_all({0.2f, 0}, {0, 0}, 10, Layers::mask({"box"}), hits);
    ASSERT_EQ(names_of(hits), (std::vector<std::string>{"early", "late"}));
    for (const RayHit& h : hits) {
        EXPECT_EQ(h.distance, 0);
        EXPECT_EQ(h.point, (Vec2{0.2f, 0}));
    }
}

struct CastCase {
    const char* what;
    Vec2 origin;
    float radius;
    Vec2 dir;
    float distance;
    std::vector<std::string> expected;
    float first_distance;
    Vec2 first_point, first_normal;
};

TEST_F(PhysicsFixture, CircleCastTouchesBoxesAndCircles) {
    box("block", {3, 0}, {1, 1}, "enemy");
    circle("ball", {3, 3}, 0.5f, "enemy");
    box("friend", {1.5f, 0}, {1, 1}, "hero");
    const CastCase cases[] = {
        {"box face", {0, 0}, 0.5f, {1, 0}, 10, {"block"}, 2, {2.5f, 0}, {-1, 0}},
        {"falls short", {0, 0}, 0.5f, {1, 0}, 1.9f, {}, 0, {}, {}},
        {"circle", {0, 3}, 0.5f, {1, 0}, 10, {"ball"}, 2, {2.5f, 3}, {-1, 0}},
        {"rounded corner", {0, 0.9f}, 0.5f, {1, 0}, 10, {"block"}, 2.2f, {2.5f, 0.5f}, {-0.6f, 0.8f}},
        {"past the corner, inside its bounding box", {1.1f, -0.1f}, 0.5f, {1, 1}, 2.5f, {}, 0, {}, {}},
        {"wide enough for both", {0, 1.5f}, 1.1f, {1, 0}, 10, {"block", "ball"}, 2.5f - std::sqrt(0.21f), {2.5f, 0.5f},
         {-std::sqrt(0.21f) / 1.1f, 1 / 1.1f}},
        {"starts touching", {2, 0}, 0.5f, {1, 0}, 10, {"block"}, 0, {2, 0}, {-1, 0}},
        {"radius 0 is a ray", {0, 0}, 0, {1, 0}, 10, {"block"}, 2.5f, {2.5f, 0}, {-1, 0}},
        {"zero direction overlaps", {3, 1.6f}, 1.2f, {0, 0}, 10, {"block", "ball"}, 0, {3, 1.6f}, {0, 0}},
        {"zero direction misses", {3, 1.6f}, 0.5f, {0, 0}, 10, {}, 0, {}, {}},
        {"radius not a number", {0, 0}, NAN, {1, 0}, 10, {}, 0, {}, {}},
    };
    LayerMask enemy = Layers::mask({"enemy"});
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RayHit> hits;
        world.circle_cast_all(c.origin, c.radius, c.dir, c.distance, enemy, hits);
        ASSERT_EQ(names_of(hits), c.expected);
        if (hits.empty()) continue;
        EXPECT_NEAR(hits[0].distance, c.first_distance, eps);
        EXPECT_NEAR(hits[0].point.x, c.first_point.x, eps);
        EXPECT_NEAR(hits[0].point.y, c.first_point.y, eps);
        EXPECT_NEAR(hits[0].normal.x, c.first_normal.x, eps);
        EXPECT_NEAR(hits[0].normal.y, c.first_normal.y, eps);
    }
}

// The game's area attacks: a circle cast with no direction must find exactly what the overlap
// finds, in creation order, all at distance 0.
TEST_F(PhysicsFixture, CircleCastWithZeroDirectionIsTheOverlap) {
    box("behind", {-1.5f, 0}, {1, 1}, "enemy", 5);
    circle("above", {0, 1.4f}, 0.5f, "enemy", 3);
    box("ahead", {1, 0}, {1, 1}, "enemy", 4);
    box("out of reach", {3, 0}, {1, 1}, "enemy", 1);
    box("on the hero layer", {0, 0}, {1, 1}, "hero", 2);
    LayerMask enemy = Layers::mask({"enemy"});

    std::vector<RayHit> hits;
    world.circle_cast_all({0, 0}, 1, {0, 0}, 1, enemy, hits);
    std::vector<ColliderProxy*> overlap;
    world.overlap_circle_all({0, 0}, 1, enemy, overlap);

    std::vector<std::string> expected{"above", "ahead", "behind"};
    EXPECT_EQ(names_of(hits), expected);
    EXPECT_EQ(names_of(overlap), expected);
    for (const RayHit& h : hits) EXPECT_EQ(h.distance, 0);
}

TEST_F(PhysicsFixture, CircleCastOrdersByDistanceThenOrder) {
    box("far", {6, 0}, {1, 1}, "enemy", 1);
    box("twin late", {3, 0}, {1, 1}, "enemy", 7);
    box("twin early", {3, 0}, {1, 1}, "enemy", 6);
    box("touching", {0.9f, 0}, {1, 1}, "enemy", 8);
    std::vector<RayHit> hits;
    world.circle_cast_all({0, 0}, 0.5f, {1, 0}, 10, Layers::mask({"enemy"}), hits);
    EXPECT_EQ(names_of(hits), (std::vector<std::string>{"touching", "twin early", "twin late", "far"}));
}

TEST_F(PhysicsFixture, OverlapCircle) {
    box("edge touching", {1.5f, 0}, {1, 1}, "enemy", 4);
    circle("circle touching", {0, -1.5f}, 0.5f, "enemy", 3);
    box("corner just out", {1.4f, 1.4f}, {1, 1}, "enemy", 2);
    box("containing", {0, 0}, {4, 4}, "hero", 1);
    struct Case {
        const char* what;
        Vec2 centre;
        float radius;
        std::initializer_list<std::string_view> layers;
        std::vector<std::string> expected;
    } cases[] = {
        {"touching counts, by order", {0, 0}, 1, {"enemy"}, {"circle touching", "edge touching"}},
        {"every masked layer", {0, 0}, 1, {"enemy", "hero"}, {"containing", "circle touching", "edge touching"}},
        {"a circle inside a box", {0, 0}, 0.1f, {"hero"}, {"containing"}},
        {"radius 0 is a point", {1.5f, 0}, 0, {"enemy"}, {"edge touching"}},
        {"negative radius is a point", {1.5f, 0}, -3, {"enemy"}, {"edge touching"}},
        {"nothing there", {-3, 3}, 0.5f, {"enemy"}, {}},
        {"centre not a number", {NAN, 0}, 1, {"enemy", "hero"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ColliderProxy*> found;
        world.overlap_circle_all(c.centre, c.radius, Layers::mask(c.layers), found);
        EXPECT_EQ(names_of(found), c.expected);
    }
}

TEST_F(PhysicsFixture, RemovedProxiesAreInNoQuery) {
    ColliderProxy& gone = box("gone", {3, 0}, {1, 1}, "enemy");
    box("stays", {6, 0}, {1, 1}, "enemy");
    LayerMask enemy = Layers::mask({"enemy"});
    world.add(&gone);  // a second add must not leave a second copy behind
    ASSERT_EQ(world.size(), 2u);

    world.remove(&gone);
    EXPECT_FALSE(gone.in_world);
    EXPECT_EQ(world.size(), 1u);
    EXPECT_EQ(closest({0, 0}, {1, 0}, 10, enemy), "stays");
    EXPECT_EQ(closest({3, 0}, {0, 0}, 0, enemy), "nothing");
    std::vector<ColliderProxy*> found;
    world.overlap_circle_all({3, 0}, 1, enemy, found);
    EXPECT_TRUE(found.empty());

    world.remove(&gone);
    EXPECT_EQ(world.size(), 1u);

    world.add(&gone);
    EXPECT_EQ(closest({0, 0}, {1, 0}, 10, enemy), "gone");
}

// Pooled shots and effects join and leave by the thousand, often where no ray looks: the rows
// must not keep a place for each that ever came, and the ones still there are found as before.
TEST_F(PhysicsFixture, CollidersComingAndGoingWhereNoRayLooksKeepTheRowsSmall) {
    const LayerMask enemy = Layers::mask({"enemy"});
    std::vector<ColliderProxy*> crowd;
    for (int i = 0; i < 40; ++i) crowd.push_back(&box("crowd", {2.f + 0.1f * static_cast<float>(i), 0}, {0.4f, 1}, "enemy"));
    ColliderProxy& spark = box("spark", {1, 0}, {0.2f, 0.2f}, "enemy");
    ColliderProxy& high = box("high", {1, 40}, {0.2f, 0.2f}, "enemy");  // a band of its own
    for (int i = 0; i < 20000; ++i) {
        for (ColliderProxy* p : {&spark, &high}) {
            world.remove(p);
            p->centre.x = 1 + 0.001f * static_cast<float>(i % 500);
            world.add(p);
        }
        if (i % 7 == 0) {  // one of the crowd leaves and comes back, as a pooled monster would
            ColliderProxy* p = crowd[static_cast<size_t>(i) % crowd.size()];
            world.remove(p);
            world.add(p);
        }
    }
    EXPECT_EQ(world.size(), 42u);
    EXPECT_LE(world.row_places(), 2 * 42u + 64);
    EXPECT_EQ(closest({0, 0}, {1, 0}, 10, enemy), "spark");
    EXPECT_EQ(closest({0, 40}, {1, 0}, 10, enemy), "high");
    world.remove(&spark);
    EXPECT_EQ(closest({0, 0}, {1, 0}, 10, enemy), "crowd");
    EXPECT_EQ(closest({3, 0}, {-1, 0}, 10, enemy), "crowd");
}

TEST_F(PhysicsFixture, MovedProxiesAreFoundAtTheirNewPlaceOnly) {
    ColliderProxy& walker = box("walker", {3, 0}, {1, 1}, "enemy");
    LayerMask enemy = Layers::mask({"enemy"});
    struct Step {
        const char* what;
        Vec2 centre;
        Vec2 half;
        Vec2 old_spot, new_spot;
    } steps[] = {
        // Smaller than the tree's margin: the tree keeps its box, the exact test must not.
        {"a small step", {2.95f, 0}, {0.5f, 0.5f}, {3.48f, 0}, {2.46f, 0}},
        {"a long jump", {20, 5}, {0.5f, 0.5f}, {2.95f, 0}, {20, 5}},
        {"shrinking", {20, 5}, {0.1f, 0.1f}, {20.3f, 5}, {20.05f, 5}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        walker.centre = s.centre;
        walker.half_extents = s.half;
        world.moved(&walker);
        EXPECT_EQ(closest(s.old_spot, {0, 0}, 0, enemy), "nothing");
        EXPECT_EQ(closest(s.new_spot, {0, 0}, 0, enemy), "walker");
    }
    std::vector<RayHit> hits;
    world.raycast_all({0, 5}, {1, 0}, 30, enemy, hits);
    ASSERT_EQ(names_of(hits), (std::vector<std::string>{"walker"}));
    EXPECT_NEAR(hits[0].distance, 19.9f, eps);
}

TEST_F(PhysicsFixture, ALayerChangeTakesEffectOnMove) {
    ColliderProxy& p = circle("turncoat", {0, 0}, 0.5f, "enemy");
    p.layer = Layers::index("hero");
    world.moved(&p);
    EXPECT_EQ(closest({0, 0}, {0, 0}, 0, Layers::mask({"enemy"})), "nothing");
    EXPECT_EQ(closest({0, 0}, {0, 0}, 0, Layers::mask({"hero"})), "turncoat");
    world.remove(&p);
    EXPECT_EQ(world.size(), 0u);
}

TEST_F(PhysicsFixture, ClearTakesEveryProxyOut) {
    ColliderProxy& a = box("a", {0, 0}, {1, 1}, "enemy");
    ColliderProxy& b = circle("b", {2, 0}, 1, "hero");
    world.clear();
    EXPECT_EQ(world.size(), 0u);
    EXPECT_FALSE(a.in_world);
    EXPECT_FALSE(b.in_world);
    EXPECT_EQ(closest({0, 0}, {0, 0}, 0, Layers::mask({"enemy", "hero"})), "nothing");
    world.remove(&a);  // the owner's later remove must be harmless
    world.add(&b);
    EXPECT_EQ(world.size(), 1u);
    EXPECT_EQ(closest({-5, 0}, {1, 0}, 10, Layers::mask({"enemy", "hero"})), "b");
}

class BadProxyTest : public PhysicsFixture {
protected:
    void SetUp() override {
        Log::set_quiet(true);
        Log::set_sink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        Log::set_sink(nullptr);
        Log::set_quiet(false);
    }
    std::vector<std::string> lines;
};

// A collider that no query can place (a broken position, a layer without an index) is reported,
// counted as added, found by nothing, and comes back once it is sound again.
TEST_F(BadProxyTest, UnplaceableProxiesAreReportedAndFoundByNothing) {
    struct Case {
        const char* what;
        Vec2 centre;
        float half;
        int layer;
    } cases[] = {
        {"position not a number", {NAN, 0}, 0.5f, Layers::index("enemy")},
        {"size not a number", {0, 0}, NAN, Layers::index("enemy")},
        {"endless size", {0, 0}, INFINITY, Layers::index("enemy")},
        {"layer below the range", {0, 0}, 0.5f, -1},
        {"layer above the range", {0, 0}, 0.5f, Layers::max_layers},
    };
    const LayerMask all = ~LayerMask{0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.clear();
        lines.clear();
        ColliderProxy& p = box("bad", c.centre, {1, 1}, "enemy");
        p.half_extents = {c.half, c.half};
        p.layer = c.layer;
        world.moved(&p);
        world.moved(&p);
        EXPECT_EQ(lines.size(), 1u) << "reported once, not on every move";
        EXPECT_EQ(world.size(), 1u);
        EXPECT_EQ(closest({0, 0}, {0, 0}, 0, all), "nothing");
        EXPECT_EQ(closest({-5, 0}, {1, 0}, 10, all), "nothing");

        p.centre = {0, 0};
        p.half_extents = {0.5f, 0.5f};
        p.layer = Layers::index("enemy");
        world.moved(&p);
        EXPECT_EQ(closest({-5, 0}, {1, 0}, 10, all), "bad");
        world.remove(&p);
        EXPECT_EQ(world.size(), 0u);
    }
}

TEST(Layers, NamesAndMasks) {
    EXPECT_EQ(Layers::index("default"), 0);
    EXPECT_EQ(Layers::name(0), "default");
    int enemy = Layers::index("enemy");
    int hero = Layers::index("hero");
    EXPECT_NE(enemy, hero);
    EXPECT_EQ(Layers::index("enemy"), enemy);
    EXPECT_EQ(Layers::name(enemy), "enemy");
    EXPECT_EQ(Layers::mask({"enemy", "hero"}), (LayerMask{1} << enemy) | (LayerMask{1} << hero));
    EXPECT_EQ(Layers::mask({}), 0u);
    EXPECT_EQ(Layers::name(-1), "");
    EXPECT_EQ(Layers::name(Layers::max_layers), "");

    Log::set_quiet(true);
    EXPECT_EQ(Layers::index(""), -1);
    EXPECT_EQ(Layers::mask({"", "enemy"}), LayerMask{1} << enemy);
    Log::set_quiet(false);
}

// Fills the table, checks what the overflow does and exits with 0 if all went as it should.
void fill_the_layer_table() {
    Log::set_quiet(true);
    int enemy = Layers::index("enemy");
    bool full = false;
    for (int i = 0; i <= Layers::max_layers && !full; ++i) full = Layers::index("filler " + std::to_string(i)) < 0;
    bool ok = full && Layers::index("one too many") == -1 && Layers::mask({"one too many"}) == 0 &&
              Layers::index("enemy") == enemy;
    std::exit(ok ? 0 : 1);
}

// Filling the table would starve every later test of layers, so it runs in a child process.
TEST(LayersDeathTest, TheThirtyThirdNameHasNoIndex) {
    EXPECT_EXIT(fill_the_layer_table(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lw
