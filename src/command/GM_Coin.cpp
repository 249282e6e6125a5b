/*
 * Keeps the spendable gold, the total received and the on-screen counter of a battle. AddCoin and
 * TruCoin each start a routine that changes return_coin before its first wait, then moves cur_coin
 * one unit at a time. setStartCoin sets all the amounts together, and setCoinByTime starts an
 * income that runs while isCoinByTime holds.
 */
#include "command/GM_Coin.h"

#include <string>

#include "command/BuildHero.h"
#include "foundation/Data.h"
#include "foundation/Saturate.h"
#include "foundation/SaveKeys.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/store/settings.h"

namespace lw {

namespace {
// One counter unit per step: the counter trails the spendable gold visibly but never for long.
constexpr float kCounterStep = 0.01f;
constexpr float kIncomeInterval = 4.0f;
constexpr int kDevKeyGold = 10;
}  // namespace

void GM_Coin::awake() {
    ins = this;
    BattleLink<BattleGold>::announce<GM_Coin>();
}

// Has to run before setCoinByTime, whose loop ends at once while the flag is false.
void GM_Coin::start() { isCoinByTime = true; }

void GM_Coin::update() {
    if (Input::key_down("C")) AddCoin(kDevKeyGold);
}

void GM_Coin::setStartCoin(int coin) {
    cur_coin = return_coin = total_gold = start_gold = coin;
    showCoin();
}

void GM_Coin::AddCoin(int coin) {
    total_gold = saturated_add(total_gold, coin);
    start_routine(_addCoin(coin));
}

// Leaves total_gold alone, so spending does not lower goldEarned. The price is not checked here:
// ask checkBuyHero first.
void GM_Coin::TruCoin(int coin) { start_routine(_truCoin(coin)); }

void GM_Coin::setCoinByTime() { start_routine(_coinByTime()); }

void GM_Coin::GoldEndWave(int wave) {
    Log::info("WAVE " + std::to_string(wave) + " : " + std::to_string(total_gold));
}

// Banks return_coin, since the counter may still be trailing it. It adds to the saved amount, so a
// second call in one battle would bank the same gold twice.
void GM_Coin::saveCoin() {
    save::set_int("coin", saturated_add(save::get_int("coin"), return_coin));
    Settings::flush();
}

// Each routine moves the counter by exactly its own amount, so however many overlap the counter
// ends on the spendable gold.
Routine GM_Coin::_addCoin(int coin) {
    return_coin = saturated_add(return_coin, coin);
    if (BuildHero* bar = BuildHero::ins.get()) bar->checkMoneyBuyHero();
    for (int i = 0; i < coin; ++i) {
        cur_coin = saturated_add(cur_coin, 1);
        showCoin();
        co_await wait(kCounterStep);
    }
}

Routine GM_Coin::_truCoin(int coin) {
    // Subtracts in 64 bits so that the difference cannot overflow before it is brought back into
    // range.
    return_coin = saturated(int64_t{return_coin} - coin);
    for (int i = 0; i < coin; ++i) {
        cur_coin = saturated_add(cur_coin, -1);
        showCoin();
        co_await wait(kCounterStep);
    }
}

Routine GM_Coin::_coinByTime() {
    // The first coin comes at once and the next ones 4 seconds apart: at 0, 4, 8 and so on. A
    // second loop running beside this one would double the income.
    while (isCoinByTime) {
        total_gold = saturated_add(total_gold, 1);
        start_routine(_addCoin(1));
        co_await wait(kIncomeInterval);
    }
}

void GM_Coin::showCoin() {
    if (Text* t = txt_coin.get()) t->text = std::to_string(cur_coin);
}

}  // namespace lw
