// The object pool's promise: once warm, a battle's projectiles and effects cost no creation, no
// destruction and no heap allocation. Each spawn here wakes a sprite with a timed self-return, as
// a hit effect does; the counters report heap allocations per spawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "audio/Disable_Particle.h"
#include "foundation/SmartPool.h"
#include "platform/core/engine.h"
#include "platform/frame/runner.h"
#include "platform/render/graphics.h"

#include "alloc_counter.h"

namespace lw {
namespace {

constexpr int kBurst = 64;

Object* hit_effect_template() {
    Object* t = Engine::create_template("fx_hit");
    auto* s = t->add<Sprite>();
    s->sprite = "fx_hit_spark";
    t->add<Disable_Particle>()->time = 0.3f;
    return t;
}

void fresh_engine() {
    Engine::reset();
    Runner::install_systems();
    Engine::register_scene("Bench", [] {});
    Engine::open_scene_now("Bench");
}

// A warm pool: every instance exists already; spawning only reuses.
void BM_SpawnReused(benchmark::State& state) {
    fresh_engine();
    Object* templ = hit_effect_template();
    SmartPool::Preload(templ, kBurst);
    std::vector<Object*> live;
    live.reserve(kBurst);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        for (int i = 0; i < kBurst; ++i) live.push_back(SmartPool::Spawn(templ, {float(i) * 0.1f, 0, 0}));
        for (Object* o : live) SmartPool::Despawn(o);
        allocations += g_allocations - before;
        live.clear();
        // A frame passes between bursts, as in a battle: the engine tidies its routine records.
        state.PauseTiming();
        Runner::step();
        state.ResumeTiming();
    }
    state.counters["allocs_per_spawn"] =
        benchmark::Counter(static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kBurst));
    state.SetItemsProcessed(state.iterations() * kBurst);
    Engine::reset();
}
BENCHMARK(BM_SpawnReused);

// The cost the pool saves: a new pool each round, so every spawn clones the template.
void BM_SpawnCloned(benchmark::State& state) {
    fresh_engine();
    Object* templ = hit_effect_template();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        for (int i = 0; i < kBurst; ++i) SmartPool::Spawn(templ, {float(i) * 0.1f, 0, 0});
        allocations += g_allocations - before;
        state.PauseTiming();
        SmartPool::DestroyPool(templ);
        Runner::step();
        state.ResumeTiming();
    }
    state.counters["allocs_per_spawn"] =
        benchmark::Counter(static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kBurst));
    state.SetItemsProcessed(state.iterations() * kBurst);
    Engine::reset();
}
BENCHMARK(BM_SpawnCloned);

}  // namespace
}  // namespace lw

BENCHMARK_MAIN();
