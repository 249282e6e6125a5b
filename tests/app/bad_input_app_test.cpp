// Broken content, settings and input scripts given to the real game binary, as a modder or a
// player with a hand-edited file would: the game names file, JSON pointer and fault and stops with
// its code instead of aborting.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/game_binary.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::HasSubstr;

using test::read_text;

// The first number in the document, depth first, as a JSON pointer.
std::optional<json::json_pointer> first_number(const json& j, const json::json_pointer& at = json::json_pointer()) {
    if (j.is_number()) return at;
    if (j.is_object())
        for (const auto& [key, value] : j.items())
            if (auto found = first_number(value, at / key)) return found;
    if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i)
            if (auto found = first_number(j[i], at / i)) return found;
    return std::nullopt;
}

class BadInputAppTest : public test::GameBinaryTest {
protected:
    BadInputAppTest() : GameBinaryTest("bad-input") {}

    void SetUp() override {
        GameBinaryTest::SetUp();
        assets = dir / "assets";
        fs::copy(LASTWALL_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    }

    // Writes the JSON `original` into file with `text` in place of the value at `pointer`, which
    // need not exist yet: the library cannot write a number it could not hold, so it goes in by hand.
    static void put_raw(const fs::path& file, const std::string& original, const json::json_pointer& pointer,
                        const std::string& text) {
        json j = json::parse(original);
        j[pointer] = "@@RAW@@";
        std::string dumped = j.dump(1);
        dumped.replace(dumped.find("\"@@RAW@@\""), 9, text);
        std::ofstream(file, std::ios::trunc) << dumped;
    }

    int run(const std::string& args) { return run_game("--frames 2 --assets '" + assets.string() + "' " + args, 60); }
    std::string err() { return read_text(dir / "err.txt"); }
    std::string log() { return read_text(dir / "save" / "lastwall.log"); }

    fs::path assets;
};

TEST_F(BadInputAppTest, ANumberTooLargeForADoubleInAnyContentFileNamesFileAndPointerAndExitsOne) {
    // One file of each reader that runs before the game starts.
    struct Case {
        const char* file;
        const char* huge;
    };
    const Case cases[] = {
        {"levels/world0.json", "1e999"},
        {"templates/heroes/hero_archer.json", "-1E+400"},
        {"animations/hero_archer.json", "1e999"},
        {"sounds/clips/effect/click.json", "-1e999"},
        {"settings.json", "1e400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = assets / c.file;
        const std::string original = read_text(file);
        const auto number = first_number(json::parse(original));
        const json::json_pointer at = number ? *number : json::json_pointer("/huge");
        put_raw(file, original, at, c.huge);
        EXPECT_EQ(run(""), 1) << err();
        EXPECT_THAT(err(), HasSubstr(file.string() + ": " + at.to_string() + ": number " + c.huge));
        EXPECT_THAT(log(), HasSubstr(file.string() + ": " + at.to_string())) << "the reason is in the log too";
        std::ofstream(file, std::ios::trunc) << original;
    }
}

TEST_F(BadInputAppTest, ABrokenSoundRecipeStopsEveryStartAlsoASilentOne) {
    // Sounds are rendered only when played, yet every recipe is read and checked before the first
    // frame: the fault must not wait for the run that would play the clip.
    const fs::path file = assets / "sounds" / "clips" / "bg" / "music_battle.json";
    json recipe = json::parse(read_text(file));
    recipe["tempo"] = 3000;
    std::ofstream(file, std::ios::trunc) << recipe.dump(1);
    for (const char* flags : {"", "--no-sounds"}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(run(flags), 1) << err();
        EXPECT_THAT(err(), HasSubstr(file.string() + ": /tempo: is 3000, expected 30 to 300"));
    }
}

// A name no file system can take is a content fault like any missing sprite, never an uncaught
// error of the file system (which aborted the game).
TEST_F(BadInputAppTest, ASpriteNameTooLongForAFileNameIsAContentFaultWithFileAndPointer) {
    const fs::path file = assets / "catalogs" / "heroes.json";
    json catalog = json::parse(read_text(file));
    ASSERT_TRUE(catalog.is_object() || catalog.is_array());
    json& first = catalog.is_array() ? catalog[0] : catalog.begin().value()[0];
    first["icon"] = std::string(300, 'a');
    std::ofstream(file, std::ios::trunc) << catalog.dump(1);
    EXPECT_EQ(run(""), 1) << err();
    EXPECT_THAT(err(), HasSubstr(file.string() + ": /"));
    EXPECT_THAT(err(), HasSubstr("/icon: is a sprite name of 300 characters"));
}

// A font is read like every other file: a named pipe in its place would block the start for ever.
TEST_F(BadInputAppTest, AFontThatIsANamedPipeIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo((assets / "font.ttf").c_str(), 0644), 0);
    std::ofstream(assets / "fonts.json", std::ios::trunc) << R"({"regular": "font.ttf"})";
    // Fonts are found when something is drawn: a picture of the first frames.
    EXPECT_EQ(run("--screenshot '" + (dir / "frame.png").string() + "'"), 1) << err();
    EXPECT_THAT(err(), HasSubstr((assets / "fonts.json").string() + ": /regular: names the font file " +
                                 (assets / "font.ttf").string() + ", which is a named pipe (FIFO), not a regular file"));
}

TEST_F(BadInputAppTest, AnAnimationTheGameNamesIsRequiredAtStartUp) {
    fs::remove(assets / "animations" / "axe.json");
    EXPECT_EQ(run(""), 1) << err();
    EXPECT_THAT(err(), HasSubstr((assets / "animations" / "axe.json").string() + ": is missing: the game plays it"));
}

TEST_F(BadInputAppTest, AScriptThatCannotBeReadStopsWithTheScriptsCode) {
    struct Case {
        const char* steps;
        const char* where;
    };
    const Case cases[] = {
        {R"([{"tap_at": [640, 1e999]}])", ": /0/tap_at/1: number 1e999"},
        {R"([{"key": "B", "after": 1e300}])", ": /0/after: is 1e+300, expected 0 to 100000"},
        {R"([{"tap": "a"},)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(run(script(c.steps)), 3);
        EXPECT_THAT(err(), HasSubstr(c.where));
    }
}

}  // namespace
}  // namespace lw
