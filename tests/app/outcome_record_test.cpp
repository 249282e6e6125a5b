// The determinism record: levels across every world, played to their end by the built-in players
// with fixed seeds, must end exactly as recorded in outcome_record.txt (result, stars, waves,
// kills, heroes placed, game seconds and ticks, as at the tick the battle was won or lost). Any
// change to the simulation, the content or the built-in player that moves one of them shows here.
//
// A change that alters the game on purpose re-records the file in the same commit, and its commit
// message says why the outcomes moved:
//     bash tools/rerecord_outcomes.sh        (builds the release preset, rewrites the file)
// which runs these cases one after another with LASTWALL_RERECORD=1, so each rewrites its own line.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_binary.h"

namespace lw {
namespace {

struct RecordedLevel {
    int world, level;
    unsigned seed;
    const char* player;  // --autoplay's player
};

// Four levels of each world, beginning, middle and end, that the expert wins; and one of each
// world that the idle player, who places no hero, loses, so that a change to the way a battle is
// lost shows here too. Each ends within a few seconds even under the sanitizers.
constexpr RecordedLevel kLevels[] = {
    {0, 0, 3, "expert"},   {0, 10, 5, "expert"},  {0, 30, 7, "expert"},  {0, 54, 11, "expert"},
    {1, 0, 3, "expert"},   {1, 10, 13, "expert"}, {1, 30, 17, "expert"}, {1, 54, 3, "expert"},
    {2, 0, 19, "expert"},  {2, 10, 3, "expert"},  {2, 30, 23, "expert"}, {2, 54, 29, "expert"},
    {3, 0, 31, "expert"},  {3, 10, 37, "expert"}, {3, 30, 3, "expert"},  {3, 54, 41, "expert"},
    {4, 0, 43, "expert"},  {4, 10, 47, "expert"}, {4, 30, 3, "expert"},  {4, 54, 53, "expert"},
    {0, 0, 3, "idle"},     {1, 20, 5, "idle"},    {2, 40, 7, "idle"},    {3, 10, 11, "idle"},
    {4, 54, 13, "idle"},
};

// What ctest and a failure show of a case.
void PrintTo(const RecordedLevel& l, std::ostream* os) {
    *os << "world " << l.world << " level " << l.level << " seed " << l.seed << " " << l.player;
}

std::filesystem::path record_file() {
    return std::filesystem::path(LASTWALL_SOURCE_ASSETS).parent_path() / "tests" / "app" / "outcome_record.txt";
}

std::string key_of(const RecordedLevel& l) {
    return std::to_string(l.world) + " " + std::to_string(l.level) + " " + std::to_string(l.seed) + " " + l.player + " ";
}

std::vector<std::string> read_lines() {
    std::vector<std::string> lines;
    std::ifstream in(record_file());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The recorded outcome of a level; empty when it has none.
std::string recorded(const RecordedLevel& l) {
    const std::string key = key_of(l);
    for (const std::string& line : read_lines())
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    return "";
}

void rerecord(const RecordedLevel& l, const std::string& outcome) {
    const std::string key = key_of(l);
    std::vector<std::string> lines = read_lines();
    bool replaced = false;
    for (std::string& line : lines)
        if (line.rfind(key, 0) == 0) {
            line = key + outcome;
            replaced = true;
        }
    if (!replaced) lines.push_back(key + outcome);
    std::ofstream out(record_file());
    for (const std::string& line : lines) out << line << '\n';
}

class OutcomeRecordTest : public test::GameBinaryTest, public ::testing::WithParamInterface<RecordedLevel> {
protected:
    OutcomeRecordTest() : GameBinaryTest("record") {}
};

TEST_P(OutcomeRecordTest, TheLevelEndsAsRecorded) {
    const RecordedLevel& l = GetParam();
    const int code = run_game("--scene Game --world " + std::to_string(l.world) + " --level " + std::to_string(l.level) +
                                  " --autoplay " + l.player + " --until end --seed " + std::to_string(l.seed) + " --frames 100000",
                              240);
    ASSERT_EQ(code, 0) << out;
    const size_t at = out.rfind('{');
    ASSERT_NE(at, std::string::npos) << "no outcome printed: " << out;
    std::string outcome = out.substr(at);
    while (!outcome.empty() && (outcome.back() == '\n' || outcome.back() == '\r')) outcome.pop_back();

    if (const char* again = std::getenv("LASTWALL_RERECORD"); again && std::string(again) == "1") {
        rerecord(l, outcome);
        return;
    }
    const std::string expected = recorded(l);
    ASSERT_FALSE(expected.empty()) << record_file() << " has no line for \"" << key_of(l) << "\"; this run gives " << outcome;
    EXPECT_EQ(outcome, expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, OutcomeRecordTest, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<RecordedLevel>& info) {
                             std::string player = info.param.player;
                             player[0] = static_cast<char>(player[0] - 'a' + 'A');
                             return player + "World" + std::to_string(info.param.world) + "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace lw
