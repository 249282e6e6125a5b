// Every screen's own way back, pressed on screen and by the back key: both end in the same place.
// And an advert over any screen takes every key: the back key does what its close does there and
// nothing else, whatever opened behind it.
#include <functional>
#include <string>
#include <vector>

#include "economy/economy_fixture.h"
#include "foundation/Data.h"

namespace lw::test {
namespace {

class BackControlsTest : public EconomyTest {
protected:
    struct Screen {
        const char* what;
        std::function<void(BackControlsTest&)> open;  // reaches the screen, the control on show
        const char* control;                           // its on-screen way back
    };

    void settle() { tick_seconds(kPopupSeconds); }

    // Where the player stands: the scene and which of the screens' panels and popups are up.
    static std::string where() {
        std::string s = Engine::current_scene();
        for (const char* o : {"panel_chose_hero", "panel_shopHero", "panel_shopRuby", "panel_bet", "popup_option",
                              "popup_quit", "popup_select_world", "popup_pause"})
            if (shown(o)) s += std::string(" +") + o;
        return s;
    }

    static std::vector<Screen> screens() {
        const auto home_popup = [](const char* opener) {
            return [opener](BackControlsTest& t) {
                t.open(scene_names::kHome);
                t.tap(opener);
                t.settle();
            };
        };
        const auto selection = [](int world) {
            return [world](BackControlsTest& t) {
                t.battle(world, 0);
                t.to_selection();
            };
        };
        const auto ruby_panel = [](const char* scene) {
            return [scene](BackControlsTest& t) {
                t.open(scene);
                t.tap("btShopRuby");
            };
        };
        return {
            {"options", home_popup("showOption"), "btOK"},
            {"worlds", home_popup("showSelectWorld"), "hideSelectWorld"},
            {"quit", home_popup("showQuit"), "btNo"},
            {"level list",
             [](BackControlsTest& t) {
                 Settings::set_int("map", 2);
                 t.open(scene_names::kMap);
             },
             "btBack"},
            {"hero selection of a world", selection(1), "btBackChose"},
            {"hero selection of the adventure", selection(4), "btBackChose"},
            {"hero shop", [](BackControlsTest& t) { t.open(scene_names::kShop); }, "btBackMain"},
            {"ruby shop of the hero shop", ruby_panel(scene_names::kShop), "btBackShopHero"},
            {"betting game", [](BackControlsTest& t) { t.open(scene_names::kBet); }, "btBackMain"},
            {"ruby shop of the betting game", ruby_panel(scene_names::kBet), "btBackBet"},
        };
    }
};

TEST_F(BackControlsTest, EachScreensBackControlAndTheBackKeyEndInTheSamePlace) {
    for (const Screen& s : screens()) {
        SCOPED_TRACE(s.what);
        s.open(*this);
        const std::string before = where();
        tap(s.control);
        settle();
        const std::string by_control = where();
        EXPECT_NE(by_control, before) << "the control went somewhere";

        s.open(*this);
        ASSERT_EQ(where(), before);
        key("Escape");
        settle();
        EXPECT_EQ(where(), by_control);
    }
}

TEST_F(BackControlsTest, AnAdvertOverAnyScreenTakesTheBackKeyAndEveryOtherKey) {
    with_ads(AdOffer::Main);
    for (const Screen& s : screens()) {
        SCOPED_TRACE(s.what);
        s.open(*this);
        tick_seconds(AdServices::kLoadSeconds + 0.1f);
        const std::string before = where();
        store_ruby(10);
        MainAdNetwork::RewardBasedVideo()->Show();
        ASSERT_TRUE(AdServices::overlay_open());
        tick_seconds(1);
        key("C");
        key("Escape");
        settle();
        EXPECT_FALSE(AdServices::overlay_open()) << "the back key closed the advert";
        EXPECT_EQ(where(), before) << "and nothing behind it";
        EXPECT_EQ(stored_ruby(), 10) << "closed before its countdown ended, it grants nothing";
    }

    // An advert that opened before the screen behind it (the selection opens while it plays) is
    // still the one on top.
    battle(1, 0);
    tick_seconds(AdServices::kLoadSeconds + 0.1f);
    ASSERT_FALSE(shown("panel_chose_hero"));
    MainAdNetwork::RewardBasedVideo()->Show();
    ASSERT_TRUE(AdServices::overlay_open());
    to_selection();
    key("Escape");
    settle();
    EXPECT_FALSE(AdServices::overlay_open());
    EXPECT_EQ(Engine::current_scene(), scene_names::kGame);
    EXPECT_TRUE(shown("panel_chose_hero")) << "the selection behind it stays";

    // Once "Reward earned!" shows, the back key closes it and the reward stays.
    open_after_home(scene_names::kShop);
    tap("bt_VideoAds");
    tick_seconds(AdServices::kVideoSeconds);
    const int rewarded = stored_ruby();
    EXPECT_GT(rewarded, 10);
    key("Escape");
    tick();
    EXPECT_FALSE(AdServices::overlay_open());
    EXPECT_EQ(stored_ruby(), rewarded);
    EXPECT_EQ(Engine::current_scene(), scene_names::kShop);
}

// In a battle the development key C adds gold; under an advert it reaches nothing.
TEST_F(BackControlsTest, NoKeyReachesTheBattleUnderAnAdvert) {
    with_ads(AdOffer::Main);
    open(scene_names::kHome);
    tick_seconds(AdServices::kLoadSeconds + 0.1f);
    play({kArcher});
    const std::string gold = counter();
    MainAdNetwork::RewardBasedVideo()->Show();
    ASSERT_TRUE(AdServices::overlay_open());
    key("C");
    tick_seconds(0.5f);
    EXPECT_EQ(counter(), gold);
    key("Escape");
    tick_seconds(0.5f);
    EXPECT_FALSE(shown("popup_pause")) << "the back key closed the advert, it did not pause";
    key("C");
    tick_seconds(0.5f);
    EXPECT_NE(counter(), gold) << "with the advert gone the key works again";
}

}  // namespace
}  // namespace lw::test
