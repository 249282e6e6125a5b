// The difficulty curve, checked by playing: reduced sweeps of tools/balance with every player over
// two seeds, the opening and the middle of every world with idle play, the novice and the regular,
// and the end of every world with idle play and the expert. They fail on any target those runs can
// show: an idle win, a first block the novice or the regular does not hold, a block below its floor,
// a level the expert loses, a kind that arrives with another new one or is met on a level the
// novice mostly loses, a level where the regular never has to wait for gold, a run that never ends.
// The full sweep (docs/balance/) is run by hand.
#include <filesystem>
#include <string>

#include "support/game_binary.h"

namespace lw {
namespace {

class BalanceSweepTest : public test::GameBinaryTest {
protected:
    BalanceSweepTest() : GameBinaryTest("balance") {}

    // Runs tools/balance --check with those arguments; the tool's verdict lines on failure.
    void sweep(const std::string& name, const std::string& args) {
        const std::filesystem::path tool = std::filesystem::path(LASTWALL_SOURCE_ASSETS).parent_path() / "tools" / "balance";
        const std::filesystem::path out = dir / name;
        const std::string cmd = "timeout 170 '" + tool.string() + "' --binary '" + LASTWALL_BINARY + "' --out '" +
                                out.string() + "' --check --no-plots --quiet -j2 --seeds 2 " + args + " > '" +
                                (dir / (name + ".txt")).string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(dir / (name + ".txt"));
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
    }
};

TEST_F(BalanceSweepTest, TheOpeningAndMiddleOfEveryWorldHoldForEveryPlayer) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the sanitizers a battle plays many times slower; the release build runs this sweep";
#endif
    sweep("opening", "--players idle,novice,regular --levels 0-2,24-28");
}

TEST_F(BalanceSweepTest, TheExpertWinsTheEndOfEveryWorld) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the sanitizers a battle plays many times slower; the release build runs this sweep";
#endif
    sweep("peaks", "--players idle,expert --levels 50-54");
}

}  // namespace
}  // namespace lw
