// What a sound costs at its first play, now that clips are rendered then and not at start-up:
// reading and checking every recipe (what each start pays), rendering a clip from its recipe (the
// stall of a first play without a kept copy) and reading the kept copy back from the cache folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/log.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

const fs::path& recipes() {
    static const fs::path dir = fs::path(LASTWALL_SOURCE_ASSETS) / "sounds" / "clips";
    return dir;
}

// Every clip read afresh, none rendered; kept copies from cache when it is not empty.
void fresh_clips(const fs::path& cache) {
    Log::set_quiet(true);
    Audio::shutdown();
    Audio::init(true);
    Audio::set_cache_dir(cache);
    Audio::load_recipes(recipes());
}

void BM_ReadAndCheckEveryRecipe(benchmark::State& state) {
    for (auto _ : state) fresh_clips({});
    Audio::shutdown();
}
BENCHMARK(BM_ReadAndCheckEveryRecipe)->Unit(benchmark::kMillisecond);

const char* const kClips[] = {"click", "atk_bow", "jingle_victory", "music_menu", "music_battle"};

void BM_FirstPlayRendered(benchmark::State& state) {
    const char* name = kClips[state.range(0)];
    state.SetLabel(name);
    for (auto _ : state) {
        state.PauseTiming();
        fresh_clips({});
        state.ResumeTiming();
        benchmark::DoNotOptimize(Audio::clip(name)->samples().data());
    }
    Audio::shutdown();
}
// Fixed counts, here and for the cache below: each iteration first reads every recipe again,
// untimed, which would otherwise be repeated tens of thousands of times for the short clips.
BENCHMARK(BM_FirstPlayRendered)->DenseRange(0, 4)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_FirstPlayFromTheCache(benchmark::State& state) {
    const char* name = kClips[state.range(0)];
    state.SetLabel(name);
    const fs::path cache = fs::temp_directory_path() / ("lastwall-audio-bench-" + std::to_string(::getpid()));
    fresh_clips(cache);
    Audio::clip(name)->samples();  // renders it and keeps the copy
    for (auto _ : state) {
        state.PauseTiming();
        fresh_clips(cache);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Audio::clip(name)->samples().data());
    }
    Audio::shutdown();
    fs::remove_all(cache);
}
BENCHMARK(BM_FirstPlayFromTheCache)->DenseRange(0, 4)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lw

BENCHMARK_MAIN();
