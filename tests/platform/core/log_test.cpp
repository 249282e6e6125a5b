/*
 * Checks the process-wide Log through its two outputs, a callback sink and a file. The fixture
 * silences Log and installs a sink that copies each line into a vector; the file tests write
 * through Log, close the file, then read it back and compare. Because Log is static, whatever one
 * test leaves set would carry into the next, so teardown undoes the sink, the file and the quiet
 * flag.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace lw {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::set_quiet(true);
        // The sink captures this fixture and copies the text, since a string_view need not outlive
        // the call. It has to be removed before the fixture is destroyed, or later logging would
        // write into a dead vector.
        Log::set_sink([this](LogLevel level, std::string_view text) { lines.emplace_back(level, std::string(text)); });
    }
    void TearDown() override {
        Log::set_sink(nullptr);
        Log::close_file();
        Log::set_quiet(false);
    }
    std::vector<std::pair<LogLevel, std::string>> lines;
};

TEST_F(LogTest, SinkReceivesLevelAndText) {
    Log::info("Enemy: 12");
    Log::warning("The player skipped the video - DO NOT REWARD!");
    Log::error("Video failed to show");
    const std::vector<std::pair<LogLevel, std::string>> want = {
        {LogLevel::Info, "Enemy: 12"},
        {LogLevel::Warning, "The player skipped the video - DO NOT REWARD!"},
        {LogLevel::Error, "Video failed to show"},
    };
    EXPECT_EQ(lines, want);
}

TEST_F(LogTest, RemovedSinkHearsNothing) {
    Log::set_sink(nullptr);
    Log::info("WAVE 0 : 150");
    EXPECT_TRUE(lines.empty());
}

TEST_F(LogTest, FileGetsPrefixedLinesAndKeepsEarlierRuns) {
    // The process id in the name keeps test processes that run side by side out of each other's
    // file.
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("lastwall-log-" + std::to_string(getpid()) + ".txt");
    // Opening appends, so a leftover file would put extra lines ahead of the expected text.
    std::filesystem::remove(file);
    Log::open_file(file);
    Log::info("first run");
    Log::close_file();
    Log::open_file(file);
    Log::warning("second run");
    Log::error("1 - 0.5");
    Log::close_file();
    Log::info("after close");

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[info] first run\n[warning] second run\n[error] 1 - 0.5\n");
    std::filesystem::remove(file);
}

TEST_F(LogTest, LinesBeforeTheFileOpensReachItFirstAndOnce) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("lastwall-log-held-" + std::to_string(getpid()) + ".txt");
    std::filesystem::remove(file);
    Log::info("not held: nobody asked yet");
    Log::hold_until_file_opens();
    Log::warning("settings store moved aside");
    // The failure itself logs a warning, and that warning is held as well: it comes second in the
    // expected text, between the held line and the one logged after the open.
    Log::open_file("/nonexistent-folder/lastwall/log.txt");  // a failed open keeps holding
    Log::open_file(file);
    Log::error("after the open");
    Log::close_file();
    Log::open_file(file);  // a second run of the file gets nothing twice
    Log::close_file();

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "[warning] settings store moved aside\n"
              "[warning] cannot open the log file /nonexistent-folder/lastwall/log.txt (No such file or directory); logging "
              "to stderr only\n"
              "[error] after the open\n");
    std::filesystem::remove(file);
}

// Past the cap held lines are counted, not kept: the file says how many it never got.
TEST_F(LogTest, HeldLinesPastTheCapAreCountedInTheFile) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("lastwall-log-capped-" + std::to_string(getpid()) + ".txt");
    std::filesystem::remove(file);
    Log::hold_until_file_opens();
    for (int i = 0; i < 1005; ++i) Log::warning("line " + std::to_string(i));
    Log::open_file(file);
    Log::close_file();

    std::ifstream in(file);
    std::vector<std::string> got;
    for (std::string line; std::getline(in, line);) got.push_back(line);
    // A fatal check, because the lines below index up to 1000.
    ASSERT_EQ(got.size(), 1001u);
    EXPECT_EQ(got[999], "[warning] line 999");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the line is left open.
    EXPECT_EQ(got[1000].rfind("[warning] ... and 5 more lines before this log file opened", 0), 0u) << got[1000];
    std::filesystem::remove(file);
}

TEST_F(LogTest, UnopenableFileIsReportedNotFatal) {
    Log::open_file("/nonexistent-folder/lastwall/log.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LogLevel::Warning);
    EXPECT_NE(lines[0].second.find("/nonexistent-folder/lastwall/log.txt"), std::string::npos);
    Log::info("still logging");
    EXPECT_EQ(lines.back().second, "still logging");
}

}  // namespace
}  // namespace lw
