// The betting game played as a player plays it: stake buttons, hero taps, the spin with its three
// reels, the booking, and leaving for the ruby shop or the home menu in the middle of a spin.
#include <limits>
#include <vector>

#include "economy_fixture.h"

namespace lw {
namespace {

// The rules of a spin: after each reel stops, its frame pulses for 0.7 s (0.1 s before, 0.4 s
// grown, 0.2 s back) before the next one runs on; the booked result stays 1.5 s.
constexpr float kPulse = 0.7f;
constexpr float kBookedShown = 1.5f;

class BetTest : public test::EconomyTest {
protected:
    // Seconds of game time from the spin button to each reel's final picture (its win shows with
    // it), to the booking (the moment the last reel stops) and to the table's reset; the seconds a
    // picture shows and the pictures of each reel are the scene's own (GM_Bet's time_change, loop).
    float final_picture(int reel) {
        const GM_Bet& b = bet();
        float t = 0;
        for (int r = 0; r < reel; ++r) t += b.loop[static_cast<size_t>(r)] * b.time_change + kPulse;
        return t + b.loop[static_cast<size_t>(reel)] * b.time_change;
    }
    float reveal(int reel) { return final_picture(reel); }
    float booking() { return final_picture(2); }
    float table_reset() { return booking() + kPulse + kBookedShown; }
    int pictures() {
        int n = 0;
        for (int l : bet().loop) n += l;
        return n;
    }

    // The balance is stored before the scene opens, so the scene starts from it. The sound records
    // are emptied last, so later counts cover only what the test itself does.
    void open_bet(int rubies) {
        store_ruby(rubies);
        open(scene_names::kBet);
        Audio::clear_records();
    }
    GM_Bet& bet() { return *find("GM_Bet")->get<GM_Bet>(); }
    // The amount button is tapped once and holds for the hero taps that follow. A hero listed
    // twice is staked twice.
    void stake(int amount_index, std::initializer_list<int> heroes) {
        tap("bt_ratio" + std::to_string(amount_index));
        for (int h : heroes) tap("bt_chooseHero" + std::to_string(h));
    }
    // Taps spin with reels that will show these heroes; returns the tick of the tap's release.
    uint64_t spin(std::array<int, 3> reels) {
        // Seeding comes directly before the tap because the seed is chosen for the next three
        // draws. Another draw from the game stream in between would shift the reels.
        Random::seed_all(seed_for_reels(reels));
        tap("bt_bet");
        return Time::frame_count();
    }
    // Ticks until `seconds` of game time after the spin's tap (at the current time scale).
    void until(uint64_t spun, float seconds) {
        // Adding a half rounds to the nearest tick: with ticks of 0.01 s the booking at 7.3 s is
        // 730 ticks after the spin at scale 1 and 365 at scale 2. The target counts from the spin
        // and not from now, so successive calls do not add up their rounding. A moment already
        // past costs no tick.
        const auto at = spun + static_cast<uint64_t>(seconds / (Time::kTickSeconds * Time::time_scale()) + 0.5f);
        while (Time::frame_count() < at) tick();
    }
    static std::vector<uint64_t> ticks_of(std::string_view clip) {
        std::vector<uint64_t> ticks;
        for (const auto& r : Audio::records())
            if (r.source == "sound_eff" && r.clip == clip) ticks.push_back(r.tick);
        return ticks;
    }
};

TEST_F(BetTest, TheReelsPayTwiceTheStakeOnTheHeroTheyShowAndTheSpinBooksTheNetResult) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> stakes;  // hero, taps of 10
        std::array<int, 3> reels;
        std::array<const char*, 3> won_after_reveal;
        int booked;
    };
    const Case cases[] = {
        {"10 on hero 2, reels 2 2 5", {{2, 1}}, {2, 2, 5}, {"20", "40", "40"}, +30},
        {"10 on heroes 2 and 3, reels 0 1 4", {{2, 1}, {3, 1}}, {0, 1, 4}, {"0", "0", "0"}, -20},
        {"20 on hero 7, reels 7 7 7", {{7, 2}}, {7, 7, 7}, {"40", "80", "120"}, +100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_bet(100);
        tap("bt_ratio1");
        for (auto [hero, taps] : c.stakes)
            for (int t = 0; t < taps; ++t) tap("bt_chooseHero" + std::to_string(hero));
        const uint64_t spun = spin(c.reels);
        for (int r = 0; r < 3; ++r) {
            until(spun, reveal(r) - 0.01f);
            const int before = r == 0 ? 0 : std::stoi(c.won_after_reveal[static_cast<size_t>(r - 1)]);
            EXPECT_EQ(text_of("txt_total_win"), std::to_string(before)) << "before reveal " << r;
            EXPECT_EQ(stored_ruby(), 100) << "nothing is stored before the last reel stops";
            until(spun, reveal(r));
            EXPECT_EQ(text_of("txt_total_win"), c.won_after_reveal[static_cast<size_t>(r)]) << "reveal " << r;
        }
        EXPECT_EQ(stored_ruby(), 100 + c.booked) << "booked as the last reel stops";
        EXPECT_EQ(text_of("txt_ruby"), std::to_string(100 + c.booked));
        until(spun, table_reset());
        EXPECT_EQ(text_of("txt_total_bet"), "0") << "the table is cleared for the next bet";
        EXPECT_TRUE(interactable("bt_chooseHero0"));
        EXPECT_FALSE(interactable("bt_bet"));
    }
}

TEST_F(BetTest, WithFourRubiesEveryStakeIsRefusedYetTheFirstTapOpensBetAndClearAndTheSpinBooksNothing) {
    open_bet(4);
    for (int i = 0; i < 6; ++i) tap("bt_ratio" + std::to_string(i));
    EXPECT_EQ(warnings(), 6);
    EXPECT_EQ(bet().choose_ratio, 0);
    EXPECT_FALSE(interactable("bt_bet"));
    tap("bt_chooseHero1");
    EXPECT_EQ(warnings(), 7);
    EXPECT_TRUE(interactable("bt_bet")) << "the refused first tap still opens the bet";
    EXPECT_TRUE(interactable("bt_clear"));
    EXPECT_EQ(state_of("bt_chooseHero1"), "none");
    EXPECT_EQ(text_of("bt_chooseHero1/txt_bet"), "0");
    EXPECT_EQ(text_of("txt_ruby"), "4");
    const uint64_t spun = spin({1, 1, 1});
    until(spun, table_reset());
    EXPECT_EQ(stored_ruby(), 4);
}

TEST_F(BetTest, WithThirtyRubiesThreeStakesOfTenPassAndTheFourthIsRefused) {
    open_bet(30);
    tap("bt_ratio1");
    // The stakes add up to 30 while the stored balance stays 30. The fourth tap would bring the
    // total to 40 and is refused, so stakes already on the table have to count in the check.
    for (int h : {0, 4, 4}) tap("bt_chooseHero" + std::to_string(h));
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(one_shots("stake_clink"), 3);
    EXPECT_EQ(text_of("txt_ruby"), "0");
    EXPECT_EQ(text_of("txt_total_bet"), "30");
    EXPECT_EQ(text_of("bt_chooseHero4/txt_bet"), "20");
    tap("bt_chooseHero9");
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(text_of("txt_total_bet"), "30");
    EXPECT_EQ(text_of("bt_chooseHero9/txt_bet"), "0");
    EXPECT_EQ(stored_ruby(), 30);
}

TEST_F(BetTest, WithoutAChosenStakeAHeroTapStakesFiveAndClearingStoresNothing) {
    open_bet(50);
    tap("bt_chooseHero3");
    EXPECT_EQ(text_of("bt_chooseHero3/txt_bet"), "5");
    EXPECT_EQ(text_of("txt_ruby"), "45");
    tap("bt_clear");
    EXPECT_EQ(text_of("txt_ruby"), "50");
    EXPECT_EQ(text_of("bt_chooseHero3/txt_bet"), "0");
    EXPECT_FALSE(interactable("bt_bet"));
    EXPECT_EQ(stored_ruby(), 50);
}

TEST_F(BetTest, EachReelStopsRevealsAndHandsOverOnTimeAtNormalAndDoubleSpeed) {
    for (float scale : {1.f, 2.f}) {
        SCOPED_TRACE(scale);
        open_bet(100);
        Time::set_time_scale(scale);
        stake(1, {2});
        const uint64_t spun = spin({2, 2, 5});
        until(spun, table_reset());
        const auto at = [&](float seconds) { return spun + static_cast<uint64_t>(seconds * 100 / scale + 0.5f); };
        const std::vector<uint64_t> stops = ticks_of("reel_stop"), wins = ticks_of("reel_win"), booked = ticks_of("result_chime");
        ASSERT_EQ(stops.size(), 3u);
        ASSERT_EQ(wins.size(), 3u);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(stops[static_cast<size_t>(r)], at(final_picture(r))) << "reel " << r;
            EXPECT_EQ(wins[static_cast<size_t>(r)], at(reveal(r))) << "reel " << r;
        }
        ASSERT_EQ(booked.size(), 1u);
        EXPECT_EQ(booked[0], at(booking()));
        // Every picture a reel shows, its final one included, ticks once.
        EXPECT_EQ(ticks_of("reel_tick").size(), static_cast<size_t>(pictures() + 3));
    }
}

// From the spin until its booking nothing that could change the table or leave it takes a tap or
// the back key, so a spin books its own stakes and its own reels; once booked, the ruby shop and
// home work again, and a round trip to the shop leaves the booking as it was.
TEST_F(BetTest, FromTheSpinUntilItsBookingTheTableAndTheWaysOutWaitAndTheSpinBooksItsOwnResult) {
    struct Case {
        const char* what;
        int stake_index;                       // 10
        std::array<int, 3> reels;
        int booked;
    };
    const Case cases[] = {
        {"a losing spin", 1, {0, 1, 4}, -10},
        {"a winning spin", 1, {2, 5, 2}, +30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_bet(300);
        stake(c.stake_index, {2});
        const uint64_t spun = spin(c.reels);
        for (float at : {0.5f, reveal(0) + 0.2f, reveal(1) + 0.2f, booking() - 0.2f}) {
            SCOPED_TRACE(at);
            until(spun, at);
            for (const char* control : {"btShopRuby", "btBackMain", "bt_ratio5", "bt_chooseHero3", "bt_bet", "bt_clear"}) {
                EXPECT_FALSE(interactable(control)) << control;
                tap(control);
            }
            key("Escape");
            tick();
            EXPECT_EQ(Engine::current_scene(), scene_names::kBet);
            EXPECT_TRUE(shown("panel_bet"));
            EXPECT_EQ(text_of("txt_total_bet"), "10");
            EXPECT_EQ(text_of("txt_ruby"), "290") << "the balance shows the stakes on the table";
            EXPECT_EQ(stored_ruby(), 300);
        }
        until(spun, booking());
        EXPECT_EQ(stored_ruby(), 300 + c.booked);
        EXPECT_EQ(text_of("txt_ruby"), std::to_string(300 + c.booked));
        EXPECT_TRUE(interactable("btShopRuby")) << "booked: nothing left to void";
        EXPECT_TRUE(interactable("btBackMain"));
        tap("btShopRuby");
        tap("btBackBet");
        until(spun, table_reset() + 1);
        EXPECT_EQ(stored_ruby(), 300 + c.booked) << "the trip to the shop changed nothing";
        EXPECT_EQ(text_of("txt_ruby"), std::to_string(300 + c.booked));
        EXPECT_EQ(one_shots("result_chime"), 1);
        // The next spin runs on the next stakes only.
        stake(5, {0});
        const uint64_t again = spin({1, 1, 1});
        until(again, booking());
        EXPECT_EQ(stored_ruby(), 300 + c.booked - 100);
    }
}

TEST_F(BetTest, AfterTheBookingHomeAndTheBackKeyLeaveAndAKillMidSpinBooksNothing) {
    open_bet(100);
    stake(1, {2});
    uint64_t spun = spin({2, 2, 2});
    until(spun, booking());
    EXPECT_EQ(stored_ruby(), 150);
    key("Escape");
    tick();
    EXPECT_EQ(Engine::current_scene(), scene_names::kHome);

    // The scene goes in the middle of a spin (the game is killed or the scene replaced): nothing
    // was booked, nothing is lost.
    open_bet(100);
    stake(5, {4});
    spun = spin({4, 4, 4});
    until(spun, reveal(1));
    Engine::load_scene(scene_names::kHome);
    tick();
    tick_seconds(10);
    EXPECT_EQ(stored_ruby(), 100);
}

TEST_F(BetTest, AHugeWinStopsAtTheLargestBalance) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    open_bet(kMax - 50);
    // Three winning reels bring a net gain of five times the stake. From 50 below the limit, a
    // stake of 10 already reaches it and a larger one would pass it, so the sum must be capped and
    // not wrap.
    stake(5, {6});
    const uint64_t spun = spin({6, 6, 6});
    until(spun, booking());
    EXPECT_EQ(stored_ruby(), kMax);
    EXPECT_EQ(text_of("txt_ruby"), std::to_string(kMax));
}

TEST_F(BetTest, ARewardedVideoDuringASpinCreditsAtOnceAndTheBookingAddsToTheNewBalance) {
    with_ads(AdOffer::Main);
    store_ruby(100);
    open_after_home(scene_names::kBet);
    ASSERT_TRUE(shown("bt_VideoAds"));
    EXPECT_EQ(text_of("bt_VideoAds/txt_bonus_ruby"), "50");
    stake(1, {2});
    const uint64_t spun = spin({2, 2, 5});
    tap("bt_VideoAds");
    ASSERT_TRUE(AdServices::overlay_open());
    tick_seconds(AdServices::kVideoSeconds);
    EXPECT_EQ(stored_ruby(), 150) << "credited when the video has been watched";
    EXPECT_EQ(text_of("txt_ruby"), "140") << "at once: the stored balance less the stakes on the table";
    tap("btCloseAd");
    until(spun, booking());
    EXPECT_EQ(stored_ruby(), 180);
    EXPECT_EQ(text_of("txt_ruby"), "180");
}

}  // namespace
}  // namespace lw
