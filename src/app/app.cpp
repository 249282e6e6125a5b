#include "app/app.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "app/assets_dir.h"
#include "app/cli.h"
#include "app/replay.h"
#include "app/reset_save.h"
#include "app/tree.h"
#include "app/version.h"
#include "bot/Autoplay.h"
#include "foundation/Data.h"
#include "foundation/Launch.h"
#include "foundation/SaveKeys.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "platform/content/content_error.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/system.h"
#include "platform/frame/runner.h"
#include "platform/store/settings.h"
#include "platform/core/time.h"
#include "foundation/SceneNames.h"
#include "scenes/Scenes.h"

namespace lw {

namespace {

// Nothing when the content is nowhere to be found, after saying where it was looked for.
// A content folder named by the player (--assets, LASTWALL_ASSETS) that is no folder at all is
// reported as that, not as the first file a loader then misses inside it.
std::optional<std::filesystem::path> named_assets(const std::filesystem::path& dir, const char* named_by) {
    std::error_code ec;
    const auto st = std::filesystem::status(dir, ec);
    if (std::filesystem::is_directory(st)) return dir;
    Log::error(std::string("lastwall: ") + named_by + " names " + dir.string() + " as the game's content folder, but " +
               (std::filesystem::exists(st) ? "it is not a folder" : "there is no such folder") +
               "; expected the folder holding levels/, sprites/, sounds/ and settings.json");
    return std::nullopt;
}

std::optional<std::filesystem::path> find_assets(const CliOptions& o, const char* argv0) {
    if (o.assets) return named_assets(*o.assets, "--assets");
    if (const char* env = std::getenv("LASTWALL_ASSETS")) return named_assets(env, "LASTWALL_ASSETS");
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0);
    AssetSearch search = lw::find_assets(exe, in_build_tree(exe));
    if (search.found) return search.found;
    std::string tried;
    for (const auto& dir : search.tried) tried += (tried.empty() ? "" : ", ") + dir.string();
    Log::error("lastwall: the game's content is not installed beside " + exe.string() + " (looked in " + tried +
               "); --assets DIR or LASTWALL_ASSETS names its folder");
    return std::nullopt;
}

// A run that changes world and level or plays by itself must never touch a player's progress.
std::filesystem::path fresh_temp_save_dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lastwall-run-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw SettingsError("cannot create a temporary save folder under " + tmpl);
    return tmpl;
}

void open_log(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    Log::open_file(file);
}

// What a run needs until its end, which in a browser comes after app_main has returned.
struct Session {
    CliOptions options;
    std::optional<InputScript> script;
    RunOptions run;
    BattleRecorder recorder;
    bool replay = false;  // the script is a battle's recording
    std::optional<ReplaySetup> recorded;  // what it holds, once read
};

bool is_replay(const Session& s) { return s.replay; }

// How the recorded battle ended, when its recording got that far.
std::optional<std::string> recorded_outcome(const Session& s) { return s.recorded ? s.recorded->outcome : std::nullopt; }

// The --script file, read before anything else so that a recording decides where the run saves;
// what is wrong with it, if anything, is reported once the log is open.
std::optional<std::string> read_script(Session& s) {
    const CliOptions& o = s.options;
    if (!o.script) return std::nullopt;
    try {
        s.script = InputScript::load(*o.script);
        s.replay = s.script->is_recording();
        if (o.replay && !s.replay) return o.script->string() + " is a list of steps, not a battle's recording";
    } catch (const ContentError& e) {
        return e.what();
    }
    return std::nullopt;
}

std::filesystem::path choose_save_dir(const Session& s) {
    const CliOptions& o = s.options;
    // A replay writes the recorded stored values into its save: never into a player's.
    if (s.replay) return fresh_temp_save_dir();
    if (o.save_dir) return *o.save_dir;
    if (o.world || o.level || o.autoplay != AutoplayMode::Off) return fresh_temp_save_dir();
    return Settings::default_dir();
}

// The log lives beside the save, and a store that cannot be opened is exactly what it must
// record: it opens however the store's opening ends.
void open_save_and_log(const CliOptions& o, const std::filesystem::path& save_dir) {
    const std::filesystem::path log_file = o.log ? *o.log : save_dir / "lastwall.log";
    std::optional<SaveSetAside> aside;
    const auto reset = [&] { aside = set_save_aside(save_dir, std::time(nullptr)); };
    Settings::set_key_types(&stored_key_type);
    try {
        Settings::open(save_dir, o.reset_save ? std::function<void()>(reset) : nullptr);
    } catch (const SaveInUse&) {
        throw;  // another copy's folder: not even its log is ours to write
    } catch (const SettingsError&) {
        open_log(log_file);
        throw;
    }
    open_log(log_file);
    if (aside) Log::info(describe_set_aside(*aside, save_dir));
}

// A replay's stored values and battle, or the world and level asked for; an exit code when the
// recording cannot be played the same.
std::optional<int> place_the_battle(Session& s, const std::filesystem::path& assets, std::optional<ReplaySetup>& replay) {
    const CliOptions& o = s.options;
    if (!s.replay) {
        if (o.world) Data::setMap(*o.world);
        if (o.level) Data::setCurLevel(*o.level);
        return std::nullopt;
    }
    try {
        replay = read_replay(*s.script, *o.script, content_fingerprint(assets));
    } catch (const ReplayRefused& e) {
        Log::error("lastwall: the replay " + o.script->string() + " cannot be played: " + e.what());
        return RunScriptFailed;
    } catch (const ContentError& e) {
        Log::error("lastwall: the replay cannot be played: " + std::string(e.what()));
        return RunScriptFailed;
    }
    apply_replay(*replay);
    s.recorded = replay;
    if (s.script->truncated())
        Log::warning("The recording stops at tick " + std::to_string(s.script->last_tick()) +
                     ": its game stopped before the battle's end");
    return std::nullopt;
}

uint64_t run_seed(const CliOptions& o, const std::optional<ReplaySetup>& replay) {
    if (replay) return replay->seed;
    if (o.seed) return *o.seed;
    if (o.headless) return 1;
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void load_content(const CliOptions& o, const std::filesystem::path& assets) {
    System::set_headless(o.headless);
    Audio::init(o.headless || o.no_sounds);
    // Read and checked on every start, silent or not: a broken recipe must never wait for a run
    // that plays it. Only a clip that is played through a device is rendered, at its first play.
    Audio::load_recipes(assets / "sounds" / "clips");
    if (Audio::has_device()) Audio::set_cache_dir(Audio::default_cache_dir());
    Animations::load_dir(assets / "animations");
    load_game_content(assets);
}

// What the scenes are told of the run, the battle recorder among it.
LaunchOptions launch_options(Session& s, const std::optional<ReplaySetup>& replay, uint64_t seed,
                             const std::filesystem::path& assets, [[maybe_unused]] const std::filesystem::path& save_dir) {
    const CliOptions& o = s.options;
    LaunchOptions launch;
    // A battle asked for by world and level, or played by the built-in player, is played as from
    // the menus: intro and hero selection.
    launch.presetHeroes = replay ? !replay->intro : !o.world && !o.level && o.autoplay == AutoplayMode::Off;
    const AutoplayMode autoplay = replay ? replay->autoplay : o.autoplay;
    launch.addPlayer = Autoplay::joiner(autoplay);

    // Every battle is re-seeded as it begins; a battle played in a window is recorded into the
    // save folder, so the player can hand over the one in which something went wrong.
    BattleRecorder::Config rec;
    rec.run_seed = seed;
    rec.file = o.record;
#ifndef __EMSCRIPTEN__
    if (!o.headless && !o.record && !replay) rec.folder = save_dir / "replays";
#endif
    if (rec.file || rec.folder) rec.content = content_fingerprint(assets);
    rec.autoplay = autoplay;
    rec.presetHeroes = launch.presetHeroes;
    s.recorder.configure(std::move(rec));
    BattleRecorder* recorder = &s.recorder;
    launch.battleBegins = [recorder] { recorder->battle_begins(); };
    launch.ads = o.ads ? *o.ads : o.headless ? std::optional<AdOffer>() : AdOffer::Main;
    return launch;
}

// How the frame loop runs: the screen, when it stops, the script and the recorder's ear.
void set_run_options(Session& s, const std::filesystem::path& assets, const std::optional<ReplaySetup>& replay) {
    const CliOptions& o = s.options;
    RunOptions& ro = s.run;
    ro.headless = o.headless;
    ro.assets = assets;
    ro.max_frames = o.frames;
    ro.screenshot = o.screenshot;
    ro.size = replay ? Vec2{static_cast<float>(replay->width), static_cast<float>(replay->height)}
                     : Vec2{static_cast<float>(o.width), static_cast<float>(o.height)};
    ro.script = s.script ? &*s.script : nullptr;
    if (o.until_end || replay) ro.stop_when = [] { return Launch::battle_outcome.has_value(); };
    // A recording without its end plays as far as it goes.
    if (replay && o.frames < 0 && !recorded_outcome(s)) {
        ro.max_frames = replay->ticks ? static_cast<long long>(*replay->ticks) : s.script->last_tick() + 1;
        Log::info("The recorded battle had not ended: the replay plays its " + std::to_string(ro.max_frames) + " ticks");
    }
    BattleRecorder* recorder = &s.recorder;
    ro.before_tick = [recorder](InputEvents& ev) { recorder->before_tick(ev); };
}

// Sets up the save, content and the first scene. Returns an exit code when there is nothing to
// run (settings dumped, a bad scene or script), nothing when the loop is to run.
std::optional<int> start(Session& s, const char* argv0) {
    const CliOptions& o = s.options;
    const std::optional<std::string> bad_script = read_script(s);
    const std::filesystem::path save_dir = choose_save_dir(s);
    open_save_and_log(o, save_dir);

    Launch::reset();
    if (bad_script) {
        // The same code as a step that cannot be played: the script, not the game, is at fault.
        Log::error("lastwall: bad --script: " + *bad_script);
        return RunScriptFailed;
    }
    const std::optional<std::filesystem::path> found = find_assets(o, argv0);
    if (!found) return 1;
    const std::filesystem::path& assets = *found;
    std::optional<ReplaySetup> replay;
    if (auto refused = place_the_battle(s, assets, replay)) return refused;

    if (o.dump_settings) {
        for (const auto& e : Settings::dump()) std::cout << e.key << '\t' << e.type << '\t' << e.value << '\n';
        return 0;
    }

    const uint64_t seed = run_seed(o, replay);
    Random::seed_all(seed);
    load_content(o, assets);

    Runner::install_systems();
    register_game_scenes(launch_options(s, replay, seed, assets, save_dir));

    std::string scene = replay ? std::string(scene_names::kGame) : o.scene ? *o.scene : first_scene();
    if (!Engine::has_scene(scene)) {
        std::cerr << "lastwall: no scene named \"" << scene << "\"\n";
        return 2;
    }

    // A replay's battle opens at the clock its recording found, so it reads the same times.
    if (replay) Time::restore(replay->clock, replay->tick);
    Engine::open_scene_now(scene);
    set_run_options(s, assets, replay);
    return std::nullopt;
}

// A replay that ends otherwise than its recording did says so: it is the fault it was made to show.
int replay_verdict(const Session& s, int code) {
    if (!is_replay(s) || code != RunOk) return code;
    const std::optional<std::string> recorded = recorded_outcome(s);
    if (!recorded) return code;
    if (Launch::battle_outcome && *Launch::battle_outcome == *recorded) {
        Log::info("The replay ended as its recording did");
        return code;
    }
    Log::error("lastwall: the replay ended otherwise than its recording, which ended " + *recorded);
    return RunFailed;
}

int finish(Session& s, const RunEnd& end) {
    if (end.thrown) std::rethrow_exception(end.thrown);
    s.recorder.finish();
    if (end.code == RunScriptFailed) Log::error("lastwall: " + end.error);
    if (s.options.print_tree) print_scene_tree(std::cout);
    if (s.options.until_end && s.options.autoplay == AutoplayMode::Regular)
        // Before the outcome, which stays the last line: what the player's rules met on the way.
        std::cout << "{\"autoplay\":\"regular\",\"waits_for_gold\":" << Autoplay::report.waits_for_gold << "}\n";
    if ((s.options.until_end || is_replay(s)) && Launch::battle_outcome) std::cout << *Launch::battle_outcome << std::endl;
    Settings::flush();
    return replay_verdict(s, end.code);
}

// The faults that stop the game with a message rather than a crash; through the log, so that the
// reason the game stopped is in the log file too.
template <class Step>
int reporting_faults(Step step) {
    try {
        return step();
    } catch (const ContentError& e) {
        Log::error(std::string("lastwall: broken content: ") + e.what());
    } catch (const SaveInUse& e) {
        Log::error(std::string("lastwall: ") + e.what());
    } catch (const SettingsError& e) {
        Log::error(std::string("lastwall: the saved progress cannot be used: ") + e.what());
    }
    return 1;
}

void tear_down() {
    Engine::reset();
    Audio::shutdown();
    Settings::close();
    Log::close_file();
}

}  // namespace

int app_main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CliResult cli = parse_cli(args);
    if (!cli.error.empty()) {
        std::cerr << "lastwall: " << cli.error << "\n\n" << cli_usage();
        return 2;
    }
    if (cli.options.help) {
        std::cout << cli_usage();
        return 0;
    }
    if (cli.options.version) {
        std::cout << version_line() << '\n';
        return 0;
    }
    Log::hold_until_file_opens();
    auto session = std::make_shared<Session>();
    session->options = cli.options;
    std::optional<int> early;
    const int failed = reporting_faults([&] {
        early = start(*session, argv[0]);
        return 0;
    });
    if (failed || early) {
        tear_down();
        return failed ? failed : *early;
    }
    // Shared with the end of the run, which in a browser comes after this function has returned.
    auto code = std::make_shared<std::optional<int>>();
    Runner::run_then(session->run, [session, code](RunEnd end) {
        *code = reporting_faults([&] { return finish(*session, end); });
        tear_down();
        return **code;
    });
    // Unset only in a browser, whose frames now run the game; main returns to it.
    return code->value_or(0);
}

}  // namespace lw
