// Two copies of the game on one save folder, as a player double-clicking twice would start them:
// the second is turned away before it writes anything, and a killed first copy never leaves the
// folder locked.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/game_binary.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using test::read_text;

class OneSaveAppTest : public test::GameBinaryTest {
protected:
    OneSaveAppTest() : GameBinaryTest("one-save") {}

    void TearDown() override {
        if (first > 0) {
            kill(first, SIGKILL);
            waitpid(first, nullptr, 0);
        }
        GameBinaryTest::TearDown();
    }

    // Starts a copy that runs until it is killed, and waits until it holds the folder.
    void start_first() {
        const std::string save = (dir / "save").string();
        first = fork();
        ASSERT_GE(first, 0);
        if (first == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(LASTWALL_BINARY, LASTWALL_BINARY, "--headless", "--save-dir", save.c_str(), "--frames", "100000000",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!held(dir / "save" / "settings.lock")) {
            ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the first copy never locked its save";
            ASSERT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first copy ended by itself";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Its log is open once its content has loaded; the second copy must not add to it.
        while (!fs::exists(dir / "save" / "lastwall.log"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    static bool held(const fs::path& lock_file) {
        const int fd = ::open(lock_file.c_str(), O_RDONLY);
        if (fd < 0) return false;
        const bool busy = flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return busy;
    }

    // The names in the folder. The first copy keeps writing its own files while it runs.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir / "save")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    pid_t first = -1;
};

TEST_F(OneSaveAppTest, ASecondCopyIsTurnedAwayWritingNothingAndStartsOnceTheFirstIsKilled) {
    start_first();
    if (HasFatalFailure()) return;
    const auto before = listing();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run_game("--frames 2", 60), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "it must not wait for the lock";
    EXPECT_THAT(read_text(dir / "err.txt"), HasSubstr("in use by another copy of the game"));
    EXPECT_THAT(read_text(dir / "err.txt"), HasSubstr((dir / "save").string()));
    EXPECT_EQ(listing(), before) << "the turned-away copy made files in the folder";
    EXPECT_THAT(read_text(dir / "save" / "lastwall.log"), Not(HasSubstr("in use"))) << "it wrote into the log";

    // With a folder of its own it runs beside the first.
    EXPECT_EQ(run_game("--frames 2 --save-dir '" + (dir / "other").string() + "'", 60), 0);

    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    first = -1;
    EXPECT_EQ(run_game("--frames 2", 60), 0) << read_text(dir / "err.txt");
}

}  // namespace
}  // namespace lw
