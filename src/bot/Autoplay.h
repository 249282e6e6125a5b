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
// speed button. The regular mode plays as someone who has played a while, by rules of its own
// (see Autoplay_regular.cpp and the README): a team chosen by role, a look every second or two,
// the lane under the greatest threat first, a counter for the monsters on it, a small reserve kept,
// and it waits for the gold its choice costs rather than settling for a cheaper hero.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "battle/Field.h"
#include "platform/core/behaviour.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"

namespace lw {

class BuildHero;
class GM_Coin;
class GM_Map;
class Hero;

// Play is the expert; Novice plays as a newcomer might, Regular as someone who has played a while;
// Idle chooses one hero and places none.
enum class AutoplayMode { Off, Play, Novice, Regular, Idle };

// What the last battle's built-in player did, for the line the launch prints beside the outcome.
struct AutoplayReport {
    AutoplayMode mode = AutoplayMode::Off;
    // Looks at which the regular's rules chose a placement it could not yet afford.
    int waits_for_gold = 0;
};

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

    // Every built-in player sees the monsters on the field left of this x (the spawn points lie
    // beyond it).
    static constexpr float kSightX = 7.4f;

    // The regular's rules.
    static constexpr float kRegularEveryMin = 1.f;  // seconds of game time between two looks,
    static constexpr float kRegularEveryMax = 2.f;  // drawn with the seed between these two
    static constexpr int kRegularReserve = 25;      // gold kept in hand, but for a wall in need
    static constexpr int kRegularHold = 120;        // monster health that one hero on a lane holds
    static constexpr float kRegularNearWall = 1.2f; // a monster nearer the wall calls for the wall
    static constexpr float kRegularFast = 0.4f;     // a monster at least this fast: the slower
    static constexpr int kRegularCrowd = 3;         // this many monsters on a lane: the splash
    static constexpr int kRegularHeavy = 200;       // a monster with this much health: damage
    static constexpr int kRegularSpareEach = 2;     // heroes per monster it adds to a held lane
    // The roles of its team, chosen in this order among the owned heroes.
    enum class Role { Shooter, Wall, Slower, Splash, Damage, Count };
    // The role a hero template fills first in the regular's team (Damage for any other fighter);
    // Count for one that fills none.
    static Role roleOf(const Hero& h);
    // The role the regular answers a lane with: its monsters' count, how near the nearest is, the
    // fastest's speed, the greatest health and whether one shoots; has_wall: the lane has a wall.
    static Role answer(int monsters, float nearest, float fastest, int heaviest, bool shooter, bool has_wall);

    // The last battle's report.
    static inline AutoplayReport report;

    void start() override;
    void update() override;

private:
    enum class Phase { WaitSelection, Choosing, WaitBattle, Battle, Done };

    struct LaneView {
        int monsters = 0;
        float nearest = 1e9f;  // x of the monster closest to the wall
        int heroes = 0;
        bool blocker = false;
        int health = 0;        // of the monsters on it
        float fastest = 0;     // the highest walking speed among them
        int heaviest = 0;      // the highest full health among them
        bool shooter = false;  // one of them shoots
    };

    void choose();
    void battle();
    // What a turn of the novice or the regular reads; nothing while a manager is missing, or once
    // the battle is over, which also ends the player.
    struct Turn {
        const GM_Map* map;
        BuildHero* bar;
        const GM_Coin* coin;
    };
    std::optional<Turn> turn();
    void novice();
    void regular();
    // The regular's team, as catalog indices, from the owned ones (cheapest first); fills roles_.
    std::vector<int> regularTeam(const std::vector<int>& owned);
    // The slot holding a hero of that role; -1 when the team has none.
    int slotOfRole(Role role) const;
    // The slot of its dearest hero that is not a wall; -1 when it has none.
    int dearestSlot() const;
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
    float regular_next_ = 0;
    std::array<int, static_cast<size_t>(Role::Count)> roles_{};  // catalog index per role, -1: none
};

}  // namespace lw
