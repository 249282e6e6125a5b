// World and level on the command line: only what the campaign holds is played; anything else is
// refused before a save is touched, with a message and exit code 2.
#include <fstream>
#include <sstream>
#include <string>

#include "support/game_binary.h"

namespace lw {
namespace {

class CliRangeTest : public test::GameBinaryTest {
protected:
    CliRangeTest() : GameBinaryTest("cli-range") {}
    std::string err() {
        std::ifstream in(dir / "err.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(CliRangeTest, AWorldOrLevelOutsideTheCampaignIsRefusedWithExitTwo) {
    struct Case {
        const char* args;
        const char* says;
    };
    for (const Case& c : {Case{"--world 9", "--world needs a whole number from 0 to 4, not \"9\""},
                          Case{"--world 5", "from 0 to 4"},
                          Case{"--level 2147483647", "--level needs a whole number from 0 to 54, not \"2147483647\""},
                          Case{"--level 55", "from 0 to 54"},
                          Case{"--level 99999999999999999999", "from 0 to 54"},
                          Case{"--world -1", "from 0 to 4"}}) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run_game(std::string("--scene Game --frames 5 ") + c.args, 30), 2);
        EXPECT_NE(err().find(c.says), std::string::npos) << err();
        EXPECT_FALSE(std::filesystem::exists(dir / "save" / "settings.sqlite")) << "no save was touched";
    }
    // The edges themselves are played.
    EXPECT_EQ(run_game("--scene Game --world 4 --level 54 --frames 5", 30), 0) << err();
}

}  // namespace
}  // namespace lw
