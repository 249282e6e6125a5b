// Authored JSON files: what a loader gets back, and the error a designer reads when the file is
// missing or broken.
#include "platform/content/content_json.h"

#include <gtest/gtest.h>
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

}  // namespace
}  // namespace lw
