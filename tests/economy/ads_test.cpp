// The advertising manager over the local services: when videos are ready, which network plays
// them, what a video watched or closed early grants, the banner and the interstitial where the
// screens ask for them, and the one manager of a run.
#include "economy_fixture.h"

namespace lw {
namespace {

// Gives the tests direct reach to the manager behind the screens, for state that no button or text
// shows, such as the network in use or the number of live copies.
class AdsTest : public test::EconomyTest {
protected:
    // The cast is unchecked and the pointer is empty when no advertising runs, so call this only
    // after with_ads and once a scene has been opened.
    static AdsManager& ads() { return *static_cast<AdsManager*>(AdControl::adcontrol.get()); }
    // Looks at root objects only and leaves out those already destroyed, so a copy that has
    // removed itself does not count even if the engine still lists it.
    static int managers() {
        int n = 0;
        for (const Object* r : Engine::roots()) n += r->get<AdsManager>() && !r->is_destroyed() ? 1 : 0;
        return n;
    }
};

TEST_F(AdsTest, WithoutAdvertisingNoManagerExistsAndNoScreenOffersAVideo) {
    open_after_home(scene_names::kShop);
    EXPECT_FALSE(AdControl::adcontrol);
    EXPECT_FALSE(shown("bt_VideoAds"));
    EXPECT_FALSE(AdServices::banner_visible());
}

TEST_F(AdsTest, EachOfferDecidesWhetherAndFromWhichNetworkAVideoIsReadyHalfASecondAfterTheStart) {
    struct Case {
        AdOffer offer;
        bool ready, main;
    };
    // The last case expects false twice: with no network ready, isMainNetwork must not claim the
    // main one.
    for (Case c : {Case{AdOffer::Main, true, true}, Case{AdOffer::Second, true, false}, Case{AdOffer::None, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.offer));
        // Each round starts from a reset engine, so the systems and scenes are installed again and
        // the offer is set before the scene opens.
        Engine::reset();
        Runner::install_systems();
        register_menu_scenes();
        with_ads(c.offer);
        open(scene_names::kHome);
        // The two steps bracket the load time: 0.02 s short of it nothing may be ready, and the
        // next 0.02 s reaches it exactly.
        tick_seconds(AdServices::kLoadSeconds - 0.02f);
        EXPECT_FALSE(ads().IsLoadedVideo()) << "the services have not answered yet";
        tick_seconds(0.02f);
        EXPECT_EQ(ads().IsLoadedVideo(), c.ready);
        EXPECT_EQ(ads().isMainNetwork, c.main);
    }
    // Checked after the loop, so the lines may come from different rounds: the Main offer loads,
    // while the other two leave the main network without a video.
    EXPECT_TRUE(logged(LogLevel::Info, "HandleRewardBasedVideoLoaded event received"));
    EXPECT_TRUE(logged(LogLevel::Info, "HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
}

TEST_F(AdsTest, AScreenSetUpBeforeTheServicesAnswerShowsNoVideoButtonForItsWholeLife) {
    with_ads(AdOffer::Main);
    // The shop is the first scene here, so it is set up before the load time has passed. The video
    // is ready 2 s later, yet a button hidden at set-up stays hidden; one that was shown at set-up
    // does come back, as AVideoButtonIsShownOnlyWhileAPressPlaysAVideo checks.
    open(scene_names::kShop);
    tick_seconds(2);
    EXPECT_TRUE(ads().IsLoadedVideo());
    EXPECT_FALSE(shown("bt_VideoAds"));
}

TEST_F(AdsTest, AVideoWatchedToTheEndGrantsTheLatestRequestAndTheRubyShopShowsItAtOnce) {
    with_ads(AdOffer::Main);
    store_ruby(10);
    open_after_home(scene_names::kShop);
    ASSERT_TRUE(shown("bt_VideoAds"));
    EXPECT_EQ(text_of("txt_bonus_ruby"), "50");
    tap("bt_VideoAds");
    ASSERT_TRUE(AdServices::overlay_open());
    ads().showvideoAds(70);  // a later request while the first plays: its amount is the one granted
    tick_seconds(AdServices::kVideoSeconds - 0.05f);
    EXPECT_EQ(stored_ruby(), 10) << "not before the countdown ends";
    tick_seconds(0.05f);
    // 10 + 70 = 80: the later request replaces the button's 50. Adding both would give 130, and
    // keeping the first would give 60.
    EXPECT_EQ(stored_ruby(), 80);
    EXPECT_EQ(text_of("txt_shophero_ruby"), "80");
    EXPECT_EQ(text_of("txt_shopruby_ruby"), "80");
    tap("btCloseAd");
    EXPECT_FALSE(AdServices::overlay_open());
    EXPECT_EQ(stored_ruby(), 80) << "closing after the reward grants nothing more";
    for (const char* line : {"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
                             "HandleRewardBasedVideoClosed event received"})
        EXPECT_TRUE(logged(LogLevel::Info, line)) << line;
    tick_seconds(AdServices::kLoadSeconds);
    EXPECT_TRUE(ads().IsLoadedVideo()) << "the reward asked for the next video";
}

TEST_F(AdsTest, AVideoClosedBeforeItsCountdownEndsGrantsNothingOnEitherNetwork) {
    for (AdOffer offer : {AdOffer::Main, AdOffer::Second}) {
        SCOPED_TRACE(static_cast<int>(offer));
        Engine::reset();
        Runner::install_systems();
        register_menu_scenes();
        register_shop_scene();
        register_bet_scene();
        // The log checks below expect a line to be absent in one of the rounds, so lines left from
        // the Main round would fail the Second one.
        log_lines.clear();
        with_ads(offer);
        store_ruby(10);
        open_after_home(scene_names::kBet);
        ASSERT_TRUE(shown("bt_VideoAds"));
        tap("bt_VideoAds");
        ASSERT_TRUE(AdServices::overlay_open());
        tick_seconds(AdServices::kVideoSeconds - 1);
        AdServices::close_overlay();
        EXPECT_FALSE(AdServices::overlay_open());
        // One second of the countdown was left at closing. Waiting two shows that it does not run
        // on unseen and pay late.
        tick_seconds(2);
        EXPECT_EQ(stored_ruby(), 10);
        // Each network reports an early close with its own line, so each check demands the line
        // for one offer and its absence for the other.
        EXPECT_EQ(logged(LogLevel::Warning, "The player skipped the video - DO NOT REWARD!"), offer == AdOffer::Second);
        EXPECT_EQ(logged(LogLevel::Info, "HandleRewardBasedVideoClosed event received"), offer == AdOffer::Main);
    }
}

TEST_F(AdsTest, ASecondNetworkVideoWatchedToTheEndIsCreditedWhenItCloses) {
    with_ads(AdOffer::Second);
    store_ruby(0);
    open_after_home(scene_names::kBet);
    ASSERT_TRUE(shown("bt_VideoAds"));
    tap("bt_VideoAds");
    tick_seconds(AdServices::kVideoSeconds);
    // Unlike the main network, which pays when the countdown ends, this one pays nothing until the
    // overlay is closed, so the balance is still 0 here.
    EXPECT_EQ(stored_ruby(), 0);
    tap("btCloseAd");
    EXPECT_EQ(stored_ruby(), GM_Bet::kVideoBonus);
}

TEST_F(AdsTest, AnOpenOverlayTakesEveryTapUntilItIsClosed) {
    with_ads(AdOffer::Main);
    open_after_home(scene_names::kShop);
    tap("bt_VideoAds");
    // Forgets the sounds made so far, so that the click count below covers only the tap made under
    // the overlay.
    Audio::clear_records();
    tap("btBackMain");
    tick();
    EXPECT_EQ(Engine::current_scene(), scene_names::kShop);
    EXPECT_EQ(clicks(), 0);
    tap("btCloseAd");
    // The same button works once the overlay has gone, which shows that the overlay held back the
    // first tap and not a dead button.
    tap("btBackMain");
    tick();
    EXPECT_EQ(Engine::current_scene(), scene_names::kHome);
}

TEST_F(AdsTest, ACopyBroughtByALaterSceneRemovesItselfLeavingOneBannerAndOneSetOfHandlers) {
    with_ads(AdOffer::Main);
    open(scene_names::kLoading);
    const AdControl* first = AdControl::adcontrol.get();
    // Home comes twice, so returning to a scene already visited is covered too. The two ticks
    // after each load give a newly brought copy time to remove itself.
    for (const char* scene : {scene_names::kHome, scene_names::kShop, scene_names::kHome}) {
        Engine::load_scene(scene);
        tick(2);
    }
    EXPECT_EQ(AdControl::adcontrol.get(), first);
    EXPECT_EQ(managers(), 1);
    EXPECT_EQ(MainAdNetwork::banners(), 1);
    EXPECT_EQ(MainAdNetwork::RewardBasedVideo()->handler_sets(), 1);
    int started = 0;
    for (const auto& l : log_lines) started += l.text == "StartBanner" ? 1 : 0;
    EXPECT_EQ(started, 1);
}

TEST_F(AdsTest, TheMenusHideTheBannerThatTheBattlesPauseAndVictoryShow) {
    with_ads(AdOffer::Main);
    open(scene_names::kLoading);
    tick_seconds(AdServices::kLoadSeconds + 0.1f);
    EXPECT_TRUE(AdServices::banner_visible()) << "the banner shows once loaded";
    for (const char* scene : {scene_names::kHome, scene_names::kMap, scene_names::kShop}) {
        SCOPED_TRACE(scene);
        // Shown again before each load; otherwise the banner would still be hidden from the
        // previous scene and the check would pass without this scene doing anything.
        ads().ShowBanner();
        Engine::load_scene(scene);
        tick(2);
        EXPECT_FALSE(AdServices::banner_visible());
    }
    battle(0, 0);
    EXPECT_FALSE(AdServices::banner_visible()) << "the level intro hides it";
    to_selection();
    choose({kArcher});
    confirm();
    tap("btPause");
    tick();
    EXPECT_TRUE(AdServices::banner_visible());
    tick_seconds(0.2f);
    tap("btResume");
    // No tick in between: resuming must hide the banner within the tap itself.
    EXPECT_FALSE(AdServices::banner_visible());
    popups().Victory();
    tick();
    EXPECT_TRUE(AdServices::banner_visible());
    EXPECT_TRUE(logged(LogLevel::Info, "Show Banner"));
    EXPECT_TRUE(logged(LogLevel::Info, "Hide Banner"));
}

TEST_F(AdsTest, TheVictoryPopupOffersAndGrantsOneHundredAndItsShopButtonShowsAnInterstitialAtDoubleSpeed) {
    with_ads(AdOffer::Main);
    store_ruby(0);
    open(scene_names::kHome);
    // The video has to be loaded before the battle ends, so the wait happens at Home, with 0.1 s
    // to spare.
    tick_seconds(AdServices::kLoadSeconds + 0.1f);
    play({kArcher});
    tap("bt_speed");
    ASSERT_EQ(Time::time_scale(), 2);
    popups().Victory();
    tick_seconds(0.5f);
    ASSERT_TRUE(shown("bt_VideAds"));
    EXPECT_EQ(text_of("txt_bonus_ruby"), "100");
    // Read after Victory, so that anything the win itself stores is already in the baseline and
    // the difference is the video's 100 alone.
    const int before = stored_ruby();
    const std::string reward = text_of("txt_coin_win");
    tap("bt_VideAds");
    // The button goes at the press, not at the payment, so a second press cannot ask for another
    // video.
    EXPECT_FALSE(shown("bt_VideAds"));
    tick_seconds(AdServices::kVideoSeconds);
    EXPECT_EQ(stored_ruby(), before + 100);
    EXPECT_EQ(text_of("txt_coin_win"), std::to_string(std::stoi(reward) + 100)) << "the reward shows the video's rubies at once";
    tap("btCloseAd");
    // Waits until another video has had time to load; without this the missing button could just
    // mean that none was ready.
    tick_seconds(AdServices::kLoadSeconds + 0.1f);
    EXPECT_FALSE(shown("bt_VideAds")) << "the offer was taken: one video per victory";

    tick_seconds(AdServices::kLoadSeconds);  // the next interstitial has loaded long since
    Object* shop = nullptr;
    // Searches depth first inside the victory popup and keeps the first btShop it meets. It is a
    // std::function because the lambda has to call itself.
    std::function<void(Object*)> walk = [&](Object* o) {
        if (!shop && o->name == "btShop") shop = o;
        for (Object* c : o->children()) walk(c);
    };
    walk(find("popup_victory"));
    ASSERT_NE(shop, nullptr);
    shop->get<Button>()->click();
    tick();
    EXPECT_EQ(Engine::current_scene(), scene_names::kShop);
    EXPECT_TRUE(logged(LogLevel::Info, "ShowInterstitialAd"));
    EXPECT_TRUE(AdServices::overlay_open()) << "the interstitial shows over the shop";
    EXPECT_EQ(Time::time_scale(), 2) << "the shop plays at the speed the battle left";
    EXPECT_FALSE(AdServices::banner_visible());
    tick_seconds(AdServices::kInterstitialSeconds);
    tap("btCloseAd");
    EXPECT_FALSE(AdServices::overlay_open());
}

TEST_F(AdsTest, TheBannerCoversNoButtonOfThePauseVictoryOrDefeatPopupAtAnyScreenShape) {
    with_ads(AdOffer::Main);
    // The shapes run from 4:3 (1024 / 768 = 1.33) to 21:9 (2520 / 1080 = 2.33), the narrowest and
    // widest checked.
    for (Vec2 screen : {Vec2{1024, 768}, Vec2{1280, 720}, Vec2{2340, 1080}, Vec2{2520, 1080}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        Canvas::set_screen(screen);
        battle(0, 0);
        tick_seconds(AdServices::kLoadSeconds + 0.1f);
        ads().ShowBanner();
        for (const char* popup : {"popup_pause", "popup_victory", "popup_defeat"}) {
            Object* p = find(popup);
            p->set_active(true);
            // The popups are forced open without playing their opening, so the full scale is set
            // by hand; the rectangles measured below must be those of a fully opened popup.
            p->set_local_scale({1, 1, 1});
        }
        // No victory was played here, so the offer is switched on by hand to have its rectangle
        // checked as well.
        if (Object* video = find("bt_VideAds")) video->set_active(true);
        tick();
        ASSERT_TRUE(AdServices::banner_visible());
        const Rect banner = AdServices::banner_rect();
        EXPECT_GE(banner.w, Canvas::size(screen).x - 1) << "the banner spans the width";
        int checked = 0;
        for (const char* popup : {"popup_pause", "popup_victory", "popup_defeat"}) {
            std::function<void(const Object*)> walk = [&](const Object* o) {
                if (o->get<Button>() && o->active_in_hierarchy()) {
                    const Rect r = o->get<UIRect>()->canvas_rect();
                    // The far y edge of a button may touch the near edge of the banner but not
                    // pass it: with the banner at y 620, a button at y 560 with height 60 just
                    // passes.
                    EXPECT_LE(r.y + r.h, banner.y) << popup << "/" << o->name;
                    ++checked;
                }
                for (const Object* c : o->children()) walk(c);
            };
            walk(find(popup));
        }
        // Guards against an empty check: if the walk met few or no active buttons, the comparisons
        // above would pass without proving anything. The count covers the three popups together
        // for one screen shape.
        EXPECT_GE(checked, 10);
    }
    // The screen is a static setting, so it is put back for the tests that follow.
    Canvas::set_screen({1280, 720});
}

// A video button on screen always plays a video: closed early, it goes until the next video has
// loaded, then a press plays that one; on the victory popup the same, until one has paid.
TEST_F(AdsTest, AVideoButtonIsShownOnlyWhileAPressPlaysAVideo) {
    struct Case {
        const char* scene;
        const char* button;
    };
    // The battle scene's button is spelt bt_VideAds, unlike the other two, and the names must
    // match the scenes exactly.
    for (Case c : {Case{scene_names::kShop, "bt_VideoAds"}, Case{scene_names::kBet, "bt_VideoAds"}, Case{scene_names::kGame, "bt_VideAds"}}) {
        SCOPED_TRACE(c.scene);
        Engine::reset();
        Runner::install_systems();
        register_menu_scenes();
        register_shop_scene();
        register_bet_scene();
        with_ads(AdOffer::Main);
        store_ruby(10);
        // The string_view compares the text; comparing two const char pointers would compare
        // addresses. The battle scene needs its own path, because its button appears only after a
        // victory.
        if (std::string_view(c.scene) == scene_names::kGame) {
            open(scene_names::kHome);
            tick_seconds(AdServices::kLoadSeconds + 0.1f);
            play({kArcher});
            popups().Victory();
            tick_seconds(0.5f);
        } else {
            open_after_home(c.scene);
        }
        ASSERT_TRUE(shown(c.button));
        const int before = stored_ruby();
        tap(c.button);
        ASSERT_TRUE(AdServices::overlay_open());
        tick_seconds(1);
        tap("btCloseAd");
        EXPECT_EQ(stored_ruby(), before) << "closed early: nothing paid";
        EXPECT_FALSE(shown(c.button)) << "no button while no video is ready";
        tick_seconds(AdServices::kLoadSeconds + 0.1f);
        ASSERT_TRUE(shown(c.button)) << "the next video has loaded";
        tap(c.button);
        EXPECT_TRUE(AdServices::overlay_open()) << "the press plays it";
        tick_seconds(AdServices::kVideoSeconds);
        tap("btCloseAd");
        // Only an increase is asked for, because the amount differs by screen: the shop pays 50
        // and the victory popup 100.
        EXPECT_GT(stored_ruby(), before);
    }
}

// The victory popup's offer is a video (its icon says so) and lies inside the panel, clear of the
// leaving buttons and their captions, at every screen shape.
TEST_F(AdsTest, TheVictoryVideoOfferShowsAVideoIconInsideThePanelAtEveryShape) {
    with_ads(AdOffer::Main);
    open(scene_names::kHome);
    tick_seconds(AdServices::kLoadSeconds + 0.1f);
    play({kArcher});
    popups().Victory();
    tick_seconds(2);
    for (Vec2 screen : {Vec2{1024, 768}, Vec2{1280, 720}, Vec2{2520, 1080}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        Canvas::set_screen(screen);
        // Lets the layout follow the new screen shape before any rectangle is read.
        tick();
        ASSERT_TRUE(shown("bt_VideAds"));
        // Looks only below popup_victory, so an object of the same name elsewhere in the scene
        // cannot be measured by mistake. A missing name is reported and yields an empty Rect,
        // because a fatal ASSERT cannot be used in a lambda that returns a value.
        const auto rect_in_popup = [](std::string_view name) {
            const Object* found = nullptr;
            std::function<void(const Object*)> walk = [&](const Object* o) {
                if (!found && o->name == name) found = o;
                for (const Object* c : o->children()) walk(c);
            };
            walk(find("popup_victory"));
            EXPECT_NE(found, nullptr) << name;
            return found ? found->get<UIRect>()->canvas_rect() : Rect{};
        };
        EXPECT_TRUE(shown("bt_VideAds/icon_video")) << "the offer says it is a video";
        const Rect panel = rect_in_popup("panel");
        const Rect video = rect_in_popup("bt_VideAds");
        EXPECT_GE(video.x, panel.x);
        EXPECT_GE(video.y, panel.y);
        EXPECT_LE(video.x + video.w, panel.x + panel.w);
        EXPECT_LE(video.y + video.h, panel.y + panel.h);
        for (const char* other : {"reward", "btMenu", "btNext", "star_2"}) {
            const Rect o = rect_in_popup(other);
            // Two rectangles are apart if one lies wholly to the left, right, above or below the
            // other; shared edges are allowed. A video button spanning x 400 to 600 is clear of
            // one starting at 600, but one starting at 590 must be clear of it in y.
            const bool apart = o.x + o.w <= video.x || video.x + video.w <= o.x || o.y + o.h <= video.y || video.y + video.h <= o.y;
            EXPECT_TRUE(apart) << other;
        }
    }
    Canvas::set_screen({1280, 720});
}

}  // namespace
}  // namespace lw
