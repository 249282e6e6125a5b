/*
 * Checks the level list of the Map scene against progress that is stored before the scene opens.
 * open_world picks the world, opens the list and clears the audio records; the tests then read the
 * buttons' look, labels and result objects, or tap a button and read what was stored. Levels count
 * from 0 in the code and from 1 on the labels. The fixture registers no Game scene, so a chosen
 * level shows in the stored values and a logged error while Map stays open.
 */
#include "screens/SelectLevel.h"

#include <string>

#include "foundation/Data.h"
#include "menu_fixture.h"
#include "platform/core/engine.h"
#include "platform/store/settings.h"

namespace lw {
namespace {

class LevelSelectTest : public test::MenuTest {
protected:
    void open_world(int w) {
        Data::setMap(w);
        open("Map");
        Audio::clear_records();
    }
    static std::string button(int i) { return "btPlay" + std::to_string(i); }
    static Object* label(int i) { return find(button(i) + "/label"); }
    // How many of the label's result objects show, and whether they are the first ones.
    static int results_shown(int i) {
        // Counts the active children up to the first inactive one and expects the rest to be
        // inactive. On, on, off, on returns 2 and fails on child 3, so the count does not hide a
        // gap.
        Object* l = label(i);
        int n = 0;
        for (Object* c : l->children()) {
            if (!c->active_self()) break;
            ++n;
        }
        for (int k = n; k < l->child_count(); ++k) EXPECT_FALSE(l->child(k)->active_self()) << button(i) << " child " << k;
        return n;
    }
    static bool open_look(int i) { return get<Image>(button(i))->sprite == "ui_level_open"; }
};

TEST_F(LevelSelectTest, AFreshWorldOpensLevelOneOnlyAndLockedLevelsDoNothing) {
    open_world(0);
    EXPECT_TRUE(open_look(0));
    EXPECT_TRUE(shown(button(0) + "/label"));
    EXPECT_EQ(text_of(button(0) + "/label"), "1");
    EXPECT_EQ(results_shown(0), 0);
    for (int i = 1; i < 55; ++i) {
        EXPECT_FALSE(open_look(i)) << i;
        EXPECT_FALSE(shown(button(i) + "/label")) << i;
    }
    // 33 marks the value as untouched: a locked tap that got through would leave 5 or 54 here.
    Data::setCurLevel(33);
    tap(button(5));
    tap(button(54));
    tick();
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(Data::getCurLevel(), 33);
    EXPECT_EQ(Engine::current_scene(), "Map");
    get<SelectLevel>("SelectLevel")->btPlay(5);
    EXPECT_EQ(Data::getCurLevel(), 33) << "btPlay itself refuses a level beyond the open ones";
}

TEST_F(LevelSelectTest, WonLevelsShowTheObjectsOfTheirBestResult) {
    // Three won levels make index 3 the next one: open with no result, while index 4 is still
    // locked.
    Data::setLevel(2, 3);
    Data::setStarByLevel(2, 0, 5);
    Data::setStarByLevel(2, 1, 4);
    Data::setStarByLevel(2, 2, 5);
    open_world(2);
    struct Case {
        int level;
        int shown;
    };
    for (Case c : {Case{0, 5}, Case{1, 4}, Case{2, 5}, Case{3, 0}}) {
        EXPECT_TRUE(open_look(c.level)) << c.level;
        EXPECT_EQ(text_of(button(c.level) + "/label"), std::to_string(c.level + 1));
        EXPECT_EQ(results_shown(c.level), c.shown) << c.level;
    }
    EXPECT_FALSE(open_look(4));
    EXPECT_FALSE(shown(button(4) + "/label"));
}

TEST_F(LevelSelectTest, ChoosingLevelSevenStoresItAsTheCurrentLevelOutsideTheAdventure) {
    Data::setLevel(3, 10);
    // Set to 1 first, so the 0 read after the tap must have been written by the choice.
    Settings::set_int("is_adventure", 1);
    open_world(3);
    tap(button(6));
    EXPECT_EQ(Settings::get_int("cur_level", -1), 6);
    EXPECT_EQ(Settings::get_int("is_adventure", -1), 0);
    EXPECT_EQ(Data::getMap(), 3);
    EXPECT_EQ(clicks(), 1);
    tick();
    EXPECT_TRUE(logged(LogLevel::Error, "\"Game\"")) << "the battle is not in this build of scenes";
    EXPECT_EQ(Engine::current_scene(), "Map");
}

TEST_F(LevelSelectTest, AFinishedWorldOpensEveryLevel) {
    for (int stored : {55, 70}) {
        SCOPED_TRACE(stored);
        Data::setLevel(1, stored);
        open_world(1);
        for (int i = 0; i < 55; ++i) EXPECT_TRUE(open_look(i)) << i;
        tap(button(54));
        EXPECT_EQ(Data::getCurLevel(), 54);
    }
}

TEST_F(LevelSelectTest, BackReturnsHomeAndTheListPlaysTheMenuMusic) {
    open("Home");
    Data::setMap(1);
    // Home plays the same clip, so its records go first; what is found below comes from Map.
    Audio::clear_records();
    Engine::load_scene("Map");
    tick(2);
    bool music = false;
    for (const auto& r : Audio::records()) music |= r.source == "bg_music" && r.clip == "music_menu";
    EXPECT_TRUE(music);
    tap("btBack");
    EXPECT_EQ(clicks(), 1);
    tick();
    EXPECT_EQ(Engine::current_scene(), "Home");
}

TEST_F(LevelSelectTest, BrokenStoredValuesStillShowAPlayableListOfAKnownWorld) {
    // The bad values go into world 0 because world 9 falls back to it: -4 opens just the first
    // level, and 99 shows five result objects.
    Data::setLevel(0, -4);
    Data::setStarByLevel(0, 0, 99);
    open_world(9);
    EXPECT_TRUE(logged(LogLevel::Warning, "has no world")) << "world 9 reads as the last world, which has no list";
    EXPECT_EQ(text_of("ribbon/title"), "swordsman");
    EXPECT_EQ(Data::getMap(), 0) << "a level chosen here is played in the world shown";
    EXPECT_TRUE(open_look(0));
    EXPECT_EQ(results_shown(0), 5);
    EXPECT_FALSE(open_look(1));
    tap(button(0));
    EXPECT_EQ(Data::getCurLevel(), 0);
}

}  // namespace
}  // namespace lw
