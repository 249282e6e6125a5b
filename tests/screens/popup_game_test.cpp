/*
 * Plays whole battles through the game's own buttons and checks how the pause, help and result
 * popups treat time, the stored progress and the figures on screen. A test first writes the save
 * it needs, then starts a battle with play, or with battle, to_selection, choose and confirm,
 * because the battle reads that save as it starts. It ends the battle by calling the map directly,
 * so no waves have to be fought. What follows is animated, so the checks depend on how many ticks
 * have run: some look at the tick before an effect and the tick of it.
 */
#include "screens/PopupGame.h"

#include <regex>

#include "command/command_fixture.h"
#include "foundation/Data.h"
#include "platform/frame/script.h"
#include "scenes/EconomyScenes.h"

namespace lw::test {
namespace {

class PopupGameTest : public CommandTest {
protected:
    static Object* star(int i) { return popups().star[static_cast<size_t>(i)].get(); }
    // Counts by each star's own active flag, not its parents', so a star switched on under a
    // hidden popup would count as well.
    static int stars_shown() {
        int n = 0;
        for (const Handle<Object>& s : popups().star)
            if (s->active_self()) ++n;
        return n;
    }
    // True when at least one control is on screen, so expecting false demands that all three are
    // gone.
    static bool battle_controls_shown() { return shown("bt_speed") || shown("btPause") || shown("showHelp"); }
    // Wins the battle as the wave spawner does, a second after its last monster.
    static void win() { map().Victory(); }
    // Collapses a lane's wall as its first intruder would.
    static void collapse_wall(int lane) {
        // The map gets both the lane and that lane's sensor object, so the two must agree: lane 3
        // goes with Sensors/sensor_3.
        map().ThanhSap(lane, find("Sensors/sensor_" + std::to_string(lane)));
    }
};

TEST_F(PopupGameTest, DoubleSpeedUsedAnyNumberOfTimesCountsOneBattle) {
    play({kArcher});
    EXPECT_FALSE(shown("bt_speed/lock_speed")) << "a first battle has the speed unlocked";
    // Three taps switch to double speed twice, yet the counter below must read 1, because it
    // counts battles and not taps.
    for (float expected : {2.f, 1.f, 2.f}) {
        tap("bt_speed");
        EXPECT_EQ(Time::time_scale(), expected);
    }
    EXPECT_EQ(Settings::get_int("is_speed"), 1);
    EXPECT_EQ(find("bt_speed/icon")->get<Image>()->sprite, "icon_speed2");
}

TEST_F(PopupGameTest, AfterThirtyBattlesTheSpeedCostsTwoRubiesToUnlock) {
    // Written before play, since the lock is already expected when the battle opens. The single
    // use of double speed at the end takes the count from 30 to 31.
    Settings::set_int("is_speed", 30);
    // One ruby is less than the price of two, which shows that the balance stops at 0 and does not
    // go to -1.
    Settings::set_int("ruby", 1);
    play({kArcher});
    EXPECT_TRUE(shown("bt_speed/lock_speed"));
    tap("bt_speed");
    EXPECT_EQ(Data::getRuby(), 0) << "there is no balance check: 1 ruby leaves 0";
    EXPECT_FALSE(shown("bt_speed/lock_speed"));
    EXPECT_EQ(Time::time_scale(), 1.f) << "the unlocking click changes no speed";
    tap("bt_speed");
    EXPECT_EQ(Time::time_scale(), 2.f);
    EXPECT_EQ(Settings::get_int("is_speed"), 31);
}

// Pause and help stop time only once they are in, and give time back before they go.
TEST_F(PopupGameTest, PauseAndHelpStopTimeAfterTheirEntranceAndGiveNormalTimeBack) {
    struct Case {
        const char* open;
        const char* close;
        const char* popup;
    };
    for (const Case& c : {Case{"btPause", "btResume", "popup_pause"}, Case{"showHelp", "hideHelp", "popup_help"}}) {
        SCOPED_TRACE(c.open);
        play({kArcher});
        // Starting from double speed makes the closing check meaningful: a popup that put back the
        // earlier speed would give 2, while normal time is 1.
        tap("bt_speed");
        ASSERT_EQ(Time::time_scale(), 2.f);
        tap(c.open);
        EXPECT_TRUE(shown(c.popup));
        tick(3);
        EXPECT_EQ(Time::time_scale(), 2.f) << "the popup is still coming in";
        EXPECT_FALSE(shown("bg_popup"));
        tick(3);
        EXPECT_EQ(Time::time_scale(), 0.f);
        EXPECT_TRUE(shown("bg_popup"));
        // Both values are read once time stands still, so the 500 ticks that follow must leave
        // them exactly equal.
        const float frozen = Time::time();
        const int gold = coin().getCoin();
        tick(500);
        EXPECT_EQ(Time::time(), frozen);
        EXPECT_EQ(coin().getCoin(), gold) << "no income while paused";

        tap(c.close);
        EXPECT_EQ(Time::time_scale(), 1.f) << "normal time even after double speed";
        // The speed button still remembers double speed although time runs at 1. That is why the
        // first tap below turns the flag off and leaves the scale at 1, and only the second one
        // brings 2.
        EXPECT_TRUE(popups().isSpeedX2);
        EXPECT_EQ(find("bt_speed/icon")->get<Image>()->sprite, "icon_speed2");
        tick(20);
        EXPECT_FALSE(shown("bg_popup"));
        EXPECT_EQ(find(c.popup)->local_scale(), Vec3(0, 0, 0)) << "it rests shrunk, still active";
        tap("bt_speed");
        EXPECT_EQ(Time::time_scale(), 1.f) << "the next click selects normal speed";
        tap("bt_speed");
        EXPECT_EQ(Time::time_scale(), 2.f);
    }
}

// A player who reaches for pause or help in the last tenth of a second of a battle: the popup
// coming in goes away without stopping time, and the result popup opens all the way.
TEST_F(PopupGameTest, PauseOrHelpPressedJustBeforeTheResultNeverFreezesIt) {
    struct Case {
        const char* button;
        const char* popup;
        bool victory;
    };
    for (const Case& c : {Case{"btPause", "popup_pause", true}, Case{"btPause", "popup_pause", false},
                          Case{"showHelp", "popup_help", true}, Case{"showHelp", "popup_help", false}}) {
        // Moves the result across the popup's entrance one tick at a time. With before = 1 the
        // battle ends as soon as the tap returns; with before = 10 nine more ticks pass first.
        for (int before = 1; before <= 10; ++before) {
            SCOPED_TRACE(std::string(c.button) + (c.victory ? " before a victory, " : " before a defeat, ") +
                         std::to_string(before) + " ticks");
            play({kArcher});
            tap(c.button);  // pressed, released a tick later
            tick(before - 1);
            if (c.victory)
                win();
            else
                map().Defeat();
            // Long enough for a victory to finish: its first star comes at tick 30 and the others
            // 20 ticks apart, so the fifth is out at tick 110.
            tick(200);
            EXPECT_EQ(Time::time_scale(), 1.f);
            EXPECT_FALSE(shown(c.popup)) << "closed";
            EXPECT_TRUE(shown(c.victory ? "popup_victory" : "popup_defeat"));
            // Full scale shows that the result popup's opening ran to its end; an active popup
            // alone could still be stuck halfway.
            EXPECT_EQ(find(c.victory ? "popup_victory" : "popup_defeat")->local_scale(), Vec3(1, 1, 1));
            EXPECT_TRUE(shown("bg_popup"));
            if (c.victory) {
                EXPECT_EQ(stars_shown(), 5);
            }
        }
    }
}

TEST_F(PopupGameTest, AVictoryWithEveryWallStandingStoresFivePaysThreeTimesTheRewardAndRevealsFive) {
    play({kArcher});
    const int reward = 3 * map().WinGold();
    win();
    // A win is rated up to three stars but stored and shown as two more than that: three become 5
    // here, and two become 4 once a wall has fallen. The outcome line at the end of this test
    // carries the rating, 3.
    EXPECT_EQ(Data::getStarByLevel(0, 0), 5);
    EXPECT_EQ(Data::getLevel(0), 1);
    EXPECT_EQ(Data::getRuby(), reward) << "paid in the same tick as the stars";
    EXPECT_EQ(Settings::get_int("m_lose"), 0);
    EXPECT_FALSE(battle_controls_shown()) << "nothing may pause or leave in the middle of the reward";
    // Levels are counted from 0 in the save and from 1 on screen.
    EXPECT_EQ(text_of("popup_victory/panel/txt_level"), "1");
    EXPECT_EQ(text_of("txt_coin_win"), std::to_string(reward));
    EXPECT_FALSE(shown("bt_VideAds"));
    // Kept from the moment of the win, because the outcome is written over a hundred ticks later
    // and must still name this tick.
    const std::string won_at = std::to_string(Time::frame_count());

    // Stopping one tick short and then stepping once pins the effect, the backdrop, the jingle and
    // the first star to tick 30.
    tick(29);
    EXPECT_FALSE(shown("eff_win"));
    EXPECT_EQ(stars_shown(), 0);
    tick();
    EXPECT_TRUE(shown("eff_win"));
    EXPECT_TRUE(shown("bg_popup"));
    EXPECT_EQ(one_shots("jingle_victory"), 1);
    // Star i + 1 is out after 30 + 20 * i ticks, so the fifth is seen at tick 110. The outcome is
    // still unset then and must be there 20 ticks later.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stars_shown(), i + 1);
        EXPECT_FALSE(Launch::battle_outcome) << "told once the popup is done";
        tick(20);
    }
    EXPECT_EQ(stars_shown(), 5);
    EXPECT_EQ(star(4)->local_scale(), Vec3(1, 1, 1));
    // The battle as it was won, not as it stands when the stars are out.
    ASSERT_TRUE(Launch::battle_outcome);
    // The whole text has to match, so an added, missing or reordered field fails. Only
    // game_seconds is left open; the tick count must be the one saved at the win.
    EXPECT_TRUE(std::regex_match(*Launch::battle_outcome,
                                 std::regex(R"(\{"world":0,"level":0,"result":"victory","stars":3,"waves":0,)"
                                            R"("monsters_killed":0,"heroes_placed":0,"game_seconds":[0-9.]+,"ticks":)" +
                                            won_at + "\\}")))
        << *Launch::battle_outcome;
}

TEST_F(PopupGameTest, AVictoryAfterAWallFellStoresFourUnlessBetterIsStored) {
    // With 0 stored the 4 is written; with 5 stored the better result stays.
    for (int stored : {0, 5}) {
        SCOPED_TRACE(stored);
        // Emptied on each pass, or the second would find the first one's pay added to its own.
        Settings::set_int("ruby", 0);
        Settings::set_int("lv_0_0", stored);
        play({kArcher});
        collapse_wall(3);
        win();
        EXPECT_EQ(Data::getStarByLevel(0, 0), stored == 5 ? 5 : 4);
        EXPECT_EQ(Data::getRuby(), 2 * map().WinGold()) << "two stars' worth";
        tick(150);
        // The stars on screen and the pay belong to the battle just won, so four appear even when
        // five are stored.
        EXPECT_EQ(stars_shown(), 4);
    }
}

// The result popups say what happened, and a victory why it gave its stars.
TEST_F(PopupGameTest, TheResultPopupsShowTheBattlesFiguresAndWhyTheStars) {
    struct Case {
        std::vector<int> walls;  // lanes whose walls fall before the win
        const char* why;
    };
    // The last case shows that a second fallen wall costs no further star: only the count in the
    // sentence changes. Its figures then read 6 - 2, "Walls standing 4 of 6".
    for (const Case& c : {Case{{}, "Every wall stood: three stars"}, Case{{3}, "A wall fell: two stars"},
                          Case{{1, 4}, "2 walls fell: two stars"}}) {
        SCOPED_TRACE(c.why);
        play({kArcher});
        for (int lane : c.walls) collapse_wall(lane);
        win();
        tick(150);
        const Text* t = Engine::find("**/popup_victory/figures/txt_figures")->get<Text>();
        EXPECT_NE(t->text.find(c.why), std::string::npos) << t->text;
        EXPECT_NE(t->text.find("Walls standing " + std::to_string(6 - static_cast<int>(c.walls.size())) + " of 6"), std::string::npos)
            << t->text;
        EXPECT_NE(t->text.find("Monsters felled " + std::to_string(map().deathCount)), std::string::npos) << t->text;
        EXPECT_NE(t->text.find("Heroes placed " + std::to_string(BuildHero::ins->placedCount)), std::string::npos) << t->text;
    }
}

TEST_F(PopupGameTest, AWinOpensTheNextLevelOnlyFromTheFrontier) {
    struct Case {
        int opened, won, after;
    };
    // Winning level 10 again leaves the frontier at 15, and winning 15 moves it to 16. Winning 54,
    // the last level, stores 55, one past the end, which marks the world as finished.
    for (const Case& c : {Case{15, 10, 15}, Case{15, 15, 16}, Case{54, 54, 55}}) {
        SCOPED_TRACE(c.won);
        Settings::set_int("lv_0", c.opened);
        battle(0, c.won);
        to_selection();
        choose({kArcher});
        confirm();
        win();
        EXPECT_EQ(Data::getLevel(0), c.after);
    }
}

// A save that names a world and level the campaign does not hold (damaged, or edited by hand): the
// battle, the result popup and the stored result all agree on the nearest level that exists.
TEST_F(PopupGameTest, AnOutOfRangeStartIsPlayedStoredAndShownAsTheNearestLevel) {
    // World 9 comes down to 4 and the huge level to 54, shown as 55. The next-level entry is
    // therefore seeded for world 4, the one that is really played.
    Settings::set_int("map", 9);
    Settings::set_int("cur_level", 2147483647);
    Settings::set_int("lv_4", 2147483647);
    Settings::set_int("m_lose", 2147483647);
    // Already at the largest int, so adding the reward without a limit would overflow.
    Settings::set_int("ruby", 2147483647);
    open(scene_names::kGame);
    to_selection();
    EXPECT_EQ(text_of("panel_chose_hero/txt_level"), "Lv 55");
    choose({kArcher});
    confirm();
    EXPECT_EQ(map().world, 4);
    EXPECT_EQ(map().currentLevel, 54);
    EXPECT_GT(map().getEnemyInWave(0), 0) << "a huge defeat streak saturates, it does not wrap";
    win();
    tick(150);
    EXPECT_EQ(text_of("popup_victory/panel/txt_level"), "55");
    EXPECT_EQ(Data::getStarByLevel(4, 54), 5);
    EXPECT_EQ(Data::getRuby(), 2147483647) << "the reward lands on the limit";
    // Searches the keys, not the values: nothing may have been stored under the world or level
    // that the damaged save named.
    for (const auto& e : Settings::dump()) {
        EXPECT_NE(e.key.rfind("lv_9", 0), 0u) << e.key;
        EXPECT_EQ(e.key.find("_2147483647"), std::string::npos) << e.key;
    }
    EXPECT_EQ(Settings::get_int("lv_4"), 2147483647) << "a stored next level beyond the last stays as it was";
}

TEST_F(PopupGameTest, ADefeatCountsTheStreakAndTheNextAttemptBringsMoreMonsters) {
    play({kArcher});
    // Measured before any defeat, as the base for the replay's larger wave.
    const int first_wave = map().getEnemyInWave(0);
    map().Defeat();
    EXPECT_EQ(Settings::get_int("m_lose"), 1);
    EXPECT_FALSE(battle_controls_shown());
    EXPECT_TRUE(shown("popup_defeat"));
    EXPECT_EQ(text_of("popup_defeat/panel/txt_level"), "1");
    EXPECT_FALSE(Launch::battle_outcome) << "reported once the popup is open";
    // The backdrop, jingle and outcome arrive at tick 30. A defeat has no stars to reveal, so its
    // outcome does not wait any longer.
    tick(29);
    EXPECT_FALSE(shown("bg_popup"));
    tick();
    EXPECT_TRUE(shown("bg_popup"));
    EXPECT_EQ(one_shots("jingle_defeat"), 1);
    ASSERT_TRUE(Launch::battle_outcome);
    EXPECT_NE(Launch::battle_outcome->find(R"("result":"defeat","stars":0)"), std::string::npos);
    EXPECT_EQ(Time::time_scale(), 1.f) << "a defeat changes no speed";

    tap("popup_defeat/panel/btReplay");
    tick();
    EXPECT_EQ(map().getEnemyInWave(0), first_wave + 2) << "one defeat already reads as 2";
    to_selection();
    choose({kArcher});
    confirm();
    map().Defeat();
    // The second defeat counts on from the 2 that the first one reads as, so the store goes from 1
    // to 3.
    EXPECT_EQ(Settings::get_int("m_lose"), 3);
}

// A script names a button by its name alone: the shown popup's, not the hidden pause popup's that
// comes first in the scene.
TEST_F(PopupGameTest, AScriptTapOnAButtonByNameReachesTheOneOnScreen) {
    play({kArcher});
    win();
    tick(150);
    InputScript steps = InputScript::parse(R"([{"tap": "**/btMenu"}])", "menu.json");
    // The limit of five steps keeps a script that never finishes from hanging the test; the scene
    // check below fails instead.
    for (int i = 0; i < 5 && !steps.finished(); ++i) {
        InputEvents ev;
        ASSERT_TRUE(steps.fill(ev, Canvas::screen())) << steps.error();
        Runner::step(ev);
    }
    tick();
    EXPECT_EQ(Engine::current_scene(), scene_names::kHome);
}

// Only the menu, next and replay buttons reset the speed; the shop and the betting game keep it.
// Past a world's last level "next" goes back to choose one.
TEST_F(PopupGameTest, TheLeavingButtonsLoadTheirScenes) {
    struct Case {
        const char* button;
        int world, level;
        const char* scene;
        int cur_level;
        float time_scale;
    };
    // From level 3 "next" leads to 4. Level 54 has no successor, so the current level stays 54 and
    // the player is sent to the level list, or home from the last world.
    const Case cases[] = {
        {"popup_victory/panel/btMenu", 0, 3, scene_names::kHome, 3, 1},
        {"popup_victory/panel/btNext", 0, 3, scene_names::kGame, 4, 1},
        {"popup_victory/panel/btNext", 0, 54, scene_names::kMap, 54, 1},
        {"popup_victory/panel/btNext", 4, 54, scene_names::kHome, 54, 1},
        {"popup_victory/panel/btReplay", 0, 3, scene_names::kGame, 3, 1},
        {"popup_victory/panel/btShop", 0, 3, scene_names::kShop, 3, 2},
        {"popup_victory/panel/btBet", 0, 3, scene_names::kBet, 3, 2},
    };
    register_shop_scene();
    register_bet_scene();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " on level " + std::to_string(c.level) + " of world " + std::to_string(c.world));
        battle(c.world, c.level);
        to_selection();
        choose({kArcher});
        confirm();
        // Double speed is on before the win, so a button that resets the speed (1) can be told
        // from one that keeps it (2).
        tap("bt_speed");
        win();
        tick(150);
        // Replay and next load the scene that is already open, so its name proves nothing; a
        // different popup instance shows that it was built anew.
        const Handle<PopupGame> before = PopupGame::ins;
        // Drops the lines logged during the battle, so an error found below comes from this tap.
        log_lines.clear();
        tap(c.button);
        tick();
        EXPECT_EQ(Engine::current_scene(), c.scene);
        EXPECT_FALSE(logged(LogLevel::Error, "is not in the game"));
        // Converted to a string so that the text is compared and not two pointers.
        if (c.scene == std::string(scene_names::kGame)) {
            EXPECT_FALSE(PopupGame::ins == before) << "a new battle";
        }
        EXPECT_EQ(Data::getCurLevel(), c.cur_level);
        EXPECT_EQ(Time::time_scale(), c.time_scale);
    }
}

}  // namespace
}  // namespace lw::test
