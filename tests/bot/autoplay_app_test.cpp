// Whole battles through the real game binary, played by its built-in player to their end.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "support/game_binary.h"

namespace lw {
namespace {

class AutoplayAppTest : public test::GameBinaryTest {
protected:
    AutoplayAppTest() : GameBinaryTest("autoplay") {}
    // A battle that never ends would run for ever; the frame limit and the time limit end it.
    int run(const std::string& args) { return run_game("--seed 7 " + args, 240); }
    // The battle's report: the last line of the output.
    std::smatch report(const std::string& pattern) {
        std::smatch m;
        const size_t last = out.rfind('{');
        line = last == std::string::npos ? out : out.substr(last);
        std::regex_search(line, m, std::regex(pattern));
        return m;
    }
    // A stored integer as --dump-settings prints it; empty when the key is not stored.
    std::string setting(const std::string& key) {
        run("--dump-settings");
        const std::string all = "\n" + out, head = "\n" + key + "\tint\t";
        size_t at = all.find(head);
        if (at == std::string::npos) return "";
        at += head.size();
        return all.substr(at, all.find('\n', at) - at);
    }

    std::string line;
};

// A level of world 0 as its content file defines it.
nlohmann::json level0(int level) {
    std::ifstream in(std::filesystem::path(LASTWALL_SOURCE_ASSETS) / "levels" / "world0.json");
    return nlohmann::json::parse(in)["level"][static_cast<size_t>(level)];
}

constexpr const char* kReport =
    R"re(^\{"world":(\d+),"level":(\d+),"result":"(victory|defeat)","stars":(\d),"waves":(\d+),"monsters_killed":(\d+),)re"
    R"re("heroes_placed":(\d+),"game_seconds":[0-9.]+,"ticks":(\d+)\}\n$)re";

TEST_F(AutoplayAppTest, TheBuiltInPlayerWinsTheFirstLevelAndIsPaid) {
    const nlohmann::json level = level0(0);
    int monsters = 0;
    for (const auto& w : level["wave"]) monsters += w["monsterNumber"].get<int>();
    ASSERT_EQ(run("--scene Game --world 0 --level 0 --autoplay --until end --frames 40000 --print-tree"), 0);
    // It stops once the victory popup is done: its last star is out.
    const size_t star = out.find(" star_2");
    ASSERT_NE(star, std::string::npos) << out;
    EXPECT_EQ(out.substr(star, out.find('\n', star) - star), " star_2") << "the third star is shown, not inactive";
    const std::smatch m = report(kReport);
    ASSERT_FALSE(m.empty()) << out;
    EXPECT_EQ(m[1], "0");
    EXPECT_EQ(m[2], "0");
    EXPECT_EQ(m[3], "victory");
    EXPECT_EQ(m[4], "3");
    EXPECT_EQ(std::stoul(m[5]), level["wave"].size()) << "every wave of the level";
    EXPECT_GE(std::stoi(m[6]), monsters) << "every monster died, split children counted besides";
    EXPECT_NE(m[7], "0");
    EXPECT_LT(std::stoi(m[8]), 40000) << "the run stopped at its end, not at the frame limit";

    EXPECT_EQ(setting("lv_0"), "1") << "the next level is open";
    EXPECT_EQ(setting("lv_0_0"), "5");
    EXPECT_EQ(setting("ruby"), std::to_string(3 * level["winGold"].get<int>())) << "three stars' reward";
}

TEST_F(AutoplayAppTest, AnIdleBattleIsLostAndASecondLossStoresTheStreak) {
    const std::string args = "--scene Game --world 0 --level 5 --autoplay idle --until end --frames 40000";
    ASSERT_EQ(run(args), 0);
    std::smatch m = report(kReport);
    ASSERT_FALSE(m.empty()) << out;
    EXPECT_EQ(m[3], "defeat");
    EXPECT_EQ(m[4], "0");
    EXPECT_EQ(m[7], "0") << "the idle player places nobody";
    EXPECT_EQ(setting("m_lose"), "1");

    ASSERT_EQ(run(args), 0);
    m = report(kReport);
    ASSERT_FALSE(m.empty()) << out;
    EXPECT_EQ(m[3], "defeat");
    std::ifstream log(dir / "err.txt");
    std::stringstream text;
    text << log.rdbuf();
    const int first_wave = level0(5)["wave"][0]["monsterNumber"].get<int>();
    EXPECT_NE(text.str().find("Enemy: " + std::to_string(first_wave + 2)), std::string::npos)
        << "the first wave brings 2 more after a defeat";
    EXPECT_EQ(setting("m_lose"), "3") << "a defeat after a defeat";
}

// The sweep reads the regular's waits for gold from its own line, and the outcome from the last.
TEST_F(AutoplayAppTest, TheRegularSaysHowOftenItWaitedForGoldBeforeTheOutcome) {
    ASSERT_EQ(run("--scene Game --world 1 --level 30 --autoplay regular --until end --frames 100000"), 0);
    ASSERT_FALSE(report(kReport).empty()) << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"re(\n?\{"autoplay":"regular","waits_for_gold":(\d+)\}\n\{"world")re")))
        << out;
    ASSERT_EQ(run("--scene Game --world 1 --level 30 --autoplay expert --until end --frames 100000"), 0);
    EXPECT_EQ(out.find("waits_for_gold"), std::string::npos) << "only the regular has the rule";
}

// Sweeps of many battles play silently; what they measure must be the battle a player with sound
// gets. The novice plays, so its seeded choices are covered too.
TEST_F(AutoplayAppTest, ABattleWithoutSoundsEndsExactlyAsOneWithThem) {
    const std::string args = "--scene Game --world 1 --level 20 --autoplay novice --until end --frames 60000";
    ASSERT_EQ(run(args), 0);
    ASSERT_FALSE(report(kReport).empty()) << out;
    const std::string with_sounds = line;
    std::filesystem::remove_all(dir / "save");  // a loss would bring more monsters next time
    ASSERT_EQ(run("--no-sounds " + args), 0);
    ASSERT_FALSE(report(kReport).empty()) << out;
    EXPECT_EQ(line, with_sounds);
}

}  // namespace
}  // namespace lw
