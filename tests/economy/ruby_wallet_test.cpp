// The betting scene's wallet: the stored balance against the shown one, the refusal and its
// warning, and the one write that books a finished bet.
#include <limits>

#include "economy_fixture.h"

namespace lw {
namespace {

class RubyWalletTest : public test::EconomyTest {
protected:
    // The wallet is reached through its static pointer, so the betting scene has to be open before
    // this is called.
    GM_Ruby& wallet() { return *GM_Ruby::ins; }
    void open_bet(int rubies) {
        store_ruby(rubies);
        open(scene_names::kBet);
        Audio::clear_records();
    }
};

// Nothing is stored first, so the balance is read from an empty save and must count as 0.
TEST_F(RubyWalletTest, AFreshInstallShowsZeroAndRefusesFiveWithTheSoundAndTheWarning) {
    open(scene_names::kBet);
    Audio::clear_records();
    EXPECT_EQ(text_of("txt_ruby"), "0");
    EXPECT_FALSE(wallet().checkRuby(5));
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(state_of("txt_ruby"), "txt_enough_coin");
}

TEST_F(RubyWalletTest, TheCheckComparesTheStoredBalanceInclusivelyAndIsSilentWhenItPasses) {
    struct Case {
        int stored, shown_stakes, amount;
        bool passes;
    };
    // Holding 30, a request for 30 passes and one for 31 fails. With 30 already staked the text
    // shows 0, yet 30 still passes because the stored balance is what counts. A caller therefore
    // has to ask for the whole total on the table, not just the newest stake.
    for (Case c : {Case{0, 0, 0, true}, Case{30, 0, 30, true}, Case{30, 0, 31, false}, Case{30, 30, 30, true},
                   Case{30, 30, 40, false}}) {
        SCOPED_TRACE(testing::Message() << c.stored << " stored, " << c.shown_stakes << " shown, " << c.amount);
        open_bet(c.stored);
        for (int s = 0; s < c.shown_stakes; s += 10) wallet().BetRuby(10);
        EXPECT_EQ(wallet().checkRuby(c.amount), c.passes);
        EXPECT_EQ(warnings(), c.passes ? 0 : 1);
        // Comparing two truth values checks both directions: the warning animation plays on a
        // refusal and stays away on a pass.
        EXPECT_EQ(state_of("txt_ruby") == "txt_enough_coin", !c.passes);
    }
}

TEST_F(RubyWalletTest, StakesShowAsDeductedAndClearingShowsTheStoredBalanceWithNothingStored) {
    open_bet(30);
    for (int i = 0; i < 3; ++i) wallet().BetRuby(10);
    EXPECT_EQ(text_of("txt_ruby"), "0");
    EXPECT_EQ(stored_ruby(), 30);
    wallet().clearBetRuby();
    EXPECT_EQ(text_of("txt_ruby"), "30");
    EXPECT_EQ(stored_ruby(), 30);
}

TEST_F(RubyWalletTest, BookingAddsTheNetChangeInOneWriteAndStopsAtTheLargestBalance) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int stored;
        int64_t change;
        int after;
    };
    // The change is 64 bits wide because a win can exceed the range of the balance. Three times
    // the largest balance must end at that balance, and so must kMax - 5 plus 100.
    for (Case c : {Case{50, -20, 30}, Case{50, 0, 50}, Case{kMax - 5, 100, kMax}, Case{10, int64_t{kMax} * 3, kMax}}) {
        SCOPED_TRACE(testing::Message() << c.stored << " + " << c.change);
        open_bet(c.stored);
        wallet().addRuby(c.change);
        EXPECT_EQ(stored_ruby(), c.after);
        EXPECT_EQ(text_of("txt_ruby"), std::to_string(c.after));
    }
}

TEST_F(RubyWalletTest, RubiesGrantedWhileTheSceneIsOpenShowAtTheNextReset) {
    open_bet(30);
    Data::saveRubyWin(50);
    EXPECT_EQ(text_of("txt_ruby"), "30");
    // A stake of 5 is placed only to open the clear button. Clearing reads the stored balance
    // again, so the text becomes 30 + 50 = 80, not 75.
    tap("bt_chooseHero0");
    tap("bt_clear");
    EXPECT_EQ(text_of("txt_ruby"), "80");
}

}  // namespace
}  // namespace lw
