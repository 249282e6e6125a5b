#pragma once
// Tests that run the real game binary headless, as a player or a script would start it, each on a
// save folder of its own that the test removes again.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace lw::test {

// The whole of a file as text; empty when it cannot be read.
inline std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GameBinaryTest : public ::testing::Test {
protected:
    // kind names the test's folders in the temporary directory.
    explicit GameBinaryTest(std::string kind) : kind_(std::move(kind)) {}

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("lastwall-" + kind_ + "-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the game headless on this test's save; returns its exit code, its output in `out`. A
    // game that fails to end would run for ever: after limit_seconds the run fails instead.
    int run_game(const std::string& args, int limit_seconds) {
        const auto out_file = dir / "out.txt";
        const std::string cmd = "timeout " + std::to_string(limit_seconds) + " '" + std::string(LASTWALL_BINARY) +
                                "' --headless --save-dir '" + (dir / "save").string() + "' " + args + " > '" +
                                out_file.string() + "' 2> '" + (dir / "err.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        out = read_text(out_file);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The arguments that play the input steps of json.
    std::string script(const std::string& json) {
        const auto file = dir / "script.json";
        std::ofstream(file) << json;
        return "--script '" + file.string() + "'";
    }

    std::filesystem::path dir;
    std::string out;

private:
    std::string kind_;
};

}  // namespace lw::test
