// Replays and keys through the real game binary: a battle played by an input script (taps, a drag
// of the axe, keys, pause and speed) is recorded with --record and played back with --replay to
// the same outcome line and the same final scene; a recording this game could no longer play the
// same is refused before it starts; a battle is won by key events alone.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/settings.h"
#include "support/game_binary.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;
using test::read_text;

constexpr const char* kBattle = "--scene Game --world 0 --level 2 --seed 11 --until end";

// Four heroes chosen by taps, an archer and a knight placed by taps, the knight taken off again by
// dragging the axe onto it, a pause by its button and a resume by Space, double speed by F, then
// archers on the middle lanes by keys. Cell (lane 2, column 0) is at canvas point (488, 300) at
// 1280x720, the cell below it 70 lower.
const char* kScriptedBattle = R"([
  {"after": 3.6, "tap": "**/choseHero_0"}, {"after": 0.1, "tap": "**/choseHero_1"},
  {"after": 0.1, "tap": "**/choseHero_2"}, {"after": 0.1, "tap": "**/choseHero_3"},
  {"after": 0.2, "tap": "**/bt_Done"},
  {"after": 2.0, "tap": "**/bt_hero_0"}, {"after": 0.1, "tap_at": [488, 300]},
  {"after": 0.2, "tap": "**/bt_hero_1"}, {"after": 0.1, "tap_at": [488, 370]},
  {"after": 1.0, "drag": "**/btCaiRiu", "to_at": [488, 372]},
  {"after": 0.5, "tap": "**/btPause"}, {"after": 0.6, "key": "Space"},
  {"after": 0.3, "key": "F"},
  {"after": 2.0, "key": "1"}, {"key": "Down"}, {"key": "Down"}, {"key": "Return"},
  {"after": 3.2, "key": "1"}, {"key": "Up"}, {"key": "Up"}, {"key": "Up"}, {"key": "Return"},
  {"after": 3.2, "key": "1"}, {"key": "Right"}, {"key": "Return"},
  {"after": 3.2, "key": "1"}, {"key": "Down"}, {"key": "Return"}
])";

class ReplayAppTest : public test::GameBinaryTest {
protected:
    ReplayAppTest() : GameBinaryTest("replay") {}

    fs::path recording() const { return dir / "battle.json"; }

    // Records the scripted battle; returns its outcome line and final scene.
    std::string record(const std::string& extra = "") {
        EXPECT_EQ(run_game(std::string(kBattle) + " --print-tree --record '" + recording().string() + "' " +
                               script(kScriptedBattle) + " " + extra,
                           120),
                  0)
            << read_text(dir / "err.txt");
        return out;
    }
    int replay(const fs::path& file, const std::string& extra = "") {
        return run_game("--print-tree --replay '" + file.string() + "' " + extra, 120);
    }
    std::string err() const { return read_text(dir / "err.txt"); }
};

TEST_F(ReplayAppTest, AScriptedBattleReplaysToTheSameOutcomeAndScene) {
    const std::string recorded = record();
    ASSERT_THAT(recorded, HasSubstr("\"result\":"));
    const json file = json::parse(read_text(recording()));
    const json& h = file["replay"];
    EXPECT_EQ(h["seed"], 11);
    EXPECT_EQ(h["world"], 0);
    EXPECT_EQ(h["level"], 2);
    EXPECT_EQ(h["screen"], json::array({1280, 720}));
    EXPECT_TRUE(h["content"].contains("levels/world0.json"));
    EXPECT_TRUE(h["stored"].contains("map"));
    EXPECT_GT(file["steps"].size(), 40u);
    EXPECT_EQ(file["end"]["heroes"], json::array({0, 1, 2, 3}));

    ASSERT_EQ(replay(recording()), 0) << err();
    EXPECT_EQ(out, recorded);
    EXPECT_THAT(err(), HasSubstr("The replay ended as its recording did"));
}

// The recording's seed decides the battle, not the one given to the replay.
TEST_F(ReplayAppTest, AReplayPlaysWithTheRecordedSeedWhateverItIsGiven) {
    const std::string recorded = record();
    ASSERT_EQ(replay(recording(), "--seed 99 --size 800x600"), 0) << err();
    EXPECT_EQ(out, recorded);
}

TEST_F(ReplayAppTest, ARecordingItCannotPlayTheSameIsRefusedBeforeItStarts) {
    record();
    const json original = json::parse(read_text(recording()));
    struct Case {
        const char* name;
        void (*edit)(json&);
        const char* says;
    };
    const Case cases[] = {
        {"another version", [](json& j) { j["replay"]["version"] = "0.0.1"; }, "recorded by version 0.0.1"},
        {"no seed", [](json& j) { j["replay"].erase("seed"); }, "holds no seed"},
        {"a changed level file", [](json& j) { j["replay"]["content"]["levels/world0.json"] = "0000000000000000"; },
         "levels/world0.json has changed"},
        {"a file it did not have", [](json& j) { j["replay"]["content"].erase("catalogs/heroes.json"); }, "catalogs/heroes.json is new"},
        {"not a game's recording", [](json& j) { j["replay"]["game"] = "Other"; }, "not a recording"},
        {"a stored value this game does not keep", [](json& j) { j["replay"]["stored"]["gold_rush"] = {"int", "1"}; },
         "its stored value \"gold_rush\" is not one this game keeps"},
        {"a stored value of the other type", [](json& j) { j["replay"]["stored"]["map"][0] = "float"; },
         "its stored value \"map\" is not one this game keeps"},
        {"a version missing", [](json& j) { j["replay"].erase("version"); }, "recorded by version (none)"},
        // Edited by hand into other types, it is refused as well, never read as what it is not,
        // in the content reader's words: the file, the place in it and the fault.
        {"a game named by a number", [](json& j) { j["replay"]["game"] = 5; }, "not a recording"},
        {"a version that is a number", [](json& j) { j["replay"]["version"] = 3; },
         "edited.json: /replay/version: is 3, expected a string"},
        {"an intro that is a word", [](json& j) { j["replay"]["intro"] = "yes"; },
         "edited.json: /replay/intro: is \"yes\", expected true or false"},
        {"a player that is a number", [](json& j) { j["replay"]["autoplay"] = 1; }, "edited.json: /replay/autoplay: is 1, expected a string"},
        {"a player of no name", [](json& j) { j["replay"]["autoplay"] = "wizard"; },
         "edited.json: /replay/autoplay: is \"wizard\", expected one of: off, expert, novice, regular, idle"},
        {"a seed that is a word", [](json& j) { j["replay"]["seed"] = "11"; }, "edited.json: /replay/seed: is \"11\", expected a whole number"},
        {"a negative clock", [](json& j) { j["replay"]["clock"] = -4; }, "edited.json: /replay/clock: is -4, expected 0 to "},
        {"a misspelt key", [](json& j) { j["replay"]["seeds"] = 11; }, "edited.json: /replay/seeds: "},
        {"a stored value without its type", [](json& j) { j["replay"]["stored"]["map"] = "0"; },
         "edited.json: /replay/stored/map: is \"0\", expected an array"},
        {"an outcome that is a number", [](json& j) { j["end"]["outcome"] = 7; }, "edited.json: /end/outcome: is 7, expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json edited = original;
        c.edit(edited);
        const fs::path file = dir / "edited.json";
        std::ofstream(file, std::ios::trunc) << edited.dump();
        EXPECT_EQ(replay(file), 3);
        EXPECT_THAT(err(), HasSubstr("cannot be played: "));
        EXPECT_THAT(err(), HasSubstr(c.says));
        EXPECT_THAT(out, Not(HasSubstr("\"result\""))) << "no battle is played";
    }
}

// The level file itself changed in the content folder the replay is given.
TEST_F(ReplayAppTest, AReplayWithAChangedLevelFileIsRefused) {
    record();
    const fs::path assets = dir / "assets";
    fs::copy(LASTWALL_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    json level = json::parse(read_text(assets / "levels" / "world0.json"));
    std::ofstream(assets / "levels" / "world0.json", std::ios::trunc) << level.dump(1) << "\n";
    EXPECT_EQ(replay(recording(), "--assets '" + assets.string() + "'"), 3);
    EXPECT_THAT(err(), HasSubstr("its content differs from this game's: levels/world0.json has changed"));
}

// A game that stopped in the middle of a battle leaves a recording that plays as far as it goes.
TEST_F(ReplayAppTest, ACutRecordingPlaysAsFarAsItGoes) {
    record();
    std::string text = read_text(recording());
    const size_t steps = text.find("\"steps\"");
    const size_t cut = text.find('\n', steps + (text.size() - steps) / 2);
    ASSERT_NE(cut, std::string::npos);
    std::ofstream(recording(), std::ios::trunc) << text.substr(0, cut + 1) << "{\"tick\": 12";
    EXPECT_EQ(replay(recording()), 0) << err();
    EXPECT_THAT(err(), HasSubstr("The recording stops at tick"));
    EXPECT_THAT(out, HasSubstr("BattleKeys")) << "the battle was opened and played";
}

// A battle in a window is recorded into the save folder's replays/, the last ten kept.
TEST_F(ReplayAppTest, AWindowBattleIsRecordedInTheSaveFolderAndTheOldestGo) {
    const fs::path replays = dir / "save" / "replays";
    fs::create_directories(replays);
    for (int day = 10; day < 21; ++day)
        std::ofstream(replays / ("battle-200001" + std::to_string(day) + "-120000-world0-level1.json")) << "{}";
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 30 '" + std::string(LASTWALL_BINARY) +
                            "' --save-dir '" + (dir / "save").string() + "' --scene Game --world 0 --level 2 --frames 30 > /dev/null 2> '" +
                            (dir / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "this SDL opens no window without a display";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(replays)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), "battle-20000112-120000-world0-level1.json") << "the two oldest are gone";
    const fs::path newest = replays / names.back();
    const json file = json::parse(read_text(newest));
    EXPECT_EQ(file["end"]["ticks"], 30);
    EXPECT_EQ(replay(newest), 0) << err();
    EXPECT_THAT(err(), HasSubstr("plays its 30 ticks"));
}

// The whole battle by key events: the choice of heroes, every placement, the waves to the victory.
TEST_F(ReplayAppTest, ABattleIsWonByKeysAlone) {
    json steps = json::array();
    auto key = [&steps](const char* k, double after = 0) { steps.push_back({{"key", k}, {"after", after}}); };
    // The first-sight card of each kind the level holds (a fresh save has met none), each taken
    // away by Enter; then the selection: the first card, the one to its right, then down to GO.
    const json level = json::parse(read_text(fs::path(LASTWALL_SOURCE_ASSETS) / "levels" / "world0.json"))["level"][2];
    std::set<std::string> kinds(level["monster"].begin(), level["monster"].end());
    ASSERT_FALSE(kinds.empty());
    for (size_t k = 0; k < kinds.size(); ++k) key("Return", k == 0 ? 3.6 : 0.1);
    key("Return", 0.2);
    key("Right");
    key("Return");
    key("Down");
    key("Down");
    key("Return");
    int lane = 2, column = 0;
    constexpr int kLanes[] = {2, 3, 1, 4, 0, 5};
    for (int k = 0; k < 40; ++k) {
        const int to_lane = kLanes[k % 6], to_column = k / 6;
        double after = k == 0 ? 5.0 : 3.2;
        auto move = [&](const char* name) {
            key(name, after);
            after = 0;
        };
        for (; column < to_column; ++column) move("Right");
        for (; lane < to_lane; ++lane) move("Down");
        for (; lane > to_lane; --lane) move("Up");
        move(k % 3 ? "1" : "2");
        key("Return");
    }
    ASSERT_EQ(run_game("--scene Game --world 0 --level 2 --seed 3 --until end " + script(steps.dump()), 120), 0) << err();
    EXPECT_THAT(out, HasSubstr("\"result\":\"victory\""));
}

// F is the speed button only once it is unlocked: while locked it does nothing and spends nothing.
TEST_F(ReplayAppTest, TheSpeedKeyNeverSpendsRubiesWhileLocked) {
    Settings::open(dir / "save");
    Settings::set_int("is_speed", 1000);  // the free battles with double speed are used up
    Settings::set_int("ruby", 50);
    Settings::close();
    const char* steps = R"([{"after": 9, "key": "F"}, {"after": 1, "key": "F"}])";
    ASSERT_EQ(run_game("--scene Game --world 0 --level 2 --seed 3 --autoplay idle --until end " + script(steps), 120), 0) << err();
    const json outcome = json::parse(out);
    EXPECT_FLOAT_EQ(outcome["game_seconds"].get<float>() * 100, outcome["ticks"].get<float>()) << "time ran at single speed";
    ASSERT_EQ(run_game("--dump-settings", 30), 0);
    EXPECT_THAT(out, HasSubstr("ruby\tint\t50\n"));
}

}  // namespace
}  // namespace lw
