// The menus through the real game binary, driven by input scripts as a player would drive them.
#include <string>

#include "support/game_binary.h"

namespace lw {
namespace {

class MenuAppTest : public test::GameBinaryTest {
protected:
    MenuAppTest() : GameBinaryTest("menus") {}
    int run(const std::string& args) { return run_game(args, 120); }
};

TEST_F(MenuAppTest, AFreshGameOpensOnTheLoadingScreenAndReachesTheHomeMenu) {
    // One percent takes two frames, so 150 frames stop the loading screen at 75 %. The count is
    // full at 200 and the scene changes just after, which 260 frames leave room for.
    ASSERT_EQ(run("--frames 150 --print-tree"), 0);
    EXPECT_NE(out.find("scene: Loading"), std::string::npos) << out;
    EXPECT_NE(out.find("text=\"75 %\""), std::string::npos) << out;

    ASSERT_EQ(run("--frames 260 --print-tree"), 0);
    EXPECT_NE(out.find("scene: Home"), std::string::npos) << out;
    EXPECT_NE(out.find("txt_lv_adventure text=\"Level 1 / 55\""), std::string::npos) << out;
}

TEST_F(MenuAppTest, AMusicVolumeChosenInTheOptionsIsKeptForTheNextRun) {
    // Each wait counts from the step before. 2.4 s outlasts the two-second loading, 0.6 s the
    // bounce of the popup, and the steps sum to 3.2 s, inside the 3.6 s of 360 frames.
    const std::string steps = script(R"([
        {"tap": "**/showOption", "after": 2.4},
        {"drag": "**/scrollMusic", "to": [0.25, 0.5], "after": 0.6},
        {"tap": "**/btOK", "after": 0.2}
    ])");
    ASSERT_EQ(run("--frames 360 " + steps), 0) << out;
    // A second run reads the values, so they must have reached the save.
    ASSERT_EQ(run("--dump-settings"), 0);
    EXPECT_NE(out.find("voulum_music\tfloat\t0.25\n"), std::string::npos) << out;
    EXPECT_NE(out.find("voulum_sound\tfloat\t1\n"), std::string::npos) << out;
}

TEST_F(MenuAppTest, QuittingFromTheQuitPopupEndsTheRunWithCodeZero) {
    const std::string steps = script(R"([
        {"key": "Escape", "after": 2.4},
        {"tap": "**/btQuit", "after": 0.5}
    ])");
    EXPECT_EQ(run(steps), 0) << "a run without --frames ends only when the game quits";
}

}  // namespace
}  // namespace lw
