// The regular player: someone who has played a while and plays by a few fixed rules, stronger than
// the novice's and weaker than the expert's plan. The levels are tuned against these rules, so they
// change only with a new sweep (tools/balance) and the README's description of them.
//
// - Its team: one hero per role among the owned ones, in this order: the cheapest plain shooter,
//   the cheapest wall, the cheapest slower, the dearest splash (a hero firing several shots), and
//   for damage the remaining fighter with the most damage per second to one monster for its price.
// - It looks at the field every one to two seconds of game time (drawn with the run's seed) and
//   acts at most once a look; never before the first monster is on the field; it never touches
//   the axe, the speed button or Start.
// - The lane under the greatest threat first: the health of the monsters on it less what its heroes
//   hold (kRegularHold each); a lane whose heroes hold it, or with no free cell before its nearest
//   monster, is passed over. When every lane is held, its dearest fighter (not the wall) goes to the
//   lane under the greatest threat that has room and fewer than kRegularSpareEach heroes per monster.
// - It answers the lane with a counter: the wall for a monster near the wall where no melee hero
//   stands, the slower for a fast one, the plain shooter for one that shoots (it outranges them),
//   the splash for a crowd, damage for a heavy one, and the plain shooter otherwise, or when the
//   team lacks the role. The wall stands just ahead of the nearest monster, the others at the back.
// - It keeps a small reserve (kRegularReserve) except for the wall, and when its choice costs more
//   than it has it waits for the gold: it does not settle for a cheaper hero (counted in the report).
#include <algorithm>
#include <numeric>

#include "battle/GM_Map.h"
#include "battle/Hero.h"
#include "bot/Autoplay.h"
#include "command/BuildHero.h"
#include "command/ChoseHero.h"
#include "command/GM_Coin.h"
#include "platform/core/engine.h"

namespace lw {

namespace {
// Heroes go at least this far left of the monster they answer, so it walks into their reach.
constexpr float kAhead = 0.6f;

// Damage per second to one monster for each gold of its price.
float worth(const Hero& h, int price) {
    return static_cast<float>(h.attackDamage) / std::max(0.1f, h.attackSpeed) / static_cast<float>(std::max(1, price));
}
}  // namespace

Autoplay::Role Autoplay::roleOf(const Hero& h) {
    if (h.modeIndex == Hero::kModeBlocker) return Role::Wall;
    if (h.slowSpeed > 0) return Role::Slower;
    if (!h.projectile) return h.attackDamage > 0 ? Role::Damage : Role::Count;
    return h.max_bullet > 1 ? Role::Splash : Role::Shooter;
}

Autoplay::Role Autoplay::answer(int monsters, float nearest, float fastest, int heaviest, bool shooter, bool has_wall) {
    if (nearest < kRegularNearWall && !has_wall) return Role::Wall;
    if (fastest >= kRegularFast) return Role::Slower;
    if (shooter) return Role::Shooter;  // it outranges them from the back
    if (monsters >= kRegularCrowd) return Role::Splash;
    if (heaviest >= kRegularHeavy) return Role::Damage;
    return Role::Shooter;
}

std::vector<int> Autoplay::regularTeam(const std::vector<int>& owned) {
    roles_.fill(-1);
    const ChoseHero* chose = ChoseHero::ins.get();
    if (!chose || !chose->heroCollection) return {};
    const auto& catalog = chose->heroCollection->hero;
    auto templ = [&catalog](int c) -> const Hero* {
        const Object* o = catalog[static_cast<size_t>(c)].hero.get();
        return o ? o->get<Hero>() : nullptr;
    };
    std::vector<int> team;
    auto taken = [&team](int c) { return std::find(team.begin(), team.end(), c) != team.end(); };
    // owned is cheapest first: the first of a role is its cheapest, the last its dearest.
    auto pick = [&](Role role, bool dearest) {
        int best = -1;
        for (int c : owned) {
            const Hero* h = templ(c);
            if (!h || taken(c) || roleOf(*h) != role) continue;
            if (best < 0 || dearest) best = c;
        }
        return best;
    };
    for (Role role : {Role::Shooter, Role::Wall, Role::Slower, Role::Splash}) {
        const int c = pick(role, role == Role::Splash);
        if (c < 0) continue;
        roles_[static_cast<size_t>(role)] = c;
        team.push_back(c);
    }
    int damage = -1;
    for (int c : owned) {
        const Hero* h = templ(c);
        if (!h || taken(c) || roleOf(*h) == Role::Wall || roleOf(*h) == Role::Count) continue;
        if (damage < 0 || worth(*h, catalog[static_cast<size_t>(c)].price) >
                               worth(*templ(damage), catalog[static_cast<size_t>(damage)].price))
            damage = c;
    }
    if (damage >= 0) {
        roles_[static_cast<size_t>(Role::Damage)] = damage;
        team.push_back(damage);
    }
    return team;
}

int Autoplay::slotOfRole(Role role) const {
    const BuildHero* bar = BuildHero::ins.get();
    const int c = roles_[static_cast<size_t>(role)];
    if (!bar || c < 0) return -1;
    for (int i = 0; i < bar->max_hero && i < static_cast<int>(bar->chose_hero.size()); ++i)
        if (bar->chose_hero[static_cast<size_t>(i)] == c) return i;
    return -1;
}

int Autoplay::dearestSlot() const {
    const BuildHero* bar = BuildHero::ins.get();
    int best = -1;
    for (int i = 0; i < bar->max_hero && i < static_cast<int>(bar->chose_hero.size()); ++i) {
        const Hero* h = heroOfSlot(i);
        if (!h || roleOf(*h) == Role::Wall) continue;
        const auto c = static_cast<size_t>(bar->chose_hero[static_cast<size_t>(i)]);
        if (best < 0 || bar->price_hero[c] > bar->price_hero[static_cast<size_t>(bar->chose_hero[static_cast<size_t>(best)])]) best = i;
    }
    return best;
}

void Autoplay::regular() {
    const std::optional<Turn> t = turn();
    if (!t) return;
    const auto [map, bar, coin] = *t;
    if (Time::time() < regular_next_) return;
    regular_next_ = Time::time() + novice_random_.range(kRegularEveryMin, kRegularEveryMax);
    survey();

    std::array<int, Field::kLanes> order{};
    std::iota(order.begin(), order.end(), 0);
    auto need = [this](int l) {
        const LaneView& v = lanes_[static_cast<size_t>(l)];
        return v.health - kRegularHold * v.heroes;
    };
    // Ties go to the lower lane, so the order depends on the field alone.
    std::stable_sort(order.begin(), order.end(), [&need](int a, int b) { return need(a) > need(b); });
    // With every lane held, what it has to spare goes to its dearest fighter on the lane under the
    // greatest threat, up to a few heroes for each of its monsters.
    const bool spare = need(order[0]) <= 0;
    if (spare)
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return lanes_[static_cast<size_t>(a)].health > lanes_[static_cast<size_t>(b)].health;
        });
    for (int l : order) {
        const LaneView& v = lanes_[static_cast<size_t>(l)];
        if (v.monsters == 0 || (need(l) <= 0 && !spare)) return;
        if (spare && v.heroes >= kRegularSpareEach * v.monsters) continue;
        Role role = spare ? Role::Count : answer(v.monsters, v.nearest, v.fastest, v.heaviest, v.shooter, v.blocker);
        int slot = spare ? dearestSlot() : slotOfRole(role);
        if (slot < 0) {
            role = Role::Shooter;
            slot = slotOfRole(role);
        }
        if (slot < 0) return;
        const int column = freeColumn(l, role != Role::Wall, v.nearest - kAhead);
        if (column < 0) continue;
        const int price = bar->price_hero[static_cast<size_t>(bar->chose_hero[static_cast<size_t>(slot)])];
        if (coin->getCoin() < price + (role == Role::Wall ? 0 : kRegularReserve)) {
            ++report.waits_for_gold;
            return;
        }
        if (bar->isCoolDownHero[static_cast<size_t>(slot)]) buy(slot, l, column);
        return;
    }
}

}  // namespace lw
