// What a battle costs the frame loop, on the real content. The stress battle fills six lanes with
// monsters (150 to 4,800; 600 is the reference crowd), 48 heroes (every cell) and projectiles in
// flight (2,000 for 600 monsters, in proportion otherwise) and reports one tick's update time as a
// fraction of a 60 Hz frame (median and 99th percentile), per monster, and the heap allocations
// per tick once the pools are warm. The typical level plays a level of the first world with a hero
// line and reports how many seconds of battle one second of computer time simulates. The battle
// frame draws the middle of a level at 1280x720 offscreen.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "battle/Bullet.h"
#include "battle/Field.h"
#include "battle/GM_Map.h"
#include "battle/Hero.h"
#include "battle/Monster.h"
#include "content/Content.h"
#include "foundation/Data.h"
#include "foundation/SmartPool.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/frame/draw.h"
#include "platform/frame/runner.h"
#include "platform/render/renderer.h"
#include "platform/store/settings.h"
#include "scenes/Scenes.h"

#include "alloc_counter.h"
#include "battle_bound.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const auto& kLaneY = Field::kLaneY;
constexpr const auto& kCellX = Field::kCellX;
constexpr double kFrame60Hz = 1.0 / 60.0;

// The real start-up, once: sounds, animations, then for every run a fresh engine and the content.
void boot() {
    static bool booted = false;
    if (!booted) {
        Log::set_quiet(true);
        Log::set_sink([](LogLevel, std::string_view) {});
        const fs::path save = fs::temp_directory_path() / ("lastwall-bench-" + std::to_string(::getpid()));
        fs::remove_all(save);
        Settings::open(save);
        Audio::init(true);
        Audio::load_recipes(fs::path(LASTWALL_SOURCE_ASSETS) / "sounds" / "clips");
        Animations::load_dir(fs::path(LASTWALL_SOURCE_ASSETS) / "animations");
        booted = true;
    }
    Engine::reset();
    Runner::install_systems();
    Random::seed_all(1);
    load_game_content(LASTWALL_SOURCE_ASSETS);
}

Object* spawn(const char* name, float x, float y, int order) {
    Object* o = SmartPool::Spawn(Content::get_template(name), {x, y, 0});
    o->get<Character>()->order = order;
    o->child(0)->get<Sprite>()->order = order;
    return o;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// The tick's share of a 60 Hz frame (median and 99th percentile) and its median per monster.
// Also the process's peak resident memory so far: the figure of a battle when it runs alone.
void report_ticks(benchmark::State& state, const std::vector<double>& seconds, int monsters) {
    const double median = percentile(seconds, 0.5);
    state.counters["median_of_60Hz_frame"] = median / kFrame60Hz;
    state.counters["p99_of_60Hz_frame"] = percentile(seconds, 0.99) / kFrame60Hz;
    state.counters["us_per_monster"] = median * 1e6 / monsters;
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    state.counters["peak_rss_mb"] = static_cast<double>(use.ru_maxrss) / 1024;
}

// ------------------------------------------------------------------ the stress battle

// Heights of the volley's shots above their lane. Combatants' colliders reach 0.57 above the lane
// and the next lane's begin 0.05 below it (0.67 up): a shot in that gap crosses the whole field and
// meets nobody, which puts every ray through the crowd's rows; a shot at head height strikes the
// first monster it reaches and leaves a spark.
constexpr float kOverTheHeads = 0.595f;
constexpr float kAtHeadHeight = 0.56f;

// Projectiles kept in flight: each frame the ones that left the field or struck are fired again
// from the left edge.
class Volley {
public:
    Volley(int count, float height) : count_(count), height_(height) { shots_.reserve(static_cast<size_t>(count)); }
    void top_up() {
        Object* templ = Content::get_template("arrow");
        while (static_cast<int>(shots_.size()) < count_) shots_.push_back(fire(templ, static_cast<int>(shots_.size())));
        for (size_t i = 0; i < shots_.size(); ++i)
            if (Object* o = shots_[i].obj.get(); !o || !o->active_self() || o->use_count() != shots_[i].use)
                shots_[i] = fire(templ, static_cast<int>(i));
    }

private:
    struct Shot {
        Handle<Object> obj;
        uint64_t use = 0;
    };
    Shot fire(Object* templ, int i) const {
        // Spread along the field so they do not all leave in the same frame.
        const float y = kLaneY[i % 6] + height_;
        const float x = -6.5f + static_cast<float>(i % 160) * 0.11f;
        Object* o = SmartPool::Spawn(templ, {x, y, 0});
        o->get<Bullet>()->setIndexBullet(1, 0, 30);
        return {o->handle(), o->use_count()};
    }
    int count_;
    float height_;
    std::vector<Shot> shots_;
};

// state.range(0): monsters in all six lanes; the volley's shots fly at arrow_height.
void stress_battle(benchmark::State& state, float arrow_height) {
    const int monsters_total = static_cast<int>(state.range(0));
    const int per_lane = monsters_total / 6;
    boot();
    Engine::register_scene("Stress", [] {});
    Engine::open_scene_now("Stress");

    // Every cell holds a hero that cannot fall, every lane 100 monsters that cannot die, so the
    // battle stays this crowded for as long as it is measured.
    const char* heroes[8] = {"hero_archer", "hero_ranger", "hero_sorcerer", "hero_frost",
                             "hero_cannon", "hero_lancer", "hero_priest", "hero_knight"};
    const char* monsters[6] = {"monster_grunt", "monster_runner", "monster_brute",
                               "monster_spitter", "monster_shaman", "monster_wisp"};
    for (int lane = 0; lane < 6; ++lane) {
        for (int col = 0; col < 8; ++col) {
            auto* h = spawn(heroes[col], kCellX[col], kLaneY[lane], Field::HeroOrder(kLaneY[lane]))->get<Hero>();
            h->maxHealth = h->currentHealth = 1'000'000'000;
        }
        // The reference crowd stands 0.07 apart; others fill the same stretch of lane.
        for (int i = 0; i < per_lane; ++i) {
            auto* m = spawn(monsters[(lane + i) % 6], 4.3f + static_cast<float>(i) * 7.0f / static_cast<float>(per_lane), kLaneY[lane],
                            Field::enemy_order[static_cast<size_t>(lane)])
                          ->get<Monster>();
            m->maxHealth = m->currentHealth = 1'000'000'000;
        }
    }
    Volley volley(2000 * monsters_total / 600, arrow_height);
    // Warm-up: 25 s of this battle, until the pools of the shots and hit effects and the lists of
    // hits and routines have grown to what the crowd needs at its busiest.
    const auto play = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            volley.top_up();
            Runner::step();
        }
    };
    play(2500);
    // The sparks and shots of a crowd this large still reach a new peak now and then, and a pool
    // that runs dry makes an instance in the middle of a tick. As a level would preload what it
    // needs, every pool that recycles is topped up to a quarter more than the most it has had in
    // use at once (what it has made), then the battle settles again.
    std::vector<std::pair<const Object*, int>> spares;
    for (const auto& [key, pool] : SmartPool::Instance()->pools)
        if (const Object* templ = pool->template_.get(); templ && pool->container && !pool->inactive.empty())
            spares.emplace_back(templ, static_cast<int>(pool->inactive.size()) + pool->container->child_count() / 4 + 16);
    for (const auto& [templ, count] : spares) SmartPool::Preload(templ, count);
    play(100);

    std::vector<double> seconds;
    seconds.reserve(100000);
    long long allocations = 0, worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        volley.top_up();
        state.ResumeTiming();
        const long long before = g_allocations;
        const auto t0 = Clock::now();
        Runner::step();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        const long long made = g_allocations - before;
        allocations += made;
        worst = std::max(worst, made);
    }
    report_ticks(state, seconds, monsters_total);
    // The hit effects alive at the end, to compare with the bound's sparks.
    int sparks = 0;
    for (const auto& [key, pool] : SmartPool::Instance()->pools)
        if (const Object* templ = pool->template_.get(); templ && pool->container && templ->name == "eff_hit")
            sparks += pool->container->child_count() - static_cast<int>(pool->inactive.size());
    state.counters["sparks"] = sparks;
    state.counters["allocs_per_tick"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocs_worst_tick"] = static_cast<double>(worst);
    state.SetLabel(std::to_string(monsters_total) + " monsters, 48 heroes, " + std::to_string(2000 * monsters_total / 600) +
                   "+ projectiles");
    Engine::reset();
}
// The shots cross the field over the crowd's heads, as when the battle's stress figures were first
// taken: every tick asks a ray of each and of every hero.
void BM_StressBattle(benchmark::State& state) { stress_battle(state, kOverTheHeads); }
BENCHMARK(BM_StressBattle)->Arg(600)->Arg(150)->Arg(1200)->Arg(2400)->Arg(4800)->Iterations(1500)->Unit(benchmark::kMillisecond);
// The same battle with every shot striking: hits, sparks and their pools at a crowd's rate.
void BM_StressBattleStrikes(benchmark::State& state) { stress_battle(state, kAtHeadHeight); }
BENCHMARK(BM_StressBattleStrikes)->Arg(600)->Arg(150)->Arg(1200)->Arg(2400)->Arg(4800)->Iterations(1500)->Unit(benchmark::kMillisecond);

// The bounds of the two battles (battle_bound.h): the same crowd, shots and sparks as plain loops
// over arrays, warmed up as long, timed tick by tick as the battles are. A battle's us_per_monster
// over its bound's is how far the engine is from what the work itself costs.
void stress_bound(benchmark::State& state, bool strikes, float shot_height) {
    const int monsters = static_cast<int>(state.range(0));
    bound::Battle battle(monsters, strikes, shot_height);
    for (int i = 0; i < 2600; ++i) battle.tick();
    std::vector<double> seconds;
    seconds.reserve(100000);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        battle.tick();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    benchmark::DoNotOptimize(battle.checksum());
    report_ticks(state, seconds, monsters);
    state.counters["sparks"] = static_cast<double>(battle.sparks());
}
void BM_StressBound(benchmark::State& state) { stress_bound(state, false, kOverTheHeads); }
BENCHMARK(BM_StressBound)->Arg(600)->Arg(150)->Arg(1200)->Arg(2400)->Arg(4800)->Iterations(1500)->Unit(benchmark::kMillisecond);
void BM_StressStrikesBound(benchmark::State& state) { stress_bound(state, true, kAtHeadHeight); }
BENCHMARK(BM_StressStrikesBound)->Arg(600)->Arg(150)->Arg(1200)->Arg(2400)->Arg(4800)->Iterations(1500)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ a typical level

// World 0, level 13 (index 12) opened with a hero line: a shooter or a knight by each wall and a
// stonewall three cells out, on every lane.
void open_typical_level() {
    boot();
    Settings::set_int("map", 0);
    Settings::set_int("cur_level", 12);
    register_game_scenes();
    Engine::open_scene_now("Game");
    const char* line[6] = {"hero_archer", "hero_knight", "hero_archer", "hero_frost", "hero_archer", "hero_ranger"};
    for (int lane = 0; lane < 6; ++lane) {
        spawn(line[lane], kCellX[0], kLaneY[lane], Field::HeroOrder(kLaneY[lane]));
        spawn("hero_stonewall", kCellX[3], kLaneY[lane], Field::HeroOrder(kLaneY[lane]));
    }
}

// World 0, level 13 (index 12): three waves of four kinds against a hero line, played at normal
// speed until it is won or lost (or five minutes of battle have passed).
void BM_TypicalLevel(benchmark::State& state) {
    double battle_seconds = 0, computer_seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        open_typical_level();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const float start = Time::time();
        for (int tick = 0; tick < 30000; ++tick) {
            Runner::step();
            const GM_Map* map = GM_Map::ins.get();
            if (!map || map->isDefeat || (map->currentWave == map->waveTotal && map->monsterLeft == 0)) break;
        }
        computer_seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        battle_seconds += Time::time() - start;
    }
    state.counters["battle_s_per_computer_s"] = battle_seconds / computer_seconds;
    state.counters["battle_seconds"] = battle_seconds / static_cast<double>(state.iterations());
    Engine::reset();
}
BENCHMARK(BM_TypicalLevel)->Iterations(3)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ a battle frame drawn

// World 0, level 13 in its last wave with a hero line, drawn offscreen at 1280x720: the backdrop,
// the lanes' crowd, projectiles, effects and the battle's bar, as a screenshot shows it.
void BM_DrawBattleFrame(benchmark::State& state) {
    open_typical_level();
    for (int tick = 0; tick < 3000; ++tick) Runner::step();
    auto renderer = make_offscreen_renderer(LASTWALL_SOURCE_ASSETS, 1280, 720);
    draw_scene(*renderer);  // rasterises each look once
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        draw_scene(*renderer);
        allocations += g_allocations - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    renderer.reset();
    Engine::reset();
}
BENCHMARK(BM_DrawBattleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lw

BENCHMARK_MAIN();
