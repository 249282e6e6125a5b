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

// The defeat popup says what happened: the felled, the heroes, the walls and the wave reached.
TEST_F(WallFallenAppTest, TheDefeatPopupShowsTheBattlesFigures) {
    ASSERT_EQ(run_game("--scene Game --world 0 --level 2 --seed 3 --autoplay idle --until end --print-tree", 60), 0);
    const std::string outcome = out.substr(out.rfind('{'));
    auto field = [&](const std::string& name) {
        const size_t at = outcome.find("\"" + name + "\":") + name.size() + 3;
        return outcome.substr(at, outcome.find_first_of(",}", at) - at);
    };
    ASSERT_THAT(outcome, HasSubstr("\"result\":\"defeat\""));
    const size_t plaque = out.find("popup_defeat");
    ASSERT_NE(plaque, std::string::npos);
    const std::string shown = out.substr(out.find("txt_figures", plaque), 240);
    EXPECT_THAT(shown, HasSubstr("Monsters felled " + field("monsters_killed") + " "));
    EXPECT_THAT(shown, HasSubstr("Heroes placed " + field("heroes_placed") + " "));
    EXPECT_THAT(shown, HasSubstr("Reached wave " + field("waves") + " of "));
    EXPECT_THAT(shown, Not(HasSubstr("Walls standing 6 of 6")));
}

}  // namespace
}  // namespace lw
