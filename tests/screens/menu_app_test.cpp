// The menus through the real game binary, driven by input scripts as a player would drive them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lw {
namespace {

class MenuAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("lastwall-menus-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the game headless on this test's save; returns its exit code, its output in `out`.
    int run(const std::string& args) {
        const auto out_file = dir / "out.txt";
        // A game that fails to quit would run for ever; the timeout turns that into a failure.
        const std::string cmd = "timeout 120 '" + std::string(LASTWALL_BINARY) + "' --headless --save-dir '" + (dir / "save").string() +
                                "' " + args + " > '" + out_file.string() + "' 2> '" + (dir / "err.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        std::ifstream in(out_file);
        std::stringstream s;
        s << in.rdbuf();
        out = s.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string script(const std::string& json) {
        const auto file = dir / "script.json";
        std::ofstream(file) << json;
        return "--script '" + file.string() + "'";
    }

    std::filesystem::path dir;
    std::string out;
};

TEST_F(MenuAppTest, AFreshGameOpensOnTheLoadingScreenAndReachesTheHomeMenu) {
    ASSERT_EQ(run("--frames 150 --print-tree"), 0);
    EXPECT_NE(out.find("scene: Loading"), std::string::npos) << out;
    EXPECT_NE(out.find("text=\"75 %\""), std::string::npos) << out;

    ASSERT_EQ(run("--frames 260 --print-tree"), 0);
    EXPECT_NE(out.find("scene: Home"), std::string::npos) << out;
    EXPECT_NE(out.find("txt_lv_adventure text=\"Level 1\""), std::string::npos) << out;
}

TEST_F(MenuAppTest, AMusicVolumeChosenInTheOptionsIsKeptForTheNextRun) {
    const std::string steps = script(R"([
        {"tap": "**/showOption", "after": 2.4},
        {"drag": "**/scrollMusic", "to": [0.25, 0.5], "after": 0.6},
        {"tap": "**/btOK", "after": 0.2}
    ])");
    ASSERT_EQ(run("--frames 360 " + steps), 0) << out;
    ASSERT_EQ(run("--dump-settings"), 0);
    EXPECT_NE(out.find("voulum_music\tfloat\t0.25\n"), std::string::npos) << out;
    EXPECT_NE(out.find("voulum_sound\tfloat\t1\n"), std::string::npos) << out;
}

TEST_F(MenuAppTest, QuittingFromTheQuitPopupEndsTheRunWithCodeZero) {
    const std::string steps = script(R"([
        {"key": "Escape", "after": 2.4},
        {"key": "Escape", "after": 0.5},
        {"tap": "**/btQuit", "after": 0.5}
    ])");
    EXPECT_EQ(run(steps), 0) << "a run without --frames ends only when the game quits";
}

}  // namespace
}  // namespace lw
