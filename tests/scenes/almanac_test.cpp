// The almanac played through as a player meets it: its pages read the real templates and catalog
// (a value changed in a scratch copy of the content shows on the page), a monster not met is a
// silhouette until a battle has spawned its kind, and its back button, Escape and the popup over
// the hero selection return where they came from.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/game_content.h"
#include "battle/UnitFigures.h"
#include "content/Content.h"
#include "foundation/Data.h"
#include "foundation/MonsterCollection.h"
#include "foundation/SceneNames.h"
#include "platform/frame/draw.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui.h"
#include "scenes/Scenes.h"
#include "screens/Almanac.h"
#include "support/game_binary.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

json read_json(const fs::path& f) { return json::parse(test::read_text(f)); }

// Each test calls open itself, because the content directory and the starting scene differ from
// test to test. The ASSERT checks in the helpers return only from the helper, so after a failed
// tap the test body still runs on.
class AlmanacTest : public test::EngineTest {
protected:
    // Everything is loaded before the scene opens, since the pages take their values from the
    // loaded content. Animations and game content come from the assets argument, which is how a
    // scratch copy takes the place of the shipped directory.
    void open(const fs::path& assets = test::assets_dir(), const char* scene = scene_names::kAlmanac) {
        test::load_sound_lists();
        Animations::load_dir(assets / "animations");
        load_game_content(assets);
        register_game_scenes({});
        Engine::open_scene_now(scene);
        tick(2);
    }
    // Works as a finger does: it finds the object, takes the centre of its rectangle on the screen
    // and sends the press and the release in separate frames. One more frame runs afterwards, so
    // callers can look at the result at once.
    void tap(const std::string& path) {
        Object* o = Engine::find(path);
        ASSERT_NE(o, nullptr) << path;
        Rect r;
        ASSERT_TRUE(screen_rect_of(*o, Canvas::screen(), r)) << path;
        InputEvents down, up;
        down.pointer.push_back({InputEvents::PointerEvent::Down, r.centre()});
        up.pointer.push_back({InputEvents::PointerEvent::Up, r.centre()});
        Runner::step(down);
        Runner::step(up);
        tick();
    }
    // Sends only the key going down, then runs one more frame for the scene to react.
    void key(const char* name) {
        InputEvents e;
        e.keys_down.push_back(name);
        Runner::step(e);
        tick();
    }
    // A missing object and an object without a Text both give "(none)", which differs from the
    // empty string of a text that is there but blank. An expectation of "" therefore also proves
    // that the object exists.
    static std::string text(const char* path) {
        Object* o = Engine::find(path);
        const Text* t = o ? o->get<Text>() : nullptr;
        return t ? t->text : "(none)";
    }
    // The four texts are joined by line breaks, so one substring can tie neighbours together: a
    // name, a break and a role match only when both stand on the page in that order.
    static std::string page() { return text("**/txt_name") + "\n" + text("**/txt_role") + "\n" + text("**/txt_figures") + "\n" + text("**/txt_specials"); }
};

// Every page against the files themselves: the template's numbers and the catalog's prices.
TEST_F(AlmanacTest, EveryPageShowsTheNumbersOfItsTemplateAndCatalog) {
    const fs::path assets = test::assets_dir();
    const json catalog = read_json(assets / "catalogs" / "heroes.json");
    open();
    // The position in the catalog is also the number in the card's name, so entry 3 is opened by
    // tapping hero_3. The catalog names the template file through its "hero" key.
    for (size_t i = 0; i < catalog["hero"].size(); ++i) {
        const json& h = catalog["hero"][i];
        SCOPED_TRACE(h["name_hero"].get<std::string>());
        const json t = read_json(assets / "templates" / "heroes" / (h["hero"].get<std::string>() + ".json"));
        tap("**/hero_" + std::to_string(i));
        const std::string shown = page();
        EXPECT_THAT(shown, HasSubstr(h["name_hero"].get<std::string>() + "\n" + h["role"].get<std::string>()));
        // The closing line break ends the number. Without it an expected "Health 12" would also be
        // found in "Health 120".
        EXPECT_THAT(shown, HasSubstr("Health " + std::to_string(t["maxHealth"].get<int>()) + "\n"));
        EXPECT_THAT(shown, HasSubstr("Gold price " + std::to_string(h["price"].get<int>())));
        EXPECT_THAT(shown, HasSubstr("Cool-down " + figure_text(h["cooldown"].get<float>()) + " s"));
        // A ruby price of 0 stands for a hero that needs no purchase, and its page says so in
        // place of a price.
        EXPECT_THAT(shown, HasSubstr(h["ruby"].get<int>() > 0 ? "Ruby price " + std::to_string(h["ruby"].get<int>()) : "Owned from the start"));
        // Templates of this mode show a blocking line, and the attack figures below are skipped
        // for them. Those keys are read with [] on a const json, which requires them to be
        // present, while optional keys go through value() with a default.
        if (t.value("modeIndex", 0) == 2) {
            EXPECT_THAT(shown, HasSubstr("Blocks its lane"));
            continue;
        }
        EXPECT_THAT(shown, HasSubstr("Damage " + std::to_string(t["attackDamage"].get<int>())));
        // attackSpeed is the time between two attacks, so the page shows its inverse: 0.5 in the
        // template reads as 2 attacks per second.
        EXPECT_THAT(shown, HasSubstr("Attacks per second " + figure_text(1.f / t["attackSpeed"].get<float>())));
        EXPECT_THAT(shown, HasSubstr("Range " + figure_text(t["attackRange"].get<float>())));
        if (t.value("slowSpeed", 0) > 0) {
            EXPECT_THAT(shown, HasSubstr("Slows what it hits by " + std::to_string(t["slowSpeed"].get<int>()) + " %"));
        }
    }

    // Each kind is marked as met first, because the page of an unmet one reads "Not met yet" and
    // has no figures to compare.
    for (const auto& k : Content::monsters().kinds) Data::setMonsterMet(k.id);
    tap("**/tab_monsters");
    const auto& kinds = Content::monsters().kinds;
    // Cards are numbered by position in kinds, while the met flag above is stored by the kind's
    // id.
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].templateName);
        const json t = read_json(assets / "templates" / "monsters" / (kinds[i].templateName + ".json"));
        tap("**/monster_" + std::to_string(i));
        const std::string shown = page();
        EXPECT_THAT(shown, HasSubstr(t["name"].get<std::string>() + "\n" + t["role"].get<std::string>()));
        EXPECT_THAT(shown, HasSubstr("Health " + std::to_string(t["maxHealth"].get<int>()) + "\n"));
        EXPECT_THAT(shown, HasSubstr("Damage " + std::to_string(t.value("attackDamage", 0))));
        EXPECT_THAT(shown, HasSubstr("Speed " + figure_text(t["movementSpeed"].get<float>())));
        EXPECT_THAT(shown, HasSubstr("Bounty " + std::to_string(t.value("bonusCoin", 0)) + " gold"));
        if (t.value("modeIndex", 0) == 4) {
            EXPECT_THAT(shown, HasSubstr("Splits into " + std::to_string(t["totalChild"].get<int>())));
        }
        if (t.value("thread", false)) {
            EXPECT_THAT(shown, HasSubstr("Drops from above"));
        }
        if (t.value("aoeRange", 0.0) > 0) {
            EXPECT_THAT(shown, HasSubstr("Area blows: all within " + figure_text(t["aoeRange"].get<float>())));
        }
    }
}

// Written once: a template value changed in a copy of the content is what the page says.
TEST_F(AlmanacTest, AChangedTemplateValueShowsOnItsPage) {
    // The copy lies under the test's save directory, so the edits below leave the shipped content
    // as it is.
    const fs::path scratch = save_dir / "assets";
    fs::copy(test::assets_dir(), scratch, fs::copy_options::recursive);
    json archer = read_json(scratch / "templates" / "heroes" / "hero_archer.json");
    archer["maxHealth"] = 777;
    archer["attackSpeed"] = 0.8;
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before open reads it. The truncating mode drops the old content.
    std::ofstream(scratch / "templates" / "heroes" / "hero_archer.json", std::ios::trunc) << archer.dump(2);
    json grunt = read_json(scratch / "templates" / "monsters" / "monster_grunt.json");
    grunt["bonusCoin"] = 13;
    std::ofstream(scratch / "templates" / "monsters" / "monster_grunt.json", std::ios::trunc) << grunt.dump(2);
    open(scratch);
    // Card 0 has to be the archer, so this relies on the archer being the first hero in the
    // catalog.
    tap("**/hero_0");
    EXPECT_THAT(page(), HasSubstr("Health 777\n"));
    EXPECT_THAT(page(), HasSubstr("Attacks per second 1.25"));
    EXPECT_THAT(page(), HasSubstr("Damage per second 20"));  // 16 x 1.25, worked out in one place
    Data::setMonsterMet(grunt["id"].get<int>());
    tap("**/tab_monsters");
    // The id serves as the card number here, which holds as long as the grunt's id equals its
    // position in the list of kinds.
    tap("**/monster_" + std::to_string(grunt["id"].get<int>()));
    EXPECT_THAT(page(), HasSubstr("Bounty 13 gold"));
}

TEST_F(AlmanacTest, AMonsterNotMetIsASilhouetteUntilItsKindIsMet) {
    open();
    tap("**/tab_monsters");
    tap("**/monster_0");
    EXPECT_EQ(text("**/txt_name"), "Not met yet");
    EXPECT_EQ(text("**/txt_figures"), "");
    // This pointer is used again after two tab changes, so the test also relies on the cards
    // outliving a switch of tabs.
    const Object* card = Engine::find("**/monster_0");
    ASSERT_NE(card, nullptr);
    // The picture is tinted rather than replaced: a red channel near 0 leaves only the shape, and
    // 1 shows the picture in its own colours.
    EXPECT_LT(card->child(0)->get<Image>()->color.r, 0.2f) << "the card's picture is dark";
    const Object* portrait = Engine::find("portrait");
    ASSERT_NE(portrait, nullptr);
    EXPECT_LT(portrait->get<Sprite>()->color.r, 0.2f);

    Data::setMonsterMet(Content::monsters().kinds[0].id);
    // Leaving the tab and coming back makes it show the new state. No card is tapped afterwards,
    // so the tab has to show monster 0 on its own.
    tap("**/tab_heroes");
    tap("**/tab_monsters");
    EXPECT_EQ(text("**/txt_name"), Content::monsters().kinds[0].name);
    EXPECT_EQ(card->child(0)->get<Image>()->color.r, 1.f);
}

// Its portrait is the battle template's own body, idle and then attacking in turn.
TEST_F(AlmanacTest, ThePortraitPlaysTheTemplatesIdleAndAttack) {
    open();
    const Object* portrait = Engine::find("portrait");
    ASSERT_NE(portrait, nullptr);
    const Object* body = Content::heroes().hero[0].hero->child(0);
    EXPECT_EQ(portrait->get<Sprite>()->sprite, body->get<Sprite>()->sprite);
    EXPECT_TRUE(portrait->get<Animator>()->is_playing("idle"));
    // The small extra time carries the clock just past the moment when idle gives way to the
    // attack.
    tick_seconds(Almanac::kIdleSeconds + 0.05f);
    EXPECT_TRUE(portrait->get<Animator>()->is_playing("fight"));
    // This second must outlast the attack clip yet end before the next attack starts, so changing
    // either length can break the check.
    tick_seconds(1.0f);
    EXPECT_TRUE(portrait->get<Animator>()->is_playing("idle"));
}

TEST_F(AlmanacTest, ItsBackButtonAndEscapeGoHome) {
    open();
    tap("**/btBack");
    tick(2);
    EXPECT_EQ(Engine::current_scene(), scene_names::kHome);
    // The almanac is opened again through the home screen's own button, so Escape is tried after
    // the way a player comes in.
    tap("**/btAlmanac");
    tick(2);
    ASSERT_EQ(Engine::current_scene(), scene_names::kAlmanac);
    key("Escape");
    tick(2);
    EXPECT_EQ(Engine::current_scene(), scene_names::kHome);
}

// Over the hero selection, the almanac closes back to the choice as it was.
TEST_F(AlmanacTest, OverTheSelectionItClosesBackToTheChoiceAsItWas) {
    Data::setMap(0);
    Data::setCurLevel(2);
    Time::restore(0, 1);  // not a preset battle: the intro and the selection
    open(test::assets_dir(), scene_names::kGame);
    // Long enough for the intro to end and the selection to appear; the hero cards are tapped
    // straight after.
    tick_seconds(3.5f);
    tap("**/choseHero_0");
    tap("**/btAlmanac");
    // The pointer is kept through closing and opening again, as the popup is hidden and shown
    // rather than destroyed.
    Object* popup = Engine::find("**/popup_almanac");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->active_in_hierarchy());
    // With another tab showing, a single Escape must still close the whole popup, not step back to
    // the first tab.
    tap("**/tab_monsters");
    key("Escape");
    EXPECT_FALSE(popup->active_in_hierarchy());
    EXPECT_EQ(Engine::current_scene(), scene_names::kGame);
    EXPECT_TRUE(Engine::find("**/panel_chose_hero")->active_in_hierarchy());
    EXPECT_TRUE(Engine::find("**/choseHero_0/chosen")->active_in_hierarchy()) << "the choice is as it was";
    tap("**/btAlmanac");
    tap("**/btBack");
    EXPECT_FALSE(popup->active_in_hierarchy());
    EXPECT_EQ(Engine::find("portrait"), nullptr) << "its portrait went with it";
}

// A fresh save meets the kinds of its level on their cards, beside the selection and before the
// countdown; once met or shown, a kind's card never comes again.
TEST_F(AlmanacTest, AFreshSaveMeetsItsFirstKindsOnTheirCardsOnlyOnce) {
    Data::setMap(0);
    Data::setCurLevel(30);
    Time::restore(0, 1);  // not a preset battle: the intro and the selection
    open(test::assets_dir(), scene_names::kGame);
    std::vector<std::string> expected;
    // Builds the expected cards from the level itself: one name for each kind, in order of first
    // appearance. A list of grunt, grunt, runner, grunt gives grunt, runner.
    for (const Handle<Object>& m : Content::world(0).level[30].monster) {
        const MonsterCollection::Kind* k = Content::monsters().of(m.get());
        ASSERT_NE(k, nullptr);
        if (std::find(expected.begin(), expected.end(), k->name) == expected.end()) expected.push_back(k->name);
    }
    ASSERT_GE(expected.size(), 2u) << "the level chosen shows more than one card";
    Object* card = Engine::find("**/popup_first_sight");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->active_in_hierarchy()) << "not before the camera rests on the enemies";
    tick_seconds(3.5f);
    ASSERT_TRUE(Engine::find("**/panel_chose_hero")->active_in_hierarchy());
    std::vector<std::string> shown;
    // The limit of 20 ends the loop if a card refuses to close; the comparison below then fails
    // instead of the test hanging.
    for (int i = 0; i < 20 && card->active_in_hierarchy(); ++i) {
        shown.push_back(text("**/popup_first_sight/txt_name"));
        EXPECT_THAT(text("**/popup_first_sight/txt_tip"), Not(HasSubstr("(none)")));
        // The choice stays free while a card is up.
        if (i == 0) tap("**/choseHero_0");
        tap("**/btGotIt");
    }
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(Engine::find("**/choseHero_0/chosen")->active_in_hierarchy());
    // Sighted and met are separate flags. The cards set the first, while the second is awaited
    // below once the battle runs.
    for (const Handle<Object>& m : Content::world(0).level[30].monster) EXPECT_TRUE(Data::isMonsterSighted(Content::monsters().of(m.get())->id));

    // The battle meets them as they come onto the field.
    tap("**/bt_Done");
    const int first = Content::monsters().of(Content::world(0).level[30].monster[0].get())->id;
    // Waits in steps of one second for up to 60 seconds of game time, and stops as soon as the
    // first monster's kind is met.
    for (int s = 0; s < 60 && !Data::isMonsterMet(first); ++s) tick_seconds(1);
    EXPECT_TRUE(Data::isMonsterMet(first));

    // The scene is loaded again with the same saved data, so the flags set above are what keeps
    // the cards away.
    Engine::load_scene(scene_names::kGame);
    tick(2);
    tick_seconds(3.5f);
    ASSERT_TRUE(Engine::find("**/panel_chose_hero")->active_in_hierarchy());
    EXPECT_FALSE(Engine::find("**/popup_first_sight")->active_in_hierarchy()) << "the second time nothing shows";
}

}  // namespace
}  // namespace lw
