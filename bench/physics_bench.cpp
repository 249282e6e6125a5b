// What the battle asks of the physics queries: rays along six lanes against colliders on the
// monsters', heroes' and wall sensors' layers, and a busy tick with every monster walking.
#include <benchmark/benchmark.h>

#include <deque>
#include <random>
#include <vector>

#include "platform/physics/physics.h"

namespace lw {
namespace {

constexpr int lanes = 6;
constexpr float field_left = -2.5f, field_right = 8.0f;

float lane_y(int lane) { return 1.35f - 0.67f * static_cast<float>(lane); }

struct Battlefield {
    PhysicsWorld world;
    std::deque<ColliderProxy> proxies;
    std::mt19937 rng{20240611};
    int enemy = Layers::index("enemy"), hero = Layers::index("hero"), defeat = Layers::index("defeat");

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int any_lane() { return std::uniform_int_distribution<int>(0, lanes - 1)(rng); }

    ColliderProxy& add_box(Vec2 centre, Vec2 half, int layer) {
        ColliderProxy& p = proxies.emplace_back();
        p.centre = centre;
        p.half_extents = half;
        p.layer = layer;
        p.order = proxies.size();
        world.add(&p);
        return p;
    }
    void add_sensors() {
        for (int lane = 0; lane < lanes; ++lane) add_box({field_left - 0.5f, lane_y(lane)}, {0.2f, 0.3f}, defeat);
    }
    ColliderProxy& add_somewhere(Vec2 half, int layer) {
        return add_box({uniform(field_left, field_right), lane_y(any_lane())}, half, layer);
    }
};

struct Ray {
    Vec2 origin, dir;
    float distance;
    LayerMask mask;
};

// Casts every ray once per round; the items are rays.
void cast_every_round(benchmark::State& state, PhysicsWorld& world, const std::vector<Ray>& rays) {
    for (auto _ : state) {
        int hits = 0;
        RayHit hit;
        for (const Ray& r : rays) hits += world.raycast(r.origin, r.dir, r.distance, r.mask, hit);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
}

void BM_Raycast1000Against500(benchmark::State& state) {
    Battlefield b;
    b.add_sensors();
    for (int i = 0; i < 250; ++i) b.add_somewhere({0.2f, 0.3f}, b.enemy);
    for (int i = 0; i < 244; ++i) b.add_somewhere({0.25f, 0.3f}, b.hero);
    const LayerMask masks[] = {LayerMask{1} << b.enemy, LayerMask{1} << b.hero, LayerMask{1} << b.defeat,
                               (LayerMask{1} << b.enemy) | (LayerMask{1} << b.hero)};
    std::vector<Ray> rays;
    for (int i = 0; i < 1000; ++i) {
        Vec2 from{b.uniform(field_left, field_right), lane_y(b.any_lane())};
        rays.push_back({from, {i % 2 ? 1.0f : -1.0f, 0}, b.uniform(0.5f, 3.0f), masks[i % 4]});
    }
    cast_every_round(state, b.world, rays);
}
BENCHMARK(BM_Raycast1000Against500);

// Rays along the lanes into a crowd of state.range(0) monsters that fills the same stretch of six
// lanes however many they are: each hero looks the length of the field, projectiles step short
// and shots pass just over the crowd. A ray should cost the same however crowded the lanes.
void BM_RaysIntoACrowd(benchmark::State& state) {
    Battlefield b;
    b.add_sensors();
    const int n = static_cast<int>(state.range(0)), per_lane = n / lanes;
    for (int lane = 0; lane < lanes; ++lane)
        for (int i = 0; i < per_lane; ++i)
            b.add_box({4.3f + 7.0f * static_cast<float>(i) / static_cast<float>(per_lane), lane_y(lane) + 0.26f}, {0.2f, 0.31f}, b.enemy);
    for (int lane = 0; lane < lanes; ++lane)
        for (int col = 0; col < 8; ++col) b.add_box({-2.0f + 0.6f * static_cast<float>(col), lane_y(lane) + 0.26f}, {0.25f, 0.31f}, b.hero);
    const LayerMask enemy = LayerMask{1} << b.enemy;
    std::vector<Ray> rays;
    for (int lane = 0; lane < lanes; ++lane) {
        for (int col = 0; col < 8; ++col) rays.push_back({{-2.0f + 0.6f * static_cast<float>(col), lane_y(lane) + 0.26f}, {1, 0}, 12, enemy});
        for (int i = 0; i < 40; ++i) {
            const float x = -2.0f + 0.35f * static_cast<float>(i);
            rays.push_back({{x, lane_y(lane) + 0.3f}, {1, 0}, 0.15f, enemy});
            rays.push_back({{x, lane_y(lane) + 0.6f}, {1, 0}, 0.15f, enemy});
        }
    }
    cast_every_round(state, b.world, rays);
}
BENCHMARK(BM_RaysIntoACrowd)->Arg(150)->Arg(600)->Arg(1200)->Arg(2400);

// A crowded tick: 600 monsters walk left and wrap round; every monster looks for a hero ahead and
// for the wall behind, every hero for a monster, and the projectiles in flight strike by short rays.
void BM_BattleTick(benchmark::State& state) {
    Battlefield b;
    b.add_sensors();
    std::vector<ColliderProxy*> monsters, heroes;
    for (int i = 0; i < 600; ++i) monsters.push_back(&b.add_somewhere({0.2f, 0.3f}, b.enemy));
    for (int i = 0; i < 60; ++i) heroes.push_back(&b.add_somewhere({0.25f, 0.3f}, b.hero));
    std::vector<float> speeds;
    for (std::size_t i = 0; i < monsters.size(); ++i) speeds.push_back(b.uniform(0.005f, 0.02f));
    std::vector<Vec2> shots;
    for (int i = 0; i < 2600 - 600 - 600 - 60; ++i) shots.push_back({b.uniform(field_left, field_right), lane_y(b.any_lane())});

    const LayerMask enemy = LayerMask{1} << b.enemy, hero = LayerMask{1} << b.hero, defeat = LayerMask{1} << b.defeat;
    const Vec2 ahead{1, 0}, back{-1, 0};
    for (auto _ : state) {
        for (std::size_t i = 0; i < monsters.size(); ++i) {
            ColliderProxy* m = monsters[i];
            m->centre.x -= speeds[i];
            if (m->centre.x < field_left) m->centre.x = field_right;
            b.world.moved(m);
        }
        int hits = 0;
        RayHit hit;
        for (ColliderProxy* m : monsters) {
            hits += b.world.raycast(m->centre, back, 0.8f, hero, hit);
            hits += b.world.raycast(m->centre, back, 1.0f, defeat, hit);
        }
        for (ColliderProxy* h : heroes) hits += b.world.raycast(h->centre, ahead, 3.0f, enemy, hit);
        for (Vec2& s : shots) {
            hits += b.world.raycast(s, ahead, 0.15f, enemy, hit);
            s.x = s.x > field_right ? field_left : s.x + 0.15f;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 2600);
}
BENCHMARK(BM_BattleTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw

BENCHMARK_MAIN();
