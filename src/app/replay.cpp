#include "app/replay.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/version.h"
#include "command/BuildHero.h"
#include "foundation/Campaign.h"
#include "foundation/Data.h"
#include "foundation/Launch.h"
#include "foundation/SaveKeys.h"
#include "foundation/SceneNames.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/store/settings.h"
#include "platform/ui/ui.h"


namespace lw {

namespace {
using json = nlohmann::json;

constexpr const char* kGame = "Last Wall";
constexpr const char* kGameplayFolders[] = {"animations", "catalogs", "levels", "templates"};
constexpr const char* kGameplayFiles[] = {"settings.json"};
constexpr int kMaxNamedFiles = 4;

std::string fnv1a_hex(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "a, b and c", at most a few names and how many more.
std::string name_list(const std::vector<std::string>& names) {
    std::string out;
    const size_t shown = std::min<size_t>(names.size(), kMaxNamedFiles);
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) out += i + 1 == shown && shown == names.size() ? " and " : ", ";
        out += names[i];
    }
    if (names.size() > shown) out += " and " + std::to_string(names.size() - shown) + " more";
    return out;
}

// A recording comes from outside the game: its header is read only as the types it turns out to
// hold, so a hand-edited one is refused with a reason and never stops the game.
std::string text_at(const json& h, const char* key) {
    auto it = h.find(key);
    return it != h.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool whole_number(const json& j, long long lo, long long hi) {
    if (!j.is_number_integer()) return false;
    const long long v = j.get<long long>();
    return v >= lo && v <= hi;
}

AutoplayMode autoplay_of(const std::string& name) {
    if (name == "expert") return AutoplayMode::Play;
    if (name == "novice") return AutoplayMode::Novice;
    if (name == "regular") return AutoplayMode::Regular;
    if (name == "idle") return AutoplayMode::Idle;
    return AutoplayMode::Off;
}
}  // namespace

std::string recording_version() { return std::string(game_version()) + " (commit " + std::string(build_commit()) + ")"; }

const char* autoplay_name(AutoplayMode mode) {
    switch (mode) {
        case AutoplayMode::Play: return "expert";
        case AutoplayMode::Novice: return "novice";
        case AutoplayMode::Regular: return "regular";
        case AutoplayMode::Idle: return "idle";
        default: return "off";
    }
}

json content_fingerprint(const std::filesystem::path& assets) {
    json out = json::object();
    std::error_code ec;
    for (const char* folder : kGameplayFolders) {
        std::vector<std::filesystem::path> files;
        for (auto it = std::filesystem::recursive_directory_iterator(assets / folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) out[f.lexically_relative(assets).generic_string()] = fnv1a_hex(file_bytes(f));
    }
    for (const char* name : kGameplayFiles)
        if (std::filesystem::is_regular_file(assets / name, ec)) out[name] = fnv1a_hex(file_bytes(assets / name));
    return out;
}

uint64_t battle_seed(uint64_t run_seed, int n) {
    if (n == 0) return run_seed;
    // splitmix64's step: neighbouring battles of one run get unrelated seeds.
    uint64_t z = run_seed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(n);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string replay_refusal(const json& h, const json& content) {
    if (!h.is_object() || text_at(h, "game") != kGame) return "it is not a recording of a Last Wall battle";
    const std::string version = text_at(h, "version");
    if (version != recording_version())
        return "it was recorded by version " + (version.empty() ? std::string("(none)") : version) + " of the game and this is " +
               recording_version() + ", which may play it differently";
    if (!h.contains("seed") || !h["seed"].is_number_unsigned()) return "it holds no seed, so its battle cannot be drawn again";
    if (!whole_number(h.value("world", json()), 0, kWorldCount - 1) || !whole_number(h.value("level", json()), 0, kLastLevel))
        return "its world or level is not one of the campaign's";
    const json& screen = h.value("screen", json());
    if (!screen.is_array() || screen.size() != 2 || !whole_number(screen[0], 320, 7680) || !whole_number(screen[1], 200, 4320))
        return "its screen size is missing or out of range";
    if (!whole_number(h.value("clock", json()), 0, 1LL << 50) || !whole_number(h.value("tick", json()), 0, 1LL << 40))
        return "its starting clock is missing";
    if (h.contains("intro") && !h["intro"].is_boolean()) return "it does not say whether its battle had an intro";
    if (h.contains("autoplay") && !h["autoplay"].is_string()) return "it does not name its player";
    if (!h.contains("stored") || !h["stored"].is_object()) return "it holds no stored values";
    for (const auto& [key, v] : h["stored"].items())
        if (!v.is_array() || v.size() != 2 || !v[0].is_string() || !v[1].is_string() || (v[0] != "int" && v[0] != "float"))
            return "its stored value \"" + key + "\" is not a type and a value";
        else if (const SaveKey* row = row_of(key); !row || (row->type == SaveType::Int) != (v[0] == "int"))
            return "its stored value \"" + key + "\" is not one this game keeps";
    const json& theirs = h.value("content", json());
    if (!theirs.is_object()) return "it does not say which content it was played with";
    std::vector<std::string> changed, missing, added;
    for (const auto& [file, hash] : theirs.items()) {
        if (!content.contains(file))
            missing.push_back(file);
        else if (content[file] != hash)
            changed.push_back(file);
    }
    for (const auto& [file, hash] : content.items())
        if (!theirs.contains(file)) added.push_back(file);
    if (changed.empty() && missing.empty() && added.empty()) return "";
    std::string why = "its content differs from this game's:";
    if (!changed.empty()) why += " " + name_list(changed) + (changed.size() == 1 ? " has" : " have") + " changed;";
    if (!missing.empty()) why += " " + name_list(missing) + (missing.size() == 1 ? " is" : " are") + " gone;";
    if (!added.empty()) why += " " + name_list(added) + (added.size() == 1 ? " is" : " are") + " new;";
    why.pop_back();
    return why;
}

ReplaySetup apply_replay(const json& h) {
    ReplaySetup r;
    r.seed = h["seed"].get<uint64_t>();
    r.width = h["screen"][0].get<int>();
    r.height = h["screen"][1].get<int>();
    r.intro = h.value("intro", true);
    r.autoplay = autoplay_of(h.contains("autoplay") ? text_at(h, "autoplay") : "off");
    r.clock = h["clock"].get<int64_t>();
    r.tick = h["tick"].get<uint64_t>();
    for (const auto& [key, v] : h["stored"].items())
        save::restore(key, v[0] == "int" ? SaveType::Int : SaveType::Float, v[1].get_ref<const std::string&>());
    // What the run chose for itself goes too: the recording is the battle's whole truth.
    Data::setMap(h["world"].get<int>());
    Data::setCurLevel(h["level"].get<int>());
    return r;
}

// --- recording ---------------------------------------------------------------------------------

void BattleRecorder::battle_begins() {
    close_recording();
    seed_ = battle_seed(config_.run_seed, battles_++);
    Random::game().seed(seed_);
    pending_ = config_.file || config_.folder;
    start_tick_ = Time::frame_count();
    outcome_.reset();
    heroes_ = json();
}

void BattleRecorder::open_recording() {
    json h;
    h["game"] = kGame;
    h["version"] = recording_version();
    h["seed"] = seed_;
    h["world"] = Data::getMap();
    h["level"] = Data::getCurLevel();
    // The one battle that skips the intro: opened before the run's first tick with preset heroes.
    h["intro"] = !(config_.presetHeroes && start_tick_ == 0);
    h["autoplay"] = autoplay_name(config_.autoplay);
    const Vec2 screen = Canvas::screen();
    h["screen"] = {static_cast<int>(screen.x), static_cast<int>(screen.y)};
    h["clock"] = Time::clock_units();
    h["tick"] = Time::frame_count();
    json stored = json::object();
    for (const auto& e : Settings::dump()) stored[e.key] = {e.type, e.value};
    h["stored"] = std::move(stored);
    h["content"] = config_.content;
    path_ = config_.file ? *config_.file : next_folder_file();
    if (!recorder_.open(path_, h)) {
        Log::warning("The battle cannot be recorded: " + path_.string() + " cannot be written");
        return;
    }
    Log::info("Recording the battle to " + path_.string());
    // Where the pointer rests as the battle opens: what follows the pointer starts from there.
    if (const Vec2 at = Input::pointer_pixels(); at.x != 0 || at.y != 0) {
        InputEvents first;
        first.pointer.push_back({InputEvents::PointerEvent::Move, at});
        recorder_.record(0, first);
    }
}

void BattleRecorder::before_tick(const InputEvents& events) {
    if (pending_) {
        pending_ = false;
        open_recording();
    }
    if (!recorder_.is_open()) return;
    if (Engine::current_scene() != scene_names::kGame) {
        close_recording();
        return;
    }
    note_outcome();
    last_tick_ = static_cast<long long>(Time::frame_count() - start_tick_);
    recorder_.record(last_tick_, events);
}

void BattleRecorder::note_outcome() {
    if (outcome_ || !Launch::battle_outcome) return;
    outcome_ = *Launch::battle_outcome;
    if (const BuildHero* bar = BuildHero::ins.get()) {
        heroes_ = json::array();
        for (int i = 0; i < bar->max_hero && i < static_cast<int>(bar->chose_hero.size()); ++i)
            heroes_.push_back(bar->chose_hero[static_cast<size_t>(i)]);
    }
}

void BattleRecorder::close_recording() {
    if (!recorder_.is_open()) return;
    json end;
    end["outcome"] = outcome_ ? json(*outcome_) : json();
    end["heroes"] = heroes_;
    end["ticks"] = last_tick_ + 1;
    recorder_.close(end);
}

void BattleRecorder::finish() {
    if (recorder_.is_open()) note_outcome();
    close_recording();
}

std::filesystem::path BattleRecorder::next_folder_file() {
    const std::filesystem::path& dir = *config_.folder;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<std::filesystem::path> old;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("battle-", 0) == 0 && it->path().extension() == ".json") old.push_back(it->path());
    }
    // The names begin with the date and time, so their order is their age.
    std::sort(old.begin(), old.end());
    for (size_t i = 0; i + kKept <= old.size(); ++i) std::filesystem::remove(old[i], ec);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("battle-") + stamp + "-world" + std::to_string(Data::getMap()) + "-level" +
                             std::to_string(Data::getCurLevel() + 1);
    std::filesystem::path p = dir / (base + ".json");
    for (int n = 2; std::filesystem::exists(p, ec); ++n) p = dir / (base + "-" + std::to_string(n) + ".json");
    return p;
}

}  // namespace lw
