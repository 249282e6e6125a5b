#pragma once
// What the battle asks of the managers built above it: the gold, the hero bar, the floating texts
// and the popups. The battle knows them only by these interfaces; GM_Coin, BuildHero,
// FloatingTextController and PopupGame implement them and announce themselves when they wake; the
// managers are owned by their objects, never deleted through these. Every call is direct and
// synchronous, so a monster's death still counts, pays and refreshes the bar in one known order.
#include "platform/core/math.h"

namespace lw {

class Object;

// The battle's link to one manager: nullptr while none lives. It reads the implementation's own
// `ins` handle each time, so a destroyed manager is never reached.
template <class Interface>
class BattleLink {
public:
    static Interface* get() { return find_ ? find_() : nullptr; }
    // Called by the implementation T (with a static `Handle<T> ins`) when it wakes.
    template <class T>
    static void announce() {
        find_ = []() -> Interface* { return T::ins.get(); };
    }

private:
    static inline Interface* (*find_)() = nullptr;
};

class BattleGold {
public:
    virtual void setStartCoin(int coin) = 0;
    virtual void AddCoin(int coin) = 0;
    // The gold for reaching a wave, paid as the wave starts.
    virtual void GoldEndWave(int wave) = 0;
};

class BattleHeroBar {
public:
    // The gold changed: the bar marks the slots the player can no longer or now again afford.
    virtual void checkMoneyBuyHero() = 0;
    virtual void heroDead(Object* hero) = 0;
    // Whether a purchase starts its slot's cool-down.
    virtual void setCoolDown(bool on) = 0;
};

class BattleTexts {
public:
    // Gold a kill paid, shown rising over the point of the field where it was earned.
    virtual void CreateGoldText(Vec3 world, int coin) = 0;

protected:
    ~BattleTexts() = default;
};

class BattlePopups {
public:
    virtual void Victory() = 0;
    virtual void Defeat() = 0;
};

}  // namespace lw
