// Files of the wrong kind where the game expects its save, its log, its script or its content, as
// a mistyped command line or a broken disk would leave them: the game never waits on them, never
// aborts, touches nothing that is not its own, and says what it expected, what it found and where.
#include <gmock/gmock.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/game_binary.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using test::read_text;

class FileKindsAppTest : public test::GameBinaryTest {
protected:
    FileKindsAppTest() : GameBinaryTest("file-kinds") {}
    std::string err() { return read_text(dir / "err.txt"); }
};

TEST_F(FileKindsAppTest, EachWrongKindIsNamedWithWhatWasExpectedAndNothingIsTouched) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& save)> make;  // sets the save folder up
        std::string args;                                  // after --frames 2
        int code;
        std::vector<std::string> said;
    };
    const fs::path save = dir / "save";
    const Case cases[] = {
        {"a folder in place of the save file", [](const fs::path& s) { fs::create_directories(s / "settings.sqlite"); },
         "", 1, {"settings.sqlite is a folder, expected a regular file"}},
        {"a named pipe in place of the save file",
         [](const fs::path& s) {
             fs::create_directories(s);
             mkfifo((s / "settings.sqlite").c_str(), 0644);
         },
         "", 1, {"settings.sqlite is a named pipe (FIFO), expected a regular file"}},
        {"a symbolic link loop in place of the save's log",
         [](const fs::path& s) {
             fs::create_directories(s);
             fs::create_symlink(s / "settings.sqlite-wal", s / "settings.sqlite-wal");
         },
         "", 1, {"settings.sqlite-wal is a symbolic link that leads round in a loop"}},
        {"a regular file in place of the save folder",
         [](const fs::path& s) { std::ofstream(s) << "not a folder"; }, "", 1,
         {"the save folder " + save.string() + " is a regular file, expected a folder"}},
        {"a named pipe as the log", [](const fs::path& s) { fs::create_directories(s); }, "--log '{dir}/pipe'", 0,
         {"cannot open the log file", "it is a named pipe (FIFO), expected a regular file"}},
        {"a folder as the log", [](const fs::path& s) { fs::create_directories(s); }, "--log '{dir}'", 0,
         {"it is a folder, expected a regular file"}},
        {"a content folder that does not exist", [](const fs::path&) {}, "--assets /nonexistent", 1,
         {"--assets names /nonexistent as the game's content folder, but there is no such folder"}},
        {"an empty script path", [](const fs::path&) {}, "--script ''", 2,
         {"--script needs the path of a file of input steps (JSON), and was given an empty one"}},
        {"a device as the script", [](const fs::path&) {}, "--script /dev/zero", 3,
         {"/dev/zero: is a character device, not a regular file"}},
        {"a folder as the script", [](const fs::path&) {}, "--script /", 3, {"/: is a folder, not a regular file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(save);
        fs::remove(dir / "pipe");
        mkfifo((dir / "pipe").c_str(), 0644);
        c.make(save);
        std::string args = c.args;
        if (const size_t at = args.find("{dir}"); at != std::string::npos) args.replace(at, 5, dir.string());
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(run_game("--frames 2 " + args, 30), c.code) << err();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "it waited on the file";
        for (const std::string& words : c.said) EXPECT_THAT(err(), HasSubstr(words));
        EXPECT_THAT(err(), ::testing::Not(HasSubstr("json.exception")));
    }
    // What was of the wrong kind is still there, as it was.
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
}

// A key stored under the other type word (a tool wrote the rubies as a float) is read as the key
// table says, not as 0 for the next victory to overwrite.
TEST_F(FileKindsAppTest, RubiesStoredAsAFloatAreReadAsTheWholeNumberTheyHold) {
    const fs::path save = dir / "save";
    fs::create_directories(save);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((save / "settings.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
                           "('int','float')), value NUMERIC NOT NULL); INSERT INTO settings VALUES ('ruby', 'float', "
                           "651.0), ('lv_0', 'float', 2.5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(run_game("--dump-settings", 30), 0) << err();
    EXPECT_THAT(out, HasSubstr("ruby\tint\t651\n"));
    EXPECT_THAT(out, ::testing::Not(HasSubstr("lv_0\t")));
    EXPECT_THAT(err(), HasSubstr("\"lv_0\" held type 'float' and value 2.5"));
}

}  // namespace
}  // namespace lw
