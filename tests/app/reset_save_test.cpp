// --reset-save: the old save is moved aside whole, never deleted, and comes back by moving its
// files back; a save another copy holds is left alone.
#include "app/reset_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <set>

#include "platform/store/settings.h"
#include "support/game_binary.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

// Takes the names of the direct entries, files and folders alike, without their paths. The set
// sorts them, so a comparison doesn't hang on the order the directory gives. A missing folder
// throws.
std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// The first four tests call set_save_aside in this process on small made-up files; the last two
// run the game binary and look at what it leaves in the save folder.
class ResetSaveTest : public test::GameBinaryTest {
protected:
    ResetSaveTest() : GameBinaryTest("reset-save") {}
    // The parent folders are made first because an ofstream creates none. An existing file is
    // overwritten, and the temporary stream closes at the end of its statement, so the text can be
    // read back at once.
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // 2027-01-02 10:00:00 in local time, whatever the zone.
    static std::time_t noon() {
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0, so 127 and 0 give January 2027. With
        // tm_isdst at -1 mktime works out daylight saving itself; a fixed value could shift the
        // hour, and with it the folder names expected below.
        t.tm_year = 127, t.tm_mon = 0, t.tm_mday = 2, t.tm_hour = 10, t.tm_isdst = -1;
        return std::mktime(&t);
    }
};

TEST_F(ResetSaveTest, EverythingButTheLockAndEarlierResetsIsMovedIntact) {
    const fs::path save = dir / "save";
    write(save / "settings.sqlite", "the store");
    write(save / "settings.sqlite-wal", "its log");
    write(save / "lastwall.log", "the log");
    write(save / "settings.sqlite.corrupt-20260101-000000", "an old damaged store");
    write(save / "settings.lock", "");
    write(save / "before-reset-20260101-000000" / "settings.sqlite", "an earlier reset");

    const SaveSetAside aside = set_save_aside(save, noon());
    EXPECT_EQ(aside.folder, save / "before-reset-20270102-100000");
    // The vector compares in order, so the names must come back sorted, not as they were written
    // above.
    EXPECT_EQ(aside.names, (std::vector<std::string>{"lastwall.log", "settings.sqlite", "settings.sqlite-wal",
                                                     "settings.sqlite.corrupt-20260101-000000"}));
    // The lock file has to stay: a flock belongs to the opened file, not to its name, so with it
    // moved away another copy could lock a new settings.lock beside a running one.
    EXPECT_EQ(listing(save), (std::set<std::string>{"settings.lock", "before-reset-20260101-000000",
                                                    "before-reset-20270102-100000"}));
    EXPECT_EQ(test::read_text(aside.folder / "settings.sqlite"), "the store");
    EXPECT_EQ(test::read_text(aside.folder / "settings.sqlite-wal"), "its log");
    EXPECT_EQ(test::read_text(save / "before-reset-20260101-000000" / "settings.sqlite"), "an earlier reset");

    const std::string told = describe_set_aside(aside, save);
    EXPECT_NE(told.find("settings.sqlite"), std::string::npos) << told;
    EXPECT_NE(told.find(aside.folder.string()), std::string::npos) << told;
}

TEST_F(ResetSaveTest, AnEmptySaveMovesNothingAndMakesNoFolder) {
    const fs::path save = dir / "save";
    write(save / "settings.lock", "");
    const SaveSetAside aside = set_save_aside(save, noon());
    EXPECT_TRUE(aside.names.empty());
    // An empty folder path is how the caller learns that nothing was moved; a lock file alone
    // doesn't count as a save.
    EXPECT_TRUE(aside.folder.empty());
    EXPECT_EQ(listing(save), std::set<std::string>{"settings.lock"});
}

TEST_F(ResetSaveTest, TwoResetsInOneSecondKeepBothSaves) {
    const fs::path save = dir / "save";
    write(save / "settings.sqlite", "first");
    const SaveSetAside first = set_save_aside(save, noon());
    write(save / "settings.sqlite", "second");
    const SaveSetAside second = set_save_aside(save, noon());
    // Both calls get the same time and so the same base name. The suffix -2 keeps them apart; in a
    // shared folder the second settings.sqlite would replace the first.
    EXPECT_EQ(second.folder, save / "before-reset-20270102-100000-2");
    EXPECT_EQ(test::read_text(first.folder / "settings.sqlite"), "first");
    EXPECT_EQ(test::read_text(second.folder / "settings.sqlite"), "second");
}

TEST_F(ResetSaveTest, AMoveThatFailsPutsTheSaveBackAsItWas) {
    const fs::path save = dir / "save";
    for (const char* name : {"a.log", "b.sqlite", "c.sqlite-wal"}) write(save / name, name);
    int moves = 0;
    // Stands in for the real move. Names go in sorted order, so a.log and b.sqlite have moved when
    // c.sqlite-wal throws. Only the third call fails, so a later one that moves a file back would
    // succeed.
    const auto fail_third = [&](const fs::path& from, const fs::path& to) {
        if (++moves == 3) throw fs::filesystem_error("no room", from, to, std::make_error_code(std::errc::no_space_on_device));
        fs::rename(from, to);
    };
    try {
        set_save_aside(save, noon(), fail_third);
        FAIL() << "a failed move was reported as a reset";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("c.sqlite-wal"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("as it was"), std::string::npos) << e.what();
    }
    // Equality also shows that no before-reset folder is left behind.
    EXPECT_EQ(listing(save), (std::set<std::string>{"a.log", "b.sqlite", "c.sqlite-wal"}));
    EXPECT_EQ(test::read_text(save / "b.sqlite"), "b.sqlite");
}

// As a player would: win a level, reset, find the fresh start, then bring the old save back.
TEST_F(ResetSaveTest, APlayedSaveIsSetAsideAndComesBackByMovingItsFilesBack) {
    ASSERT_EQ(run_game("--scene Game --world 0 --level 0 --autoplay --until end", 120), 0) << test::read_text(dir / "err.txt");
    ASSERT_EQ(run_game("--dump-settings", 60), 0);
    const std::string played = out;
    // Without this, a level that was never stored would let the check after the reset pass for
    // nothing.
    ASSERT_NE(played.find("lv_0\tint\t1"), std::string::npos) << played;

    ASSERT_EQ(run_game("--reset-save --dump-settings", 60), 0) << test::read_text(dir / "err.txt");
    EXPECT_EQ(out.find("lv_0\t"), std::string::npos) << "the reset save still has the level: " << out;
    const std::string told = test::read_text(dir / "err.txt");
    EXPECT_NE(told.find("settings.sqlite"), std::string::npos) << told;
    EXPECT_NE(told.find("before-reset-"), std::string::npos) << told;
    // The log of the fresh start says so too.
    EXPECT_NE(test::read_text(dir / "save" / "lastwall.log").find("--reset-save moved"), std::string::npos);

    fs::path aside;
    for (const auto& e : fs::directory_iterator(dir / "save"))
        if (e.path().filename().string().rfind("before-reset-", 0) == 0) aside = e.path();
    ASSERT_FALSE(aside.empty());
    // A rename replaces a file of the same name, so the old store takes the place of the one the
    // fresh start made.
    for (const auto& e : fs::directory_iterator(aside))
        fs::rename(e.path(), dir / "save" / e.path().filename());
    ASSERT_EQ(run_game("--dump-settings", 60), 0);
    EXPECT_EQ(out, played);
}

TEST_F(ResetSaveTest, ASaveAnotherCopyHoldsIsRefusedAndLeftAlone) {
    // This run creates the store and the lock file; the open below has no O_CREAT and needs the
    // latter to exist.
    ASSERT_EQ(run_game("--frames 1", 60), 0);
    const std::string store = test::read_text(dir / "save" / "settings.sqlite");
    const int fd = ::open((dir / "save" / "settings.lock").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The game opens the file for itself, so this lock shuts it out although the test started it.
    // The descriptor stays open until the run has ended, as closing it gives the lock up.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(run_game("--reset-save --frames 1", 60), 1);
    ::close(fd);
    const std::string err = test::read_text(dir / "err.txt");
    EXPECT_NE(err.find("in use by another copy"), std::string::npos) << err;
    EXPECT_EQ(listing(dir / "save").count("settings.sqlite"), 1u);
    for (const auto& name : listing(dir / "save")) EXPECT_NE(name.rfind("before-reset-", 0), 0u) << name;
    EXPECT_EQ(test::read_text(dir / "save" / "settings.sqlite"), store);
}

}  // namespace
}  // namespace lw
