/*
 * Checks the world selection popup on the home screen: what its four entries show for a given
 * save, and where a tap on a world's picture or play button leads. Tests write the save first and
 * then call open_worlds, which loads the home scene afresh and waits until the popup is in. After
 * a tap they read the chosen world and level from Data and the clicks from the audio records.
 */
#include "screens/Popup_Select_Word.h"

#include "foundation/Data.h"
#include "menu_fixture.h"
#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "platform/store/settings.h"

namespace lw {
namespace {

class WorldSelectTest : public test::MenuTest {
protected:
    void open_worlds() {
        open("Home");
        tap("showSelectWorld");
        tick_seconds(kPopupSeconds);
        // Forgets the sounds made on the way here, so clicks() later counts only the test's own
        // tap.
        Audio::clear_records();
    }
    static std::string counter(int world) { return text_of("clickWorld" + std::to_string(world) + "/unlock/frame/level"); }
    static Popup_Select_Word* popup() { return get<Popup_Select_Word>("popup_select_world"); }
};

TEST_F(WorldSelectTest, AFreshSaveOpensAllFourWorldsAtTheirFirstLevel) {
    open_worlds();
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        const std::string i = std::to_string(w);
        EXPECT_EQ(counter(w), "Levels 1/55");
        // A cost of 0 is what opens these worlds, as the fresh save holds no flag for them.
        EXPECT_EQ(text_of("clickWorld" + i + "/lock/frame/cost"), "0");
        EXPECT_TRUE(shown("clickWorld" + i + "/unlock"));
        EXPECT_FALSE(shown("clickWorld" + i + "/lock"));
        EXPECT_EQ(get<Image>("clickWorld" + i)->sprite, "world_" + i);
        EXPECT_EQ(get<Image>("clickBtWorld" + i)->sprite, "ui_btn_green");
    }
}

TEST_F(WorldSelectTest, TheCounterShowsTheNextLevelUpToTheLast) {
    struct Case {
        int stored_next;
        const char* text;
    };
    // The label is the stored level plus one, held between 1 and 55: 10 gives 11, both 54 and 55
    // give 55, and -3 gives 1.
    for (Case c : {Case{10, "Levels 11/55"}, Case{54, "Levels 55/55"}, Case{55, "Levels 55/55"}, Case{-3, "Levels 1/55"}}) {
        SCOPED_TRACE(c.stored_next);
        Data::setLevel(1, c.stored_next);
        open_worlds();
        EXPECT_EQ(counter(1), c.text);
        EXPECT_EQ(counter(0), "Levels 1/55") << "the other worlds keep their own count";
    }
}

TEST_F(WorldSelectTest, AWorldPictureOpensThatWorldsLevelListWithItsNameAndBackdrop) {
    // Compared exactly, including the capital in "Devil" and the space that ends "magician ".
    const char* names[] = {"swordsman", "panda", "Devil", "magician "};
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        // Opened again for each world, because the tap below leaves for the level list.
        open_worlds();
        // The picture names its world, and the name is the level list's title.
        EXPECT_EQ(text_of("clickWorld" + std::to_string(w) + "/name/txt_world_name"), names[w]);
        tap("clickWorld" + std::to_string(w));
        EXPECT_EQ(clicks(), 1);
        tick();
        ASSERT_EQ(Engine::current_scene(), "Map");
        EXPECT_EQ(Data::getMap(), w);
        EXPECT_EQ(text_of("ribbon/title"), names[w]);
        EXPECT_EQ(get<Sprite>("Backdrop")->sprite, "menu_map_bg" + std::to_string(w));
    }
}

TEST_F(WorldSelectTest, APlayButtonStartsItsWorldsNextLevelAndTheLastOnceAllAreWon) {
    struct Case {
        int stored_next;
        int cur_level;
    };
    // A stored 55 means that all levels are won, so the button starts 54, the last one that
    // exists.
    for (Case c : {Case{10, 10}, Case{55, 54}}) {
        SCOPED_TRACE(c.stored_next);
        Data::setLevel(1, c.stored_next);
        open_worlds();
        tap("clickBtWorld1");
        EXPECT_EQ(Data::getMap(), 1);
        EXPECT_EQ(Data::getCurLevel(), c.cur_level);
        EXPECT_EQ(clicks(), 1);
    }
}

TEST_F(WorldSelectTest, AWorldIsOpenByItsFlagOrAFreeCostAndAClosedOneAnswersEnoughMoney) {
    open_worlds();
    Popup_Select_Word* p = popup();
    // Priced on the live popup, since at cost 0 the world would be open whatever its flag says.
    p->ruby_open_world[3] = 500;
    EXPECT_FALSE(p->isOpenWord(3));
    Settings::set_int("world_3", 1);
    EXPECT_TRUE(p->isOpenWord(3));
    // Closes the world again for the taps below.
    Settings::set_int("world_3", 0);

    // The chosen world starts at 0, so a refused tap that still picked world 3 would show.
    Data::setMap(0);
    for (const char* button : {"clickWorld3", "clickBtWorld3"}) {
        SCOPED_TRACE(button);
        Audio::clear_records();
        tap(button);
        tick();
        EXPECT_EQ(Engine::current_scene(), "Home");
        EXPECT_EQ(Data::getMap(), 0);
        EXPECT_EQ(clicks(), 1);
        EXPECT_EQ(one_shots("nope"), 1) << "the message's warning sound";
    }
    // Both taps' messages must still be on screen, one each. The name is matched by its beginning
    // only, so whatever follows "txt_floating" is accepted.
    int messages = 0;
    for (Object* o : find("Canvas")->children())
        if (o->name.rfind("txt_floating", 0) == 0 && o->active_in_hierarchy() && o->get<Text>()->text == "enough money") ++messages;
    EXPECT_EQ(messages, 2);
}

}  // namespace
}  // namespace lw
