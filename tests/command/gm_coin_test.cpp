/*
 * Checks the gold manager by three figures that move apart: the spendable gold changes at once,
 * the counter text runs after it over later ticks, and total_gold sums what came in and is not
 * lowered by spending. The tests call the manager first, then let ticks pass and compare the
 * figures. At normal speed a tick is a hundredth of a second of game time, so 400 of them lie
 * between two units of income.
 */
#include "command/GM_Coin.h"

#include <string>

#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace lw::test {
namespace {

// The gold manager on its own, with its counter text, as the battle scene holds it.
class GoldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Object* o = Engine::create("GM_Coin");
        coin = o->add<GM_Coin>();
        text = Engine::create("txt_coin")->add<Text>();
        coin->txt_coin = text;
        tick();
    }
    // std::stoi throws on text that does not start with a number, so setStartCoin has to write one
    // first.
    int counter() const { return std::stoi(text->text); }

    GM_Coin* coin = nullptr;
    Text* text = nullptr;
};

TEST_F(GoldTest, SpendingIsSeenByEveryCheckAtOnceWhileTheCounterRunsDown) {
    coin->setStartCoin(100);
    EXPECT_EQ(text->text, "100");
    coin->TruCoin(50);
    EXPECT_FALSE(coin->checkBuyHero(60)) << "the spendable gold is 50 already";
    EXPECT_TRUE(coin->checkBuyHero(50));
    tick(5);
    EXPECT_GT(counter(), 60) << "the counter is still on its way down";
    tick(50);
    EXPECT_EQ(counter(), 50);
}

TEST_F(GoldTest, OverlappingGainsAndSpendingsLandTheCounterOnTheSpendableGold) {
    coin->setStartCoin(100);
    coin->TruCoin(50);
    tick(10);
    coin->AddCoin(25);
    EXPECT_EQ(coin->getCoin(), 75);
    tick(60);
    // 100 - 50 + 25: the gain begins ten ticks into the run down, and the text still has to end on
    // the sum of both.
    EXPECT_EQ(counter(), 75);
    EXPECT_EQ(coin->total_gold, 125) << "spending never lowers what came in";
}

TEST_F(GoldTest, NoGoldOrANegativeAmountMovesNoCounterStep) {
    coin->setStartCoin(20);
    coin->AddCoin(0);
    coin->TruCoin(-5);
    EXPECT_EQ(coin->getCoin(), 25) << "taking away -5 leaves 5 more to spend";
    EXPECT_EQ(coin->running_routines(), 0);
    tick(10);
    EXPECT_EQ(counter(), 20);
}

TEST_F(GoldTest, IncomeComesAtOnceAndThenEveryFourSecondsOfGameTime) {
    coin->setStartCoin(0);
    coin->setCoinByTime();
    EXPECT_EQ(coin->getCoin(), 1) << "the first unit as soon as the income starts";
    // 11.99 s: the units of 0, 4 and 8 s are in, the one of 12 s is a tick away.
    tick(1199);
    EXPECT_EQ(coin->getCoin(), 3);
    tick(1);
    EXPECT_EQ(coin->getCoin(), 4) << "at 0, 4, 8 and 12 s";
    Time::set_time_scale(0);
    tick(1000);
    EXPECT_EQ(coin->getCoin(), 4) << "no income while the game stands still";
    Time::set_time_scale(2);
    // 200 ticks at double speed make the four seconds to the next unit.
    tick(200);
    EXPECT_EQ(coin->getCoin(), 5) << "twice as fast at double speed";
    EXPECT_EQ(coin->total_gold, 5);
}

TEST_F(GoldTest, TheWaveLineLogsAllGoldReceivedAndMovesNone) {
    coin->setStartCoin(150);
    coin->TruCoin(30);
    coin->GoldEndWave(0);
    EXPECT_TRUE(logged(LogLevel::Info, "WAVE 0 : 150"));
    EXPECT_EQ(coin->getCoin(), 120);
    EXPECT_EQ(coin->total_gold, 150);
}

TEST_F(GoldTest, TheCKeyAddsTenAndSaveCoinCarriesTheSpendableGoldOut) {
    coin->setStartCoin(5);
    InputEvents e;
    e.keys_down.push_back("C");
    Runner::step(e);
    EXPECT_EQ(coin->getCoin(), 15);
    EXPECT_EQ(coin->total_gold, 15);
    Settings::set_int("coin", 7);
    coin->saveCoin();
    // 7 stored and 15 spendable: the gold is added to the stored amount and does not replace it.
    EXPECT_EQ(Settings::get_int("coin"), 22);
}

}  // namespace
}  // namespace lw::test
