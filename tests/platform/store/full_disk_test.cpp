// The save on a disk that fills up: a small tmpfs of its own, so the full disk is a real one and
// SQLite meets it wherever it happens to write (the log, the shared-memory index, a sync).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/settings.h"
#include "support/game_binary.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using test::read_text;

class FullDiskTest : public test::GameBinaryTest {
protected:
    FullDiskTest() : GameBinaryTest("full-disk") {}

    void SetUp() override {
        GameBinaryTest::SetUp();
        disk = dir / "save";
        fs::create_directories(disk);
        if (geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        mounted = true;
        Log::set_quiet(true);
    }
    void TearDown() override {
        Settings::close();
        Log::set_quiet(false);
        if (mounted) ::umount2(disk.c_str(), MNT_DETACH);
        GameBinaryTest::TearDown();
    }

    // Takes every free block of the disk.
    void fill() {
        const int fd = ::open((disk / "fill").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }

    fs::path disk;
    bool mounted = false;
};

TEST_F(FullDiskTest, AWriteThatFindsTheDiskFullSaysSoAndWhatWasSavedStays) {
    Settings::open(disk);
    Settings::set_int("ruby", 300);
    fill();
    std::string message;
    for (int i = 0; i < 5000 && message.empty(); ++i) {
        try {
            Settings::set_int("lv_0_" + std::to_string(i), i);
        } catch (const SettingsError& e) {
            message = e.what();
        }
    }
    EXPECT_THAT(message, HasSubstr("the disk is full"));
    Settings::close();

    fs::remove(disk / "fill");
    Settings::open(disk);
    EXPECT_EQ(Settings::get_int("ruby"), 300);
    for (const auto& entry : fs::directory_iterator(disk))
        EXPECT_FALSE(entry.path().filename().string().starts_with("settings.sqlite.corrupt-")) << entry.path();
}

// A booking (a victory's streak, stars, next level and reward) that meets the full disk leaves
// none of its values; every booking before it is whole.
TEST_F(FullDiskTest, ABookingThatFindsTheDiskFullStoresNoneOfItsValues) {
    Settings::open(disk);
    const auto booking_of = [](int i) {
        std::vector<Settings::Write> booking;
        for (int k = 0; k < 40; ++k) booking.push_back({"b_" + std::to_string(i) + "_" + std::to_string(k), k});
        return booking;
    };
    for (int i = 0; i < 3; ++i) Settings::write(booking_of(i));
    fill();
    int failed = -1;
    for (int i = 3; i < 2000 && failed < 0; ++i) {
        try {
            Settings::write(booking_of(i));
        } catch (const SettingsError& e) {
            EXPECT_THAT(e.what(), HasSubstr("the disk is full"));
            failed = i;
        }
    }
    ASSERT_GE(failed, 0) << "the disk never filled";
    Settings::close();

    fs::remove(disk / "fill");
    Settings::open(disk);
    std::map<std::string, int> per_booking;
    for (const auto& e : Settings::dump()) ++per_booking[e.key.substr(0, e.key.rfind('_'))];
    EXPECT_EQ(per_booking.count("b_" + std::to_string(failed)), 0u) << "half of the failed booking was kept";
    for (const auto& [booking, values] : per_booking) EXPECT_EQ(values, 40) << booking;
    EXPECT_EQ(per_booking.size(), static_cast<size_t>(failed));
}

TEST_F(FullDiskTest, AGameStartedOnAFullDiskStopsSayingSoOnStderrAndInTheLog) {
    ASSERT_EQ(run_game("--frames 1", 60), 0);  // a save from an earlier run
    ASSERT_TRUE(fs::exists(disk / "settings.sqlite"));
    fill();
    const fs::path log = dir / "elsewhere.log";  // the full disk cannot take the log either
    EXPECT_EQ(run_game("--frames 1 --log '" + log.string() + "'", 60), 1);
    EXPECT_THAT(read_text(dir / "err.txt"), HasSubstr("the disk is full"));
    EXPECT_THAT(read_text(log), HasSubstr("the disk is full"));

    fs::remove(disk / "fill");
    EXPECT_EQ(run_game("--frames 1", 60), 0) << read_text(dir / "err.txt");
    for (const auto& entry : fs::directory_iterator(disk))
        EXPECT_FALSE(entry.path().filename().string().starts_with("settings.sqlite.corrupt-")) << entry.path();
}

}  // namespace
}  // namespace lw
