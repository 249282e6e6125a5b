// Authored JSON files: what a loader gets back, and the error a designer reads when the file is
// missing or broken.
#include "platform/content/content_json.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/content/content_error.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

class ContentJson : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lastwall-content-json-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& text) {
        fs::path file = dir / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    fs::path dir;
};

TEST_F(ContentJson, ReadsAWholeFileAsWritten) {
    // Windows line ends and a value after them: the file comes back byte for byte.
    fs::path file = write("level.json", "{\"waves\": [1,\r\n 2]}\r\n");
    EXPECT_EQ(read_content_file(file), "{\"waves\": [1,\r\n 2]}\r\n");
    EXPECT_EQ(load_content_json(file), (nlohmann::json{{"waves", {1, 2}}}));
}

TEST_F(ContentJson, AMissingOrBrokenFileNamesItselfAndTheFault) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // none: the file does not exist
        const char* fault;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "cannot be read"},
        {"cut short", "{\"waves\": [1,", "not valid JSON"},
        {"empty", "", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path file = c.text ? write("broken.json", *c.text) : dir / "absent.json";
        try {
            load_content_json(file);
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, file);
            EXPECT_EQ(e.pointer, "");
            EXPECT_NE(e.fault.find(c.fault), std::string::npos) << e.fault;
        }
    }
}

TEST_F(ContentJson, ANumberTooLargeForADoubleNamesItsPlace) {
    // The library accepts the text and refuses the value only afterwards; the designer still needs
    // to know which number it was.
    struct Case {
        const char* text;
        const char* pointer;
    };
    const Case cases[] = {
        {"1e999", ""},
        {"{\"speed\": -1e999}", "/speed"},
        {"{\"waves\": [{\"n\": 1}, {\"n\": 2, \"delay\": 1e400}]}", "/waves/1/delay"},
        {"[[0, 1], [2, 1E+999]]", "/1/1"},
        {"{\"a\": {}, \"b\": [true, null, 5e5000]}", "/b/2"},
        {"{\"a/b~c\": 1e999}", "/a~1b~0c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::path file = write("huge.json", c.text);
        try {
            load_content_json(file);
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, file);
            EXPECT_EQ(e.pointer, c.pointer);
            EXPECT_NE(e.fault.find("too large"), std::string::npos) << e.fault;
        }
    }
    // Large but finite numbers still read as numbers: range is each reader's own check.
    EXPECT_EQ(load_content_json(write("big.json", "[1e308, 18446744073709551615]")).at(0).get<double>(), 1e308);
}

TEST_F(ContentJson, ASyntaxErrorSaysLineAndColumnInOurWords) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"{\"waves\": [1,\n  2,\n  x]}", "not valid JSON at line 3, column 3: unexpected \"x\""},
        {"{\"waves\": [1,", "not valid JSON at line 1, column 14: the text ends too early"},
        {"", "not valid JSON at line 1, column 1: the text ends too early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse_content_json(c.text, "level.json");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.fault, c.fault);
            EXPECT_EQ(e.pointer, "");
        }
    }
}

// A reader that waits on a pipe hangs start-up for ever; one that reads a device grows without
// end. Only a regular file is read, and only up to the cap.
TEST_F(ContentJson, OnlyARegularFileWithinTheCapIsRead) {
    const fs::path fifo = dir / "world0.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir / "folder.json");
    struct Case {
        fs::path file;
        const char* fault;
    };
    const Case cases[] = {
        {fifo, "is a named pipe (FIFO), not a regular file"},
        {"/dev/zero", "is a character device, not a regular file"},
        {dir / "folder.json", "is a folder, not a regular file"},
        {dir / "absent.json", "cannot be read: there is no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            load_content_json(c.file);
            ADD_FAILURE() << "read";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, c.file);
            EXPECT_EQ(e.fault, c.fault);
        }
        EXPECT_EQ(file_refusal(c.file), c.fault) << "the guard alone, for files read by other means";
        EXPECT_THROW(check_readable_file(c.file), ContentError);
    }

    // The cap, at its edge: a byte more than it is refused before any is read.
    const fs::path file = write("small.json", "[1, 2, 3]");
    EXPECT_EQ(read_content_file(file, 9), "[1, 2, 3]");
    EXPECT_EQ(file_refusal(file, 9), std::nullopt);
    try {
        read_content_file(file, 8);
        ADD_FAILURE() << "read past the cap";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.fault, "is 9 bytes, more than the 8 bytes a file of the game may hold");
    }
    // The game's own cap, on a file that takes no room on the disk.
    const fs::path huge = write("huge.json", "");
    fs::resize_file(huge, kMaxReadFileBytes + 1);
    EXPECT_EQ(file_refusal(huge), "is " + std::to_string(kMaxReadFileBytes + 1) + " bytes, more than the 16 MB a file of the game may hold");
    EXPECT_THROW(load_content_json(huge), ContentError);
}

TEST_F(ContentJson, AFolderListsEveryFileOfItsKindIncludingOnesThatAreNotRegular) {
    write("b.json", "1");
    fs::create_directories(dir / "sub");
    write("sub/a.json", "1");
    write("notes.txt", "");
    ASSERT_EQ(::mkfifo((dir / "c.json").c_str(), 0600), 0);
    EXPECT_EQ(content_files_in(dir, ".json", "the folder"),
              (std::vector<fs::path>{dir / "b.json", dir / "c.json", dir / "sub/a.json"}));
    try {
        content_files_in(dir / "none", ".json", "the animation folder");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_EQ(e.fault, "the animation folder is missing");
    }
}

// Seeds and tick counts go past int: read whole, to the last bit of 64, and refused in the one
// wording when they are not whole, negative or past their bound.
TEST(ContentNodeWholeNumber, ReadsPastIntAndRefusesWhatIsNotWhole) {
    const fs::path file = "recording.json";
    struct Case {
        const char* text;
        uint64_t max;
        std::optional<uint64_t> read;
        const char* fault;
    };
    const Case cases[] = {
        {"18446744073709551615", UINT64_MAX, UINT64_MAX, ""},
        {"0", 100, 0, ""},
        {"1125899906842624", uint64_t{1} << 50, uint64_t{1} << 50, ""},
        {"1125899906842625", uint64_t{1} << 50, std::nullopt, "is 1125899906842625, expected 0 to 1125899906842624"},
        {"-1", UINT64_MAX, std::nullopt, "is -1, expected 0 or more"},
        {"2.5", UINT64_MAX, std::nullopt, "is 2.5, expected a whole number of 0 or more"},
        {"\"7\"", 100, std::nullopt, "is \"7\", expected a whole number from 0 to 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const nlohmann::json doc = nlohmann::json::parse(std::string("{\"seed\": ") + c.text + "}");
        const ContentNode seed = ContentNode(doc, file)["seed"];
        if (c.read) {
            EXPECT_EQ(seed.whole_number(0, c.max), *c.read);
            continue;
        }
        try {
            seed.whole_number(0, c.max);
            ADD_FAILURE() << "read";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.pointer, "/seed");
            EXPECT_EQ(e.fault, c.fault);
        }
    }
}

}  // namespace
}  // namespace lw
