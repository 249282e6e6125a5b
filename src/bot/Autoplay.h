#pragma once
// A player built into the game, for runs that must play a battle by themselves (--autoplay). It
// acts only through what a person's taps reach: the cards and the confirm button of the hero
// selection, the slots of the hero bar, a cell of the field, the axe, the speed and start buttons.
// Its plan is a simple one: a cheap shooter on every lane before the first wave, then more where
// the monsters come, a blocker in front of a monster near the wall, and the axe for a hero about to
// fall when its lane has others to hold it. In the idle mode it chooses one hero, confirms, and then
// leaves the battle to lose. The novice mode plays as someone new to the game might, by rules fixed
// before the levels were tuned against it: the four cheapest heroes; from the first wave on at most
// one hero every few seconds, only with some gold to spare, drawn at random (with the run's seed)
// among the affordable ones and put near the wall of a lane a monster is on; never the axe or the
// speed button.
#include <array>
#include <functional>
#include <vector>

#include "battle/Field.h"
#include "platform/core/behaviour.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"

namespace lw {

class Hero;

// Play is the expert; Novice plays as a newcomer might; Idle chooses one hero and places none.
enum class AutoplayMode { Off, Play, Novice, Idle };

class Autoplay : public Behaviour {
public:
    LW_CLONEABLE(Autoplay)

    // The launch's way to bring the built-in player into every battle; none for Off.
    static std::function<void()> joiner(AutoplayMode mode);

    AutoplayMode mode = AutoplayMode::Play;

    // The novice's rules.
    static constexpr int kNoviceHeroes = 4;
    static constexpr float kNoviceEvery = 4.f;  // seconds of game time between two placements
    static constexpr int kNoviceSpare = 20;     // gold beyond the cheapest price before it buys
    static constexpr int kNoviceColumns = 2;    // the leftmost ones

    void start() override;
    void update() override;

private:
    enum class Phase { WaitSelection, Choosing, WaitBattle, Battle, Done };

    struct LaneView {
        int monsters = 0;
        float nearest = 1e9f;  // x of the monster closest to the wall
        int heroes = 0;
        bool blocker = false;
    };

    void choose();
    void battle();
    void novice();
    void survey();
    bool placeOpening();
    bool placeResponse();
    bool salvage();
    bool buy(int slot, int lane, int column);
    // The slot of the cheapest (or dearest) ready, affordable hero of the wanted kind; -1: none.
    int slotFor(bool ranged, bool dearest) const;
    int freeColumn(int lane, bool leftmost, float before_x) const;
    const Hero* heroOfSlot(int slot) const;
    static bool isRanged(const Hero& h);

    Phase phase_ = Phase::WaitSelection;
    int wait_ = 0;
    std::vector<int> picks_;  // catalog indices still to tap in the selection
    std::array<std::array<Handle<Object>, Field::kColumns>, Field::kLanes> cells_{};
    std::array<float, Field::kLanes> laneY_{};
    std::array<LaneView, Field::kLanes> lanes_{};
    std::vector<Hit> seen_;  // the monsters a look along a lane finds
    bool sped_up_ = false;
    bool started_ = false;
    RandomStream novice_random_;
    float novice_last_ = -1e9f;
};

}  // namespace lw
