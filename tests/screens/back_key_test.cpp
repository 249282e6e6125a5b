// The back key (Escape, and the phone's back key, which the window reports as Escape) on every
// screen, pressed as a player presses it.
#include <string>

#include "command/command_fixture.h"
#include "foundation/Data.h"

namespace lw::test {
namespace {

class BackKeyTest : public CommandTest {
protected:
    void back() { key("Escape"); }
    void settle() { tick_seconds(kPopupSeconds); }
    static std::string scene() { return Engine::current_scene(); }
};

TEST_F(BackKeyTest, OnTheHomeMenuItClosesAnOpenPopupAndElseAsksToQuit) {
    struct Case {
        const char* opener;
        const char* popup;
    };
    for (const Case& c : {Case{"showOption", "popup_option"}, Case{"showSelectWorld", "popup_select_world"}}) {
        SCOPED_TRACE(c.popup);
        open(scene_names::kHome);
        tap(c.opener);
        settle();
        ASSERT_TRUE(shown(c.popup));
        back();
        settle();
        EXPECT_FALSE(shown(c.popup)) << "closed";
        EXPECT_FALSE(shown("popup_quit")) << "not asked to quit over it";
        EXPECT_FALSE(shown("bg_popup"));
        back();
        settle();
        EXPECT_TRUE(shown("popup_quit")) << "with none open it asks to quit";
    }
    // The quit popup itself closes as No closes it, and nothing quits.
    Audio::clear_records();
    back();
    settle();
    EXPECT_FALSE(shown("popup_quit"));
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(Engine::quit_requested());
}

TEST_F(BackKeyTest, OnTheLevelListItGoesHome) {
    Settings::set_int("map", 2);
    open(scene_names::kMap);
    back();
    tick();
    EXPECT_EQ(scene(), scene_names::kHome);
}

TEST_F(BackKeyTest, OnTheHeroSelectionItGoesBackToWhereTheBattleWasChosenFrom) {
    struct Case {
        int world;
        const char* scene;
    };
    for (const Case& c : {Case{1, scene_names::kMap}, Case{4, scene_names::kHome}}) {
        SCOPED_TRACE(c.world);
        battle(c.world, 0);
        to_selection();
        back();
        tick();
        EXPECT_EQ(scene(), c.scene);
        EXPECT_EQ(Data::getMap(), c.world);
    }
}

TEST_F(BackKeyTest, InABattleItPausesAndResumesAndNeverDismissesTheResult) {
    play({kArcher});
    back();
    tick(15);
    EXPECT_TRUE(shown("popup_pause"));
    EXPECT_EQ(Time::time_scale(), 0.f) << "paused";
    back();
    tick(25);
    EXPECT_EQ(Time::time_scale(), 1.f) << "a second press resumes";
    EXPECT_FALSE(shown("bg_popup"));

    // Pressed again while the pause is still coming in: it resumes and stays resumed.
    back();
    tick(3);
    back();
    tick(30);
    EXPECT_EQ(Time::time_scale(), 1.f);

    // The help popup closes as its button does.
    tap("showHelp");
    tick(15);
    back();
    tick(25);
    EXPECT_EQ(Time::time_scale(), 1.f);
    EXPECT_FLOAT_EQ(find("popup_help")->local_scale().x, 0);

    map().Victory();
    tick(150);
    back();
    tick(30);
    EXPECT_TRUE(shown("popup_victory")) << "a result is taken through its buttons";
    EXPECT_FLOAT_EQ(find("popup_pause")->local_scale().x, 0) << "no pause came up";
    EXPECT_EQ(Time::time_scale(), 1.f);
    EXPECT_EQ(scene(), scene_names::kGame);
}

// Home and Replay on the pause popup ask first, in the pause popup's own place.
TEST_F(BackKeyTest, LeavingFromThePauseAsksInThePausePopup) {
    struct Case {
        const char* button;
        bool yes;
        const char* scene;  // after the answer
    };
    for (const Case& c : {Case{"btMenu", true, scene_names::kHome}, Case{"btReplay", true, scene_names::kGame},
                          Case{"btMenu", false, nullptr}}) {
        SCOPED_TRACE(std::string(c.button) + (c.yes ? " yes" : " no"));
        play({kArcher});
        const Handle<PopupGame> battle_before = PopupGame::ins;
        tap("btPause");
        tick(15);
        tap(std::string("popup_pause/panel/pause/") + c.button);
        EXPECT_TRUE(shown("popup_pause/panel/leave"));
        EXPECT_FALSE(shown("popup_pause/panel/pause")) << "the question replaces the pause";
        EXPECT_EQ(text_of("txt_leave"), "Leave the battle?");
        // Each answer looks like what it does: a red door out for Leave, a green play for Stay.
        EXPECT_EQ(get<Image>("btLeaveYes")->sprite, "ui_btn_round_red");
        EXPECT_EQ(get<Image>("btLeaveYes/icon")->sprite, "icon_quit");
        EXPECT_EQ(get<Image>("btLeaveNo")->sprite, "ui_btn_round_green");
        EXPECT_EQ(get<Image>("btLeaveNo/icon")->sprite, "icon_play");
        EXPECT_EQ(scene(), scene_names::kGame);
        EXPECT_EQ(PopupGame::ins, battle_before) << "nothing left yet";
        if (c.yes) {
            tap("btLeaveYes");
            tick();
            EXPECT_EQ(scene(), c.scene);
            if (c.scene == std::string(scene_names::kGame)) {
                EXPECT_FALSE(PopupGame::ins == battle_before) << "a new battle";
            }
            EXPECT_EQ(Time::time_scale(), 1.f);
            continue;
        }
        // No, or the back key, shows the pause again; the back key then resumes.
        back();
        EXPECT_TRUE(shown("popup_pause/panel/pause"));
        EXPECT_FALSE(shown("popup_pause/panel/leave"));
        EXPECT_EQ(Time::time_scale(), 0.f) << "still paused";
        tap("popup_pause/panel/pause/btMenu");
        tap("btLeaveNo");
        EXPECT_TRUE(shown("popup_pause/panel/pause"));
        back();
        tick(25);
        EXPECT_EQ(Time::time_scale(), 1.f);
    }
}

}  // namespace
}  // namespace lw::test
