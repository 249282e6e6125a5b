// A windowed run on a machine with no display: SDL falls back to a driver that draws nowhere, and
// the log says so instead of passing it off as a window.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/game_binary.h"

namespace lw {
namespace {

class NoDisplayTest : public test::GameBinaryTest {
protected:
    NoDisplayTest() : GameBinaryTest("no-display") {}
};

TEST_F(NoDisplayTest, AWindowWithoutADisplayIsLoggedAsDrawingNowhere) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 30 '" +
                            std::string(LASTWALL_BINARY) + "' --save-dir '" + (dir / "save").string() +
                            "' --frames 20 > /dev/null 2> '" + (dir / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream in(dir / "save" / "lastwall.log");
    std::stringstream log;
    log << in.rdbuf();
    if (WEXITSTATUS(status) != 0) {
        // This SDL refuses to run without a display at all: then it says so and fails.
        EXPECT_NE(log.str().find("[error]"), std::string::npos) << log.str();
        return;
    }
    EXPECT_NE(log.str().find("video driver, so nothing is shown"), std::string::npos) << log.str();
}

}  // namespace
}  // namespace lw
