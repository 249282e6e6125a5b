// A battle played as a player plays it, drawn offscreen at every stage by a renderer with our own
// blender and by one that leaves blending to SDL: the pictures must be the same to the last bit.
#include <string>

#include "command/command_fixture.h"
#include "platform/frame/draw.h"
#include "platform/sdl/sdl_renderer.h"
#include "support/pixels.h"

namespace lw::test {
namespace {

class BattleDrawing : public CommandTest {
protected:
    // Draws the scene both ways and compares; says where they first differ.
    void expect_same_pictures(const char* stage) {
        draw_scene(*ours);
        draw_scene(*theirs);
        std::string first;
        EXPECT_EQ(differing_pixels(*ours->image(), *theirs->image(), &first), 0) << stage << ", first at " << first;
    }

    std::unique_ptr<sdl::SdlRenderer> ours = sdl::make_offscreen(assets_dir(), 1280, 720, true);
    std::unique_ptr<sdl::SdlRenderer> theirs = sdl::make_offscreen(assets_dir(), 1280, 720, false);
};

TEST_F(BattleDrawing, EveryStageOfABattleDrawsAsSdlDrawsIt) {
    ASSERT_TRUE(ours->own_blend());
    battle(0, 0);
    expect_same_pictures("the intro");
    to_selection();
    expect_same_pictures("the hero selection");
    choose({kArcher, kKnight, kStonewall});
    confirm();
    place(0, 2, 0);
    place(1, 3, 1);
    expect_same_pictures("heroes placed");
    tap("btStartGame");
    // The waves come on: walking, shooting, hits, deaths, coins, the wave bar filling.
    for (int stage = 0; stage < 8; ++stage) {
        tick(150);
        expect_same_pictures(("the battle, " + std::to_string((stage + 1) * 150) + " ticks in").c_str());
    }
}

}  // namespace
}  // namespace lw::test
