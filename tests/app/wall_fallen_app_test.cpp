// A battle read at a glance, played through the real game binary: a wall left undefended falls,
// and the banner names its lane while that lane's start flashes red; the wave's monsters still
// to fell are counted beside the wave bar.
#include <gmock/gmock.h>

#include <string>

#include "support/game_binary.h"

namespace lw {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class WallFallenAppTest : public test::GameBinaryTest {
protected:
    WallFallenAppTest() : GameBinaryTest("wall-fallen") {}
    // The scene's line for that object, "" when it has none.
    std::string line_of(const std::string& name) const {
        const size_t at = out.find("  " + name);
        return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
    }
};

// With the seed 3 the idle player's battle loses the wall of lane 3 (the third from the top) a
// little before tick 4600; the banner is still up then, and gone 2.5 s later.
TEST_F(WallFallenAppTest, TheBannerNamesTheLaneWhileItsStartFlashes) {
    const std::string battle = "--scene Game --world 0 --level 2 --seed 3 --autoplay idle --print-tree ";
    ASSERT_EQ(run_game(battle + "--frames 4600", 60), 0);
    EXPECT_THAT(line_of("img_wall_fallen"), Not(HasSubstr("inactive")));
    EXPECT_THAT(out, HasSubstr("text=\"The wall of lane 3 has fallen\""));
    EXPECT_THAT(line_of("flash_2"), Not(HasSubstr("inactive")));
    EXPECT_THAT(line_of("flash_1"), HasSubstr("inactive"));
    EXPECT_THAT(line_of("txt_monster_left"), HasSubstr("text=\"5 left\""));

    ASSERT_EQ(run_game(battle + "--frames 4900", 60), 0);
    EXPECT_THAT(line_of("img_wall_fallen"), HasSubstr("inactive"));
    EXPECT_THAT(line_of("flash_2"), HasSubstr("inactive"));
}

}  // namespace
}  // namespace lw
