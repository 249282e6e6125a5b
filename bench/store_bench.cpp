// What opening the save costs: a player's clean save, and a save holding a million unusable rows
// (another program's or a broken tool's writes), which must still start in well under a second
// and say so in a few lines, after the copy of the file as it was.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/store/settings.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

fs::path scratch() {
    static const fs::path dir = fs::temp_directory_path() / ("lastwall-store-bench-" + std::to_string(getpid()));
    return dir;
}

// A save of 17 settings as the game writes it, plus `junk` rows no read can use.
fs::path make_template(long junk) {
    const fs::path dir = scratch() / ("template-" + std::to_string(junk));
    if (fs::exists(dir / "settings.sqlite")) return dir;
    fs::create_directories(dir);
    Settings::open(dir);
    Settings::write({{"ruby", 651}, {"map", 1}, {"cur_level", 4}, {"voulum_music", 0.25f}, {"voulum_sound", 0.75f}});
    for (int lv = 0; lv < 12; ++lv) Settings::set_int("lv_0_" + std::to_string(lv), 5);
    Settings::close();
    sqlite3* db = nullptr;
    sqlite3_open((dir / "settings.sqlite").c_str(), &db);
    const std::string sql =
        "PRAGMA ignore_check_constraints = 1; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(junk) + ") INSERT INTO settings SELECT 'junk_' || i, 'text', i FROM n";
    if (junk > 0) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return dir;
}

void open_copy_of(benchmark::State& state, long junk) {
    Log::set_quiet(true);
    long lines = 0;
    Log::set_sink([&](LogLevel, std::string_view) { ++lines; });
    const fs::path from = make_template(junk);
    const fs::path save = scratch() / "save";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(save);
        fs::create_directories(save);
        fs::copy_file(from / "settings.sqlite", save / "settings.sqlite");
        lines = 0;
        state.ResumeTiming();
        Settings::open(save);
        Settings::close();
    }
    state.counters["warning_lines"] = static_cast<double>(lines);
    Log::set_sink(nullptr);
}

void BM_OpenAPlayersSave(benchmark::State& state) { open_copy_of(state, 0); }
BENCHMARK(BM_OpenAPlayersSave)->Unit(benchmark::kMillisecond);

void BM_OpenASaveWithAMillionUnusableRows(benchmark::State& state) { open_copy_of(state, 1000000); }
BENCHMARK(BM_OpenASaveWithAMillionUnusableRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lw

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(lw::scratch());
    return 0;
}
