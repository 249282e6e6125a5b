// Every kind of authored file reports the same fault in the same words: a copy of the shipped
// assets is broken one place at a time, the file's own loader reads it as the game does at
// start-up, and the error names the file, the JSON pointer and the fault in the one wording of
// the content reader.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/replay.h"
#include "audio/GM_Sound.h"
#include "content/Content.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "platform/content/content_error.h"
#include "platform/content/content_json.h"
#include "platform/frame/script.h"
#include "platform/sdl/sdl_font_files.h"
#include "screens/AppSettings.h"
#include "support/engine_fixture.h"

namespace lw::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Decides both how broken() damages a file and which words expect_wording() demands. A new kind
// needs a case in fault_name() and expect_wording(); in broken() it falls to the default, which
// writes the site's value.
enum class Fault { WrongType, OutOfRange, MissingKey, UnknownWord, TooLarge };

const char* fault_name(Fault f) {
    switch (f) {
        case Fault::WrongType: return "a value of the wrong type";
        case Fault::OutOfRange: return "a number out of range";
        case Fault::MissingKey: return "a missing key";
        case Fault::UnknownWord: return "an unknown word";
        case Fault::TooLarge: return "a number too large for a double";
    }
    return "";
}

// Where a fault is made in a file, and (for a wrong type, a range or a word) the value put there.
struct Site {
    // The pointer serves twice: it is where the file is damaged and what the loader's error must
    // report. The value stays null for a missing key and for a number too large, where broken()
    // does not read it.
    Fault fault;
    std::string pointer;
    json value = nullptr;
};

struct FileKind {
    const char* name;
    std::string file;  // in the copy of the assets folder
    // A plain function pointer with one signature for all loaders. Those that read a whole folder
    // use the assets root and ignore the file; those that read one file do the opposite, and only
    // a recording needs both.
    void (*load)(const fs::path& assets, const fs::path& file);
    std::vector<Site> sites;  // a kind without numbers or words has no site for those faults
};

// Reads the whole tree, not just the file under test. The other files have to be whole, or the
// error would name one of them instead.
void load_content(const fs::path& assets, const fs::path&) { Content::load(assets); }
void load_animations(const fs::path& assets, const fs::path&) { Animations::load_dir(assets / "animations"); }
// Called once for the shipped file and again for each site, so the audio system is shut down and
// started anew before it reads the recipes.
void load_recipes(const fs::path& assets, const fs::path&) {
    Audio::shutdown();
    Audio::init(true);
    Audio::load_recipes(assets / "sounds" / "clips");
}
void load_sound_lists(const fs::path&, const fs::path& file) { GM_Sound::load_clip_lists(file); }
void load_app_settings(const fs::path&, const fs::path& file) { AppSettings::load(file); }
void load_fonts(const fs::path& assets, const fs::path&) { sdl::locate_fonts(assets); }
void load_script(const fs::path&, const fs::path& file) { InputScript::load(file); }
// As --replay reads one: the steps, then the header and the end.
void load_recording(const fs::path& assets, const fs::path& file) {
    // The fingerprint is taken again from the copy at each read, while the recording carries the
    // one taken in SetUp. The content files therefore have to be back in their shipped state by
    // the time this kind runs.
    read_replay(InputScript::load(file), file, content_fingerprint(assets));
}

const std::vector<FileKind>& kinds() {
    using F = Fault;
    // A pointer has to exist in the shipped file: writing through one that does not would add a
    // new key instead of spoiling an old one. Out-of-range values keep the right type and break
    // only the limit, such as 601 for a cooldown of 0 to 600, or type_shoot 3 where 0 to 2 are
    // allowed.
    static const std::vector<FileKind> k = {
        {"a world's levels", "levels/world0.json", load_content,
         {{F::WrongType, "/level/0/startGold", "oops"},
          {F::OutOfRange, "/level/0/wave/0/monsterNumber", 0},
          {F::MissingKey, "/level/0/winGold"},
          {F::TooLarge, "/level/0/wave/0/delayTimeSpawn"}}},
        {"the hero catalog", "catalogs/heroes.json", load_content,
         {{F::WrongType, "/hero/0/price", "oops"},
          {F::OutOfRange, "/hero/0/cooldown", 601},
          {F::MissingKey, "/hero/0/ruby"},
          {F::TooLarge, "/hero/0/cooldown"}}},
        {"the ruby packs", "catalogs/ruby_packs.json", load_content,
         {{F::WrongType, "/items/0/ruby", true},
          {F::OutOfRange, "/items/0/id_hero", 99},
          {F::MissingKey, "/items/0/ruby"},
          {F::TooLarge, "/items/0/ruby"}}},
        {"a hero template", "templates/heroes/hero_archer.json", load_content,
         {{F::WrongType, "/attackRange", "oops"},
          {F::OutOfRange, "/type_shoot", 3},
          {F::MissingKey, "/maxHealth"},
          {F::UnknownWord, "/type", "oops"},
          {F::TooLarge, "/attackSpeed"}}},
        {"a projectile template", "templates/projectiles/arrow.json", load_content,
         {{F::WrongType, "/size", "oops"},
          {F::OutOfRange, "/speed", 1000},
          {F::MissingKey, "/speed"},
          {F::UnknownWord, "/type", "oops"},
          {F::TooLarge, "/speed"}}},
        {"an effect template", "templates/effects/eff_hit.json", load_content,
         {{F::WrongType, "/animation", 5},
          {F::OutOfRange, "/size/0", 99},
          {F::MissingKey, "/type"},
          {F::UnknownWord, "/type", "oops"},
          {F::TooLarge, "/size/1"}}},
        {"an animation", "animations/axe.json", load_animations,
         {{F::WrongType, "/states/idle/loop", "oops"},
          {F::OutOfRange, "/states/idle/length", 601},
          {F::MissingKey, "/default"},
          {F::TooLarge, "/states/idle/length"}}},
        {"a sound recipe", "sounds/clips/attack/atk_bow.json", load_recipes,
         {{F::WrongType, "/voices/0/duration", "oops"},
          {F::OutOfRange, "/volume", 5},
          {F::MissingKey, "/voices/0/duration"},
          {F::UnknownWord, "/voices/0/wave", "oops"},
          {F::TooLarge, "/voices/0/duration"}}},
        {"a music recipe", "sounds/clips/bg/music_menu.json", load_recipes,
         {{F::WrongType, "/tempo", "oops"},
          {F::OutOfRange, "/tempo", 3000},
          {F::MissingKey, "/tempo"},
          {F::UnknownWord, "/instruments/lead/wave", "oops"},
          {F::TooLarge, "/volume"}}},
        {"the sound catalog", "sounds/manager.json", load_sound_lists,
         {{F::WrongType, "/player", "oops"}, {F::MissingKey, "/bg"}, {F::TooLarge, "/player/0"}}},
        {"the app settings", "settings.json", load_app_settings,
         {{F::WrongType, "/store_url", 5}, {F::MissingKey, "/ad_game_id"}, {F::TooLarge, "/store_url"}}},
        {"the font setting", "fonts.json", load_fonts, {{F::WrongType, "/regular", 5}, {F::TooLarge, "/bold"}}},
        {"an input script", "script.json", load_script,
         {{F::WrongType, "/0/after", "oops"},
          {F::OutOfRange, "/0/after", -1},
          {F::MissingKey, "/1/to"},
          {F::TooLarge, "/0/tap_at/1"}}},
        {"a battle's recording", "recording.json", load_recording,
         {{F::WrongType, "/replay/intro", "oops"},
          {F::OutOfRange, "/replay/screen/0", 100},
          {F::MissingKey, "/replay/world"},
          {F::UnknownWord, "/replay/autoplay", "oops"},
          {F::TooLarge, "/replay/clock"}}},
    };
    return k;
}

// The fault's words, the same whatever the file: what was found, then what is allowed.
void expect_wording(const Site& site, const std::string& fault) {
    switch (site.fault) {
        case Fault::WrongType:
            // rfind with position 0 matches only at the start of the text. dump() writes the value
            // as JSON, so a string keeps its quotes: is "oops", expected ...
            EXPECT_EQ(fault.rfind("is " + site.value.dump() + ", expected ", 0), 0u) << fault;
            break;
        case Fault::OutOfRange: {
            // The three forms a limit may take, such as "expected 0 to 600", "expected 1 or more"
            // or one ending in "or less". The whole text has to match, so no extra words can
            // follow; the next check but one ties it to the value that was written.
            static const std::regex range(R"(is -?[0-9.e+]+, expected -?[0-9.e+]+ (to -?[0-9.e+]+|or more|or less))");
            EXPECT_TRUE(std::regex_match(fault, range)) << fault;
            EXPECT_EQ(fault.rfind("is " + site.value.dump() + ",", 0), 0u) << fault;
            break;
        }
        case Fault::MissingKey: EXPECT_EQ(fault.rfind("is missing", 0), 0u) << fault; break;
        // The word is fixed in this check, so each UnknownWord site has to use "oops" as its
        // value.
        case Fault::UnknownWord: EXPECT_EQ(fault.rfind("is \"oops\", expected one of: ", 0), 0u) << fault; break;
        case Fault::TooLarge: EXPECT_EQ(fault, "number 1e999 is too large for a double"); break;
    }
    // The JSON library starts its own messages with this text; finding it would mean that one was
    // passed on unchanged.
    EXPECT_EQ(fault.find("json.exception"), std::string::npos) << "the library's own words: " << fault;
}

class AuthoredFaults : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The files are damaged in a copy under the test's save folder, so the shipped assets stay
        // as they are. The base SetUp has to run first, since save_dir comes from it.
        assets = save_dir / "assets";
        fs::copy(assets_dir(), assets, fs::copy_options::recursive);
        // Written here for the script sites: the first step needs "after" and "tap_at", the second
        // a "drag" with its "to".
        std::ofstream(assets / "script.json")
            << R"([{"after": 1, "tap_at": [10, 20]}, {"drag": "a", "to": [0.5, 0.5]}, {"key": "Escape"}])";
        // Has to come before the first Content::load, which checks the templates against the
        // loaded animations.
        Animations::load_dir(assets / "animations");
        // A recording of this build with these assets, as the game writes one.
        const json recording = {
            {"replay",
             {{"game", "Last Wall"}, {"version", recording_version()}, {"seed", 11}, {"world", 0}, {"level", 2},
              {"intro", true}, {"autoplay", "off"}, {"screen", {1280, 720}}, {"clock", 0}, {"tick", 0},
              {"stored", {{"map", {"int", "0"}}}}, {"content", content_fingerprint(assets)}}},
            {"steps", {{{"tick", 3}, {"down", {100, 200}}}, {{"tick", 4}, {"up", {100, 200}}}}},
            {"end", {{"outcome", nullptr}, {"heroes", nullptr}, {"ticks", 5}}}};
        std::ofstream(assets / "recording.json") << recording.dump();
    }

    // The file's text with the fault made at the site.
    static std::string broken(const std::string& text, const Site& site) {
        json j = json::parse(text);
        const json::json_pointer at(site.pointer);
        switch (site.fault) {
            // For "/level/0/winGold" the parent is "/level/0" and the key taken out of it is
            // "winGold".
            case Fault::MissingKey: j[at.parent_pointer()].erase(at.back()); break;
            // No double holds 1e999, so the JSON value cannot carry it. A marker string goes in
            // and is exchanged in the finished text; its 8 characters are the six of @huge@ and
            // two quotes, which leaves a bare number.
            case Fault::TooLarge: j[at] = "@huge@"; break;
            default: j[at] = site.value; break;
        }
        std::string out = j.dump(1);
        if (site.fault == Fault::TooLarge) out.replace(out.find("\"@huge@\""), 8, "1e999");
        return out;
    }

    fs::path assets;
};

TEST_F(AuthoredFaults, EveryFileKindNamesTheSameFaultInTheSameWords) {
    for (const FileKind& kind : kinds()) {
        const fs::path file = assets / kind.file;
        // Each site is made from this text, so a file never has more than one fault, and the same
        // text puts the file right at the end.
        const std::string shipped = read_content_file(file);
        // If the undamaged file failed to load, the errors below could come from it and not from
        // the site.
        ASSERT_NO_THROW(kind.load(assets, file)) << kind.name << ": the shipped file loads";
        for (const Site& site : kind.sites) {
            SCOPED_TRACE(std::string(kind.name) + ", " + fault_name(site.fault) + " at " + site.pointer);
            // The stream is a temporary that closes at the end of the statement, so the whole text
            // is on disk before the loader opens it.
            std::ofstream(file, std::ios::trunc) << broken(shipped, site);
            try {
                kind.load(assets, file);
                ADD_FAILURE() << "loaded";
            } catch (const ContentError& e) {
                EXPECT_EQ(e.file, file);
                EXPECT_EQ(e.pointer, site.pointer);
                expect_wording(site, e.fault);
            }
        }
        // Later kinds load the same tree, so a damaged file left here would turn up in their
        // results.
        std::ofstream(file, std::ios::trunc) << shipped;
    }
}

}  // namespace
}  // namespace lw::test
