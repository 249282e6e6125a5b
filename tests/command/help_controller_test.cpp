/*
 * Follows the first-battle tutorial through real taps: one hand marker moves from a hero slot to a
 * cell, then hides once a hero is placed. That placement also sets the game_help setting, and a
 * later battle then shows no hints, so the tests replay a battle both after a placement and
 * without one.
 */
#include "command/HelpController.h"

#include "command/command_fixture.h"

namespace lw::test {
namespace {

class HelpTest : public CommandTest {
protected:
    // Null means that no hint has been made yet. After a placement the marker still exists but is
    // inactive, so the tests check the two states differently.
    static Object* marker() { return HelpController::ins ? HelpController::ins->helpPool.get() : nullptr; }
    static bool marker_at(const char* place) {
        const Object* m = marker();
        return m && m->active_in_hierarchy() && m->parent() && m->parent()->name == place;
    }
};

TEST_F(HelpTest, TheFirstBattlePointsAtASlotThenAtACellAndStopsForGoodAtTheFirstPlacement) {
    battle(0, 0);
    to_selection();
    choose({kArcher});
    tap("bt_Done");
    // The camera needs 150 ticks to return after the confirm, so this stops 10 short of play.
    tick(140);
    EXPECT_EQ(marker(), nullptr) << "no hint before play starts";
    tick(10);
    ASSERT_TRUE(shown("HeroBar"));
    EXPECT_TRUE(marker_at("help_slot"));
    EXPECT_EQ(marker()->parent()->parent()->name, "bt_hero_0");

    tap("bt_hero_0");
    EXPECT_TRUE(marker_at("help_cell"));
    tap("bt_hero_0");
    EXPECT_TRUE(marker_at("help_cell")) << "there is no third place: the hand stays";
    EXPECT_EQ(Settings::get_int("game_help"), 0);

    tap_cell(2, 1);
    ASSERT_NE(hero_on(2, 1), nullptr);
    EXPECT_FALSE(marker()->active_self());
    EXPECT_EQ(Settings::get_int("game_help"), 1);

    tap("btPause");
    tick(20);
    tap("btReplay");
    tap("btLeaveYes");
    tick();
    to_selection();
    choose({kArcher});
    confirm();
    EXPECT_EQ(marker(), nullptr) << "the next battle teaches nothing";
    EXPECT_FALSE(HelpController::ins->isHelped);
}

TEST_F(HelpTest, ABattleLeftBeforeAnyPlacementTeachesAgainNextTime) {
    play({kArcher});
    ASSERT_TRUE(marker_at("help_slot"));
    tap("btPause");
    tick(20);
    tap("btReplay");
    tap("btLeaveYes");
    tick();
    to_selection();
    choose({kArcher});
    confirm();
    EXPECT_TRUE(marker_at("help_slot"));
}

// The cell hint is laid over the cell it names, wherever the canvas puts the field.
TEST_F(HelpTest, TheCellHintStandsOverItsCell) {
    play({kArcher});
    // The hint's rectangle and the cell's projected position are compared in the same pixels, with
    // one pixel of tolerance.
    const Rect spot = find("help_cell")->get<UIRect>()->canvas_rect();
    const Vec2 px = Camera::main()->world_to_screen({cell_at(2, 1), 0}, Canvas::screen());
    EXPECT_NEAR(spot.centre().x, px.x, 1.f);
    EXPECT_NEAR(spot.centre().y, px.y, 1.f);
}

}  // namespace
}  // namespace lw::test
