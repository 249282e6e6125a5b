// What the engine core costs a battle: a tick with many routines waiting, making objects from a
// template against reusing them, and drawing a crowded frame. The counters report heap
// allocations, since a warm battle must make none.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/frame/draw.h"
#include "platform/frame/runner.h"
#include "platform/physics/collider.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"

#include "alloc_counter.h"

namespace lw {
namespace {

void fresh_engine() {
    Log::set_quiet(true);
    Engine::reset();
    Runner::install_systems();
}

double per(long long allocations, benchmark::State& state, long long each = 1) {
    return static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * static_cast<double>(each));
}

// ------------------------------------------------------------------ routines

class Waiter : public Behaviour {
public:
    LW_CLONEABLE(Waiter)
};

Routine wait_long() {
    for (;;) co_await wait(1000);
}

Routine every_tick() {
    for (;;) co_await wait(0.01f);
}

// 10,000 routines held by 1,000 behaviours; state.range(0) is 1 when every one resumes each tick.
void BM_TickWith10000Routines(benchmark::State& state) {
    fresh_engine();
    const bool all_due = state.range(0) == 1;
    for (int i = 0; i < 1000; ++i) {
        auto* w = Engine::create("waiter")->add<Waiter>();
        for (int r = 0; r < 10; ++r) w->start_routine(all_due ? every_tick() : wait_long());
    }
    Runner::step();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        Runner::step();
        allocations += g_allocations - before;
    }
    state.counters["allocs_per_tick"] = per(allocations, state);
    state.SetLabel(all_due ? "all resume every tick" : "none due");
    Engine::reset();
}
BENCHMARK(BM_TickWith10000Routines)->Arg(0)->Arg(1);

// ------------------------------------------------------------------ making objects

// A monster-like prefab: a behaviour that starts a routine when shown, a collider, a sprite child.
class Walker : public Behaviour {
public:
    LW_CLONEABLE(Walker)
    Handle<Object> body;
    void on_enable() override { start_routine(wait_long()); }
    void remap(const CloneMap& m) override { m(body); }
};

Object* monster_template() {
    Object* t = Engine::create_template("monster");
    t->add<Collider>()->set_layer("enemy");
    Object* body = Engine::create("body", t);
    body->add<Sprite>()->sprite = "hero_archer";
    t->add<Walker>()->body = body->handle();
    return t;
}

// Every spawn clones the template and the tick destroys it again.
void BM_SpawnByInstantiate(benchmark::State& state) {
    fresh_engine();
    Object* t = monster_template();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        Engine::destroy(Engine::instantiate(t, {1, 0, 0}));
        Runner::step();
        allocations += g_allocations - before;
    }
    state.counters["allocs_per_spawn"] = per(allocations, state);
    Engine::reset();
}
BENCHMARK(BM_SpawnByInstantiate);

// The pooled way: the object exists; a spawn is a move and an activation, a return a deactivation.
void BM_SpawnByReuse(benchmark::State& state) {
    fresh_engine();
    Object* o = Engine::instantiate(monster_template(), {0, 0, 0});
    o->set_active(false);
    for (int i = 0; i < 4; ++i) {  // warm the routine frames and the engine's lists
        o->set_active(true);
        Runner::step();
        o->set_active(false);
        Runner::step();
    }
    long long allocations = 0;
    float x = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        o->set_position({x += 0.01f, 0, 0});
        o->set_active(true);
        Runner::step();
        o->set_active(false);
        Runner::step();
        allocations += g_allocations - before;
    }
    state.counters["allocs_per_spawn"] = per(allocations, state);
    Engine::reset();
}
BENCHMARK(BM_SpawnByReuse);

// ------------------------------------------------------------------ teardown

// A behaviour with what a battle's behaviours hold: a waiting routine and a pending delayed call.
class Holder : public Behaviour {
public:
    LW_CLONEABLE(Holder)
    void on_enable() override {
        start_routine(wait_long());
        invoke("Later", &Holder::later, 1000);
    }
    void later() {}
};

// A scene of state.range(0) objects, each with one such behaviour, taken down by a scene change.
void BM_TeardownBehaviours(benchmark::State& state) {
    fresh_engine();
    const int count = static_cast<int>(state.range(0));
    Engine::register_scene("Crowd", [count] {
        for (int i = 0; i < count; ++i) Engine::create("holder")->add<Holder>();
    });
    Engine::register_scene("Empty", [] {});
    for (auto _ : state) {
        state.PauseTiming();
        Engine::open_scene_now("Crowd");
        state.ResumeTiming();
        Engine::open_scene_now("Empty");
    }
    state.SetLabel(std::to_string(count) + " behaviours");
    Engine::reset();
}
BENCHMARK(BM_TeardownBehaviours)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

// One pooled object returned and taken again while state.range(0) routines of other behaviours
// wait: what it costs must not depend on how many others there are. Each iteration is 100 such
// uses, timed alone; the tick after them (which clears the ended records) is not.
void BM_DespawnAmongRoutines(benchmark::State& state) {
    fresh_engine();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) Engine::create("holder")->add<Holder>();
    Object* pooled = Engine::create("pooled");
    pooled->add<Holder>();
    Runner::step();
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) {
            pooled->set_active(false);
            pooled->set_active(true);
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        seconds += took;
        state.SetIterationTime(took);
        Runner::step();
    }
    state.counters["us_per_despawn"] = seconds * 1e6 / (100.0 * static_cast<double>(state.iterations()));
    state.SetLabel(std::to_string(count) + " routines alive");
    Engine::reset();
}
BENCHMARK(BM_DespawnAmongRoutines)->Arg(2000)->Arg(16000)->UseManualTime();

// ------------------------------------------------------------------ drawing

// A frame of 2,000 sprites, drawn headless into an offscreen image.
void BM_DrawFrameOf2000Sprites(benchmark::State& state) {
    fresh_engine();
    auto renderer = make_offscreen_renderer(LASTWALL_SOURCE_ASSETS, 1280, 720);
    Engine::create("camera")->add<Camera>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-6, 6), y(-3.4f, 3.4f);
    std::uniform_int_distribution<int> order(0, 40);
    const char* looks[] = {"hero_archer", "hero_knight", "hero_frost", "hero_cannon"};
    for (int i = 0; i < 2000; ++i) {
        Object* o = Engine::create("sprite");
        o->set_position({x(rng), y(rng), 0});
        auto* s = o->add<Sprite>();
        s->sprite = looks[i % 4];
        s->size = {0.6f, 0.6f};
        s->order = order(rng);
    }
    draw_scene(*renderer);  // rasterises each look once
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        draw_scene(*renderer);
        allocations += g_allocations - before;
    }
    state.counters["allocs_per_frame"] = per(allocations, state);
    state.SetItemsProcessed(state.iterations() * 2000);
    renderer.reset();
    Engine::reset();
}
BENCHMARK(BM_DrawFrameOf2000Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lw

BENCHMARK_MAIN();
