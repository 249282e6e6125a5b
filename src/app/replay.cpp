/*
 * Writes battles as recordings and checks them before they are played back. On the writing side
 * BattleRecorder seeds each battle in battle_begins, opens the file at the next before_tick, adds
 * that tick's events and closes with an end block once the scene changes, another battle begins or
 * the run finishes. On the reading side read_replay checks the header against this build and its
 * content and returns a ReplaySetup, which apply_replay puts into the save. The two sides meet in
 * the JSON header: the keys, words and value pairs written by open_recording are the ones
 * read_replay accepts, so they must change together.
 */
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
#include "platform/content/content_json.h"
#include "platform/store/settings.h"
#include "platform/ui/ui.h"


namespace lw {

namespace {
using json = nlohmann::json;

constexpr const char* kGame = "Last Wall";
// A file outside these folders and kGameplayFiles is not hashed, so changing it does not make a
// recording refused. Anything new that affects how a battle plays belongs in one of the two lists.
constexpr const char* kGameplayFolders[] = {"animations", "catalogs", "levels", "templates"};
constexpr const char* kGameplayFiles[] = {"settings.json"};
constexpr int kMaxNamedFiles = 4;

// The bytes are taken as unsigned, so those above 127 mix in the same way whether or not char is
// signed. The result has 16 digits, leading zeros kept, and the buffer has one more place for the
// terminator.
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

// Opened as binary so that line endings are not translated and the hash covers the bytes as
// stored.
std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "a, b and c", at most a few names and how many more.
std::string name_list(const std::vector<std::string>& names) {
    // Three names give "a, b and c". Six give "a, b, c, d and 2 more": the " and " between names
    // is used only when all of them are shown.
    std::string out;
    const size_t shown = std::min<size_t>(names.size(), kMaxNamedFiles);
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) out += i + 1 == shown && shown == names.size() ? " and " : ", ";
        out += names[i];
    }
    if (names.size() > shown) out += " and " + std::to_string(names.size() - shown) + " more";
    return out;
}

// Compares in both directions: the recorded files against this game's find the changed and the
// missing, and this game's against the recorded find the added. Returns an empty string when the
// two agree.
std::string content_differences(const ContentNode& theirs, const json& content) {
    theirs.object();
    std::vector<std::string> changed, missing, added;
    for (const auto& [file, hash] : theirs.value().items()) {
        const std::string& recorded = theirs[file].text();
        if (!content.contains(file))
            missing.push_back(file);
        else if (content[file] != recorded)
            changed.push_back(file);
    }
    for (const auto& [file, hash] : content.items())
        if (!theirs.has(file)) added.push_back(file);
    if (changed.empty() && missing.empty() && added.empty()) return "";
    std::string why = "its content differs from this game's:";
    if (!changed.empty()) why += " " + name_list(changed) + (changed.size() == 1 ? " has" : " have") + " changed;";
    if (!missing.empty()) why += " " + name_list(missing) + (missing.size() == 1 ? " is" : " are") + " gone;";
    if (!added.empty()) why += " " + name_list(added) + (added.size() == 1 ? " is" : " are") + " new;";
    // Each clause ends in a semicolon; this drops the last one.
    why.pop_back();
    return why;
}
}  // namespace

std::string recording_version() { return std::string(game_version()) + " (commit " + std::string(build_commit()) + ")"; }

// These words go into the recording's header and are read back by the table in read_replay, so a
// new mode needs its word in both.
const char* autoplay_name(AutoplayMode mode) {
    switch (mode) {
        case AutoplayMode::Play: return "expert";
        case AutoplayMode::Novice: return "novice";
        case AutoplayMode::Regular: return "regular";
        case AutoplayMode::Idle: return "idle";
        default: return "off";
    }
}

// Keys are paths relative to the content folder with forward slashes, so they do not depend on
// where the folder lies or on the platform's separator. A folder that cannot be opened adds no
// entries instead of throwing, and then shows up as missing files when compared with a recording
// that has them.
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

// Depends only on the run's seed and the battle's number, so the same run seed gives the same
// series of battles. The unsigned arithmetic may wrap, which is well defined.
uint64_t battle_seed(uint64_t run_seed, int n) {
    if (n == 0) return run_seed;
    // splitmix64's step: neighbouring battles of one run get unrelated seeds.
    uint64_t z = run_seed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(n);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A recording comes from outside the game (hand-edited, cut, of another build): whatever it
// holds is refused with a reason, never read as what it is not.
ReplaySetup read_replay(const InputScript& recording, const std::filesystem::path& file, const json& content) {
    const ContentNode h(recording.header(), file, "/replay");
    h.object();
    if (!h.has("game") || !h["game"].is_string() || h["game"].text() != kGame)
        throw ReplayRefused("it is not a recording of a Last Wall battle");
    // Before its shape is looked at: another version may write its header otherwise.
    const std::string version = h.text_or("version", "");
    if (version != recording_version())
        throw ReplayRefused("it was recorded by version " + (version.empty() ? std::string("(none)") : version) +
                            " of the game and this is " + recording_version() + ", which may play it differently");
    // A misspelt key is refused, never passed over.
    h.object({"game", "version", "seed", "world", "level", "intro", "autoplay", "screen", "clock", "tick", "stored", "content"});
    // Tested apart from the read below so that a missing seed is reported as a refusal with its
    // own reason.
    if (!h.has("seed")) throw ReplayRefused("it holds no seed, so its battle cannot be drawn again");
    ReplaySetup r;
    r.seed = h["seed"].whole_number(0, UINT64_MAX);
    r.world = h.integer("world", 0, kWorldCount - 1);
    r.level = h.integer("level", 0, kLastLevel);
    const ContentNode screen = h["screen"];
    // Width, then height, within the same limits as --size.
    screen.array(2, 2);
    r.width = screen.item(0).integer(320, 7680);
    r.height = screen.item(1).integer(200, 4320);
    // The upper limit lies far below the largest int64_t, so the cast cannot change the value.
    r.clock = static_cast<int64_t>(h["clock"].whole_number(0, uint64_t{1} << 50));
    r.tick = h["tick"].whole_number(0, uint64_t{1} << 40);
    r.intro = h.boolean_or("intro", true);
    if (h.has("autoplay"))
        r.autoplay = h["autoplay"].word<AutoplayMode>({{"off", AutoplayMode::Off},
                                                       {"expert", AutoplayMode::Play},
                                                       {"novice", AutoplayMode::Novice},
                                                       {"regular", AutoplayMode::Regular},
                                                       {"idle", AutoplayMode::Idle}});
    // Each entry is a pair of type and value, the value kept as text. The key must be known to
    // this game with the same type: one recorded as "int" is refused if the game keeps it as a
    // float.
    const ContentNode stored = h["stored"];
    stored.object();
    for (const auto& [key, v] : stored.value().items()) {
        const ContentNode entry = stored[key];
        entry.array(2, 2);
        const SaveType type = entry.item(0).word<SaveType>({{"int", SaveType::Int}, {"float", SaveType::Float}});
        std::string value = entry.item(1).text();
        if (const SaveKey* row = row_of(key); !row || row->type != type)
            throw ReplayRefused("its stored value \"" + key + "\" is not one this game keeps");
        r.stored.push_back({key, type, std::move(value)});
    }
    if (std::string why = content_differences(h["content"], content); !why.empty()) throw ReplayRefused(why);

    // The end is written as the battle closes: a recording whose game stopped has none.
    const ContentNode end(recording.end(), file, "/end");
    // Without an end block, outcome and ticks stay empty. An end block may also hold a null
    // outcome, which close_recording writes when no result was seen.
    if (!end.value().is_null()) {
        end.object({"outcome", "heroes", "ticks"});
        if (auto outcome = end.get("outcome"); outcome && !outcome->value().is_null()) r.outcome = outcome->text();
        if (end.has("ticks")) r.ticks = end["ticks"].whole_number(0, uint64_t{1} << 40);
    }
    return r;
}

// The stored values go first and the world and level after them, so the header's world and level
// are the ones that stand.
void apply_replay(const ReplaySetup& r) {
    for (const ReplaySetup::Stored& s : r.stored) save::restore(s.key, s.type, s.value);
    // What the run chose for itself goes too: the recording is the battle's whole truth.
    Data::setMap(r.world);
    Data::setCurLevel(r.level);
}

// --- recording ---------------------------------------------------------------------------------

void BattleRecorder::battle_begins() {
    // Has to come first: the end block is built from the outcome and heroes of the previous
    // battle, which are reset below.
    close_recording();
    // The counter goes up whether or not anything is recorded, so recording does not alter the
    // seeds of a run. The first battle gets number 0 and with it the run's own seed.
    seed_ = battle_seed(config_.run_seed, battles_++);
    Random::game().seed(seed_);
    // Only marks the battle. The header is written at the next before_tick, so it holds the world,
    // level, clock and stored values as they are then.
    pending_ = config_.file || config_.folder;
    start_tick_ = Time::frame_count();
    outcome_.reset();
    heroes_ = json();
}

// read_replay refuses header keys it does not know, so a key added here must be added to its list
// as well.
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
    // The single file wins when both are configured. pending_ was set only because one of them is,
    // so next_folder_file can rely on the folder.
    path_ = config_.file ? *config_.file : next_folder_file();
    // A failure costs only the recording: the battle goes on, and as pending_ is already cleared,
    // opening is not tried again for it.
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

// An open recording ends at the first tick that finds another scene; that tick's events are not
// written.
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
    // Ticks are counted from the battle's start: if it began at frame 500, the events of frame 507
    // are recorded at 7.
    last_tick_ = static_cast<long long>(Time::frame_count() - start_tick_);
    recorder_.record(last_tick_, events);
}

// Keeps the first outcome it sees and ignores later calls. The heroes are copied at that same
// moment, at most max_hero of them and no more than the bar holds.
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
    // Ticks are numbered from 0, so a last tick of 99 makes 100.
    end["ticks"] = last_tick_ + 1;
    recorder_.close(end);
}

// before_tick runs ahead of its tick, so an outcome produced by the run's last tick has not been
// noted yet and is picked up here.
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
        // Other files in the folder are not collected, so the clearing below does not touch them.
        if (name.rfind("battle-", 0) == 0 && it->path().extension() == ".json") old.push_back(it->path());
    }
    // The names begin with the date and time, so their order is their age.
    std::sort(old.begin(), old.end());
    // Leaves room for the new file: with 12 old recordings the oldest three go, and the nine left
    // plus the new one make kKept. Adding to i, not subtracting from the size, avoids an unsigned
    // wrap when there are fewer.
    for (size_t i = 0; i + kKept <= old.size(); ++i) std::filesystem::remove(old[i], ec);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The level is counted from 1 in the name and the world from 0 as stored: world 2, level 5
    // ends in "-world2-level6".
    const std::string base = std::string("battle-") + stamp + "-world" + std::to_string(Data::getMap()) + "-level" +
                             std::to_string(Data::getCurLevel() + 1);
    std::filesystem::path p = dir / (base + ".json");
    // Two battles of one level within the same second would share a name; the later one gets "-2",
    // then "-3", instead of replacing the earlier.
    for (int n = 2; std::filesystem::exists(p, ec); ++n) p = dir / (base + "-" + std::to_string(n) + ".json");
    return p;
}

}  // namespace lw
