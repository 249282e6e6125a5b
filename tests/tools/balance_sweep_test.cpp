// The difficulty curve, checked by playing: a reduced sweep of tools/balance over the start, the
// middle and the end of every world, with idle play and the expert over two seeds. It fails on any
// target those runs can show (an idle win, a level the expert loses, a kind that arrives with
// another new one); the full sweep with every player (docs/balance/) is run by hand.
#include <filesystem>
#include <string>

#include "support/game_binary.h"

namespace lw {
namespace {

class BalanceSweepTest : public test::GameBinaryTest {
protected:
    BalanceSweepTest() : GameBinaryTest("balance") {}
};

TEST_F(BalanceSweepTest, TheStartMiddleAndEndOfEveryWorldHoldTheCurve) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the sanitizers a battle plays many times slower; the release build runs this sweep";
#endif
    const std::filesystem::path tool = std::filesystem::path(LASTWALL_SOURCE_ASSETS).parent_path() / "tools" / "balance";
    const std::string cmd = "timeout 170 '" + tool.string() + "' --binary '" + LASTWALL_BINARY + "' --out '" + dir.string() +
                            "' --check --no-plots --quiet -j2 --seeds 2 --players idle,expert --levels 0-3,25-28,50-54 > '" +
                            (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
}

}  // namespace
}  // namespace lw
