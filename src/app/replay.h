#pragma once
// Replays: every battle of a run can be written as a recording (platform/frame/script.h) holding
// all that decides how it plays (its seed, world and level, the stored values it reads, the
// screen, the content it was played with and the game's version, the built-in player if any),
// then every tap, drag and key at its tick. Played back (--replay), it ends on the same outcome
// line tick for tick, or is refused before it starts when this game could not play it the same.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bot/Autoplay.h"
#include "platform/core/input.h"
#include "platform/frame/script.h"
#include "foundation/SaveKeys.h"

namespace lw {

// The version a recording names, the commit it was built from included: a recording made by
// another build is refused, since any change to the code may play it otherwise.
std::string recording_version();

// The content files that decide how a battle plays (levels, catalogs, templates, animations,
// settings), each with a hash of its bytes, by path under the content folder. Sprites, fonts and
// sounds only change what is drawn and heard.
nlohmann::json content_fingerprint(const std::filesystem::path& assets);

// The seed of the n-th battle (from 0) of a run seeded with run_seed. The first is the run's seed
// itself, so a battle that opens a run plays as it always did with that seed.
uint64_t battle_seed(uint64_t run_seed, int n);

// What a replay sets up before its battle opens, as its recording holds it.
struct ReplaySetup {
    uint64_t seed = 1;
    int width = 1280, height = 720;
    bool intro = true;
    AutoplayMode autoplay = AutoplayMode::Off;
    int64_t clock = 0;
    uint64_t tick = 0;
    int world = 0, level = 0;
    struct Stored {
        std::string key;
        SaveType type;
        std::string value;
    };
    std::vector<Stored> stored;
    // From the recording's end, when its game got that far: how the battle ended (nothing when
    // it had not) and how many ticks were recorded.
    std::optional<std::string> outcome;
    std::optional<uint64_t> ticks;
};

// A recording this game cannot play the same; what() says why ("it was recorded by version ...").
struct ReplayRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a recording (file, already parsed as recording) through the content reader. Throws
// ContentError naming the file and the JSON pointer when it is broken, ReplayRefused when it is
// whole but made by another version, with other content, without its seed or with a stored value
// this game does not keep.
ReplaySetup read_replay(const InputScript& recording, const std::filesystem::path& file, const nlohmann::json& content);
// Writes the replay's stored values, world and level to the open save.
void apply_replay(const ReplaySetup& replay);

const char* autoplay_name(AutoplayMode mode);

// The run's recorder: re-seeds each battle and, when recording, writes it to a file.
class BattleRecorder {
public:
    struct Config {
        uint64_t run_seed = 1;
        std::optional<std::filesystem::path> file;    // every battle of the run into this file
        std::optional<std::filesystem::path> folder;  // each battle into a file of its own, the last kKept kept
        nlohmann::json content;                       // the fingerprint, when recording
        AutoplayMode autoplay = AutoplayMode::Off;
        bool presetHeroes = false;
    };
    static constexpr int kKept = 10;

    void configure(Config config) { config_ = std::move(config); }
    // As a battle scene begins to be built.
    void battle_begins();
    // Before every tick, with the tick's events.
    void before_tick(const InputEvents& events);
    // At the end of the run.
    void finish();
    // The file the last battle went to (empty before any).
    const std::filesystem::path& last_file() const { return path_; }

private:
    void open_recording();
    void close_recording();
    void note_outcome();
    std::filesystem::path next_folder_file();

    Config config_;
    int battles_ = 0;
    uint64_t seed_ = 1;
    bool pending_ = false;  // a battle was built; its recording starts with its first tick
    InputRecorder recorder_;
    std::filesystem::path path_;
    uint64_t start_tick_ = 0;
    long long last_tick_ = -1;
    std::optional<std::string> outcome_;
    nlohmann::json heroes_;
};

}  // namespace lw
