#pragma once
// The battle's gold: the spendable amount, which every check and purchase uses and which changes
// at once, and the counter on screen, which runs towards it one unit per step so the player sees
// gold trickle in and out. Gold lives for one battle; published in `ins` at creation.
#include "battle/BattleLinks.h"
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class GM_Coin : public Behaviour, public BattleGold {
public:
    LW_CLONEABLE(GM_Coin)

    Handle<Text> txt_coin;
    static inline Handle<GM_Coin> ins;
    int cur_coin = 0;      // what the counter shows
    int return_coin = 0;   // what can be spent
    bool isCoinByTime = false;
    int total_gold = 0;    // everything received in this battle, the starting gold included
    int start_gold = 0;    // the battle's starting gold
    // Gold that came in during the battle: bounties, income, refunds.
    int goldEarned() const { return total_gold - start_gold; }

    void awake() override;
    void start() override;
    void update() override;

    void setStartCoin(int coin) override;
    void AddCoin(int coin) override;
    void TruCoin(int coin);
    bool checkBuyHero(int coin) const { return return_coin >= coin; }
    int getCoin() const { return return_coin; }
    void setCoinByTime();
    void GoldEndWave(int wave) override;
    void saveCoin();

private:
    Routine _addCoin(int coin);
    Routine _truCoin(int coin);
    Routine _coinByTime();
    void showCoin();
};

}  // namespace lw
