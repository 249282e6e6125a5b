// The regular built-in player, watched tick by tick through real battles: the levels are tuned
// against its rules, so each rule the README gives is checked here as the battle unfolds.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "battle/Monster.h"
#include "bot/Autoplay.h"
#include "command/command_fixture.h"
#include "foundation/Data.h"

namespace lw::test {
namespace {

using Role = Autoplay::Role;

class RegularTest : public CommandTest {
protected:
    // A lane as the player could see it in the tick before a placement.
    struct Lane {
        int monsters = 0, health = 0, heaviest = 0, heroes = 0;
        float nearest = 1e9f, fastest = 0;
        bool shooter = false, melee = false;
        int need() const { return health - Autoplay::kRegularHold * heroes; }
    };
    struct Placement {
        float at;  // game time
        int lane, column, hero;  // hero: catalog index
        int gold_before, gold_after;
        std::array<Lane, 6> seen;
        std::array<std::array<bool, 8>, 6> taken;  // the cells with a hero once it stood
    };

    static int lane_of(float y) {
        for (int l = 0; l < 6; ++l)
            if (std::fabs(cell_at(l, 0).y - y) < 0.1f) return l;
        return -1;
    }
    static int column_of(float x) {
        for (int c = 0; c < 8; ++c)
            if (std::fabs(cell_at(0, c).x - x) < 0.1f) return c;
        return -1;
    }
    static const Hero& templ(int c) { return *hero(c).hero.get()->get<Hero>(); }
    static Role role(int c) { return Autoplay::roleOf(templ(c)); }

    static std::array<Lane, 6> look() {
        std::array<Lane, 6> out{};
        for (Object* r : Engine::roots())
            if (r->name.starts_with("monster_") && r->name.ends_with("_pool"))
                for (Object* c : r->children()) {
                    const Monster* m = c->get<Monster>();
                    if (!c->active_self() || !m || !m->isAlive || m->isDrop || c->position().x >= Autoplay::kSightX) continue;
                    const int l = lane_of(c->position().y);
                    if (l < 0) continue;
                    Lane& v = out[static_cast<size_t>(l)];
                    ++v.monsters;
                    v.health += m->currentHealth;
                    v.nearest = std::min(v.nearest, c->position().x);
                    v.fastest = std::max(v.fastest, m->movementSpeed);
                    v.heaviest = std::max(v.heaviest, m->maxHealth);
                    v.shooter = v.shooter || static_cast<bool>(m->projectile);
                }
        for (const auto& [pos, placed] : bar().buildedHero) {
            const int l = lane_of(pos.y);
            if (l < 0) continue;
            ++out[static_cast<size_t>(l)].heroes;
            const int c = bar().chose_hero[static_cast<size_t>(placed.i_hero)];
            const Hero& h = templ(c);
            if (h.modeIndex == Hero::kModeBlocker || !h.projectile) out[static_cast<size_t>(l)].melee = true;
        }
        return out;
    }

    // Plays the level with the regular to its end; fills what it saw.
    void watch(int world, int level, uint64_t seed, std::initializer_list<int> owned = {}) {
        Random::seed_all(seed);
        Launch::reset();
        register_game_scene(LaunchOptions{.presetHeroes = false, .addPlayer = Autoplay::joiner(AutoplayMode::Regular)});
        Data::resetLose();  // a lost battle before would bring more monsters
        for (int h : owned) Settings::set_int("hero_" + std::to_string(h), 1);
        placements.clear();
        used_axe = sped_up = started_early = false;
        battle(world, level);
        size_t known = 0;
        int gold = 0;
        std::array<Lane, 6> seen{};
        for (int i = 0; i < 60000 && !Launch::battle_outcome; ++i) {
            const bool countdown = GM_Map::ins && GM_Map::ins->currentWave < 1;
            tick();
            if (!GM_Map::ins || !BuildHero::ins || !GM_Coin::ins) continue;
            if (BuildHero::ins->isDigHero) used_axe = true;
            if (Time::time_scale() > 1) sped_up = true;
            // Start skips the countdown: the wave begins while time is still left on it.
            if (countdown && map().currentWave >= 1 && map().timeStart > 0) started_early = true;
            const auto& placed = bar().buildedHero;
            for (size_t k = known; k < placed.size(); ++k) {
                const Vec2 p = placed[k].first;
                const int c = bar().chose_hero[static_cast<size_t>(placed[k].second.i_hero)];
                std::array<std::array<bool, 8>, 6> taken{};
                for (int l = 0; l < 6; ++l)
                    for (int col = 0; col < 8; ++col) taken[static_cast<size_t>(l)][static_cast<size_t>(col)] = bar().heroAt(cell_at(l, col)) != nullptr;
                placements.push_back({Time::time(), lane_of(p.y), column_of(p.x), c, gold, coin().getCoin(), seen, taken});
            }
            known = placed.size();
            gold = coin().getCoin();
            seen = look();
        }
        outcome = Launch::battle_outcome.value_or("");
        outcome = outcome.substr(0, outcome.find(",\"game_seconds\""));
        if (BuildHero::ins) chosen = bar().chose_hero, chosen.resize(static_cast<size_t>(bar().max_hero));
        std::sort(chosen.begin(), chosen.end());
    }

    std::vector<Placement> placements;
    std::vector<int> chosen;
    std::string outcome;
    bool used_axe = false, sped_up = false, started_early = false;
};

TEST_F(RegularTest, AnswersALaneWithTheRoleItsMonstersCallFor) {
    struct Case {
        const char* what;
        int monsters;
        float nearest, fastest;
        int heaviest;
        bool shooter, wall;
        Role want;
    };
    const float near = Autoplay::kRegularNearWall - 0.1f, far = 4.f, slow = 0.2f, fast = Autoplay::kRegularFast;
    const int light = 60, heavy = Autoplay::kRegularHeavy, crowd = Autoplay::kRegularCrowd;
    const Case cases[] = {
        {"one grunt far off", 1, far, slow, light, false, false, Role::Shooter},
        {"a monster near the wall, no melee hero", 1, near, slow, light, false, false, Role::Wall},
        {"near the wall, a melee hero stands there", 1, near, slow, light, false, true, Role::Shooter},
        {"near the wall and fast: the wall first", 1, near, fast, light, false, false, Role::Wall},
        {"a fast one", 1, far, fast, light, false, false, Role::Slower},
        {"just below fast", 1, far, fast - 0.01f, light, false, false, Role::Shooter},
        {"a crowd", crowd, far, slow, light, false, false, Role::Splash},
        {"one short of a crowd", crowd - 1, far, slow, light, false, false, Role::Shooter},
        {"a fast one in a crowd", crowd, far, fast, light, false, false, Role::Slower},
        {"a heavy one", 1, far, slow, heavy, false, false, Role::Damage},
        {"just below heavy", 1, far, slow, heavy - 1, false, false, Role::Shooter},
        {"a shooter", 1, far, slow, light, true, false, Role::Shooter},
        {"a shooter in a crowd of heavy ones", crowd, far, slow, heavy, true, false, Role::Shooter},
        {"a fast shooter", 1, far, fast, light, true, false, Role::Slower},
        {"a heavy one in a crowd", crowd, far, slow, heavy, false, false, Role::Splash},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Autoplay::answer(c.monsters, c.nearest, c.fastest, c.heaviest, c.shooter, c.wall), c.want) << c.what;
}

TEST_F(RegularTest, ChoosesItsTeamByRoleAmongTheOwnedHeroes) {
    // A fresh save owns the starters: a shooter, a wall, a slower, and the knight for damage; no
    // splash is owned.
    watch(0, 1, 3);
    EXPECT_EQ(chosen, (std::vector<int>{kArcher, kKnight, kStonewall, kFrost}));

    // With the whole shop owned: the cheapest plain shooter, wall and slower, the dearest splash,
    // and for damage the fighter left with the most damage per second to one monster for its price.
    std::vector<int> all(Content::heroes().hero.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    auto cheapest = [&](Role r) {
        int best = -1;
        for (int c : all)
            if (role(c) == r && (best < 0 || price(c) < price(best))) best = c;
        return best;
    };
    int splash = -1;
    for (int c : all)
        if (role(c) == Role::Splash && (splash < 0 || price(c) > price(splash))) splash = c;
    std::vector<int> want{cheapest(Role::Shooter), cheapest(Role::Wall), cheapest(Role::Slower), splash};
    int damage = -1;
    auto dps = [](int c) { return static_cast<float>(templ(c).attackDamage) / templ(c).attackSpeed / static_cast<float>(price(c)); };
    for (int c : all)
        if (std::find(want.begin(), want.end(), c) == want.end() && role(c) != Role::Wall && (damage < 0 || dps(c) > dps(damage)))
            damage = c;
    want.push_back(damage);
    std::sort(want.begin(), want.end());
    ASSERT_EQ(std::count(want.begin(), want.end(), -1), 0) << "the catalog has a hero of every role";
    watch(0, 1, 3, {4, 5, 6, 7, 8, 9});
    EXPECT_EQ(chosen, want);
}

TEST_F(RegularTest, KeepsToItsRulesThroughWholeBattles) {
    // Levels with fast, crowded, heavy and shooting monsters, and one the player wins by the skin
    // of its teeth.
    for (const auto& [world, level, seed] : {std::tuple{0, 12, 4}, std::tuple{1, 30, 9}, std::tuple{3, 50, 2}}) {
        SCOPED_TRACE("world " + std::to_string(world) + " level " + std::to_string(level));
        watch(world, level, seed, {4, 5, 6, 7, 8, 9});
        ASSERT_NE(outcome, "") << "the battle came to an end";
        ASSERT_FALSE(placements.empty());
        EXPECT_FALSE(used_axe);
        EXPECT_FALSE(sped_up);
        EXPECT_FALSE(started_early) << "it leaves the countdown to run out";
        std::map<Role, int> team;
        for (int c : chosen) team[role(c)] = c;
        for (size_t k = 0; k < placements.size(); ++k) {
            const Placement& p = placements[k];
            SCOPED_TRACE("placement " + std::to_string(k) + " at " + std::to_string(p.at) + " s");
            if (k > 0) {
                EXPECT_GE(p.at - placements[k - 1].at, Autoplay::kRegularEveryMin - 1e-3f) << "one act a look";
            }
            const Lane& lane = p.seen[static_cast<size_t>(p.lane)];
            ASSERT_GT(lane.monsters, 0) << "never before a monster is on its lane";
            int best = 0;
            for (const Lane& l : p.seen) best = std::max(best, l.need());
            // With every lane held, the damage dealer goes where the threat is greatest.
            const bool spare = best <= 0;
            if (spare) {
                int dearest = -1;
                for (int c : chosen)
                    if (role(c) != Role::Wall && (dearest < 0 || price(c) > price(dearest))) dearest = c;
                EXPECT_EQ(p.hero, dearest) << "what it has to spare goes to its dearest fighter";
                EXPECT_LT(lane.heroes, Autoplay::kRegularSpareEach * lane.monsters);
                continue;
            }
            EXPECT_GT(lane.need(), 0) << "the lane's heroes did not hold it yet";
            // The lane under the greatest threat, unless that one had no free cell before its
            // monster; a tick's blows make a little difference.
            for (int l = 0; l < 6; ++l) {
                const Lane& other = p.seen[static_cast<size_t>(l)];
                if (other.need() < lane.need() + 60) continue;
                for (int c = 0; c < 8; ++c)
                    EXPECT_FALSE(cell_at(l, c).x < other.nearest - 0.6f && !p.taken[static_cast<size_t>(l)][static_cast<size_t>(c)])
                        << "lane " << l << " needed more (" << other.need() << ") and had room in column " << c
                        << "; lane " << p.lane << " got the hero (" << lane.need() << ")";
            }
            Role want = Autoplay::answer(lane.monsters, lane.nearest, lane.fastest, lane.heaviest, lane.shooter, lane.melee);
            if (!team.count(want)) want = Role::Shooter;
            EXPECT_EQ(team.count(role(p.hero)) ? team[role(p.hero)] : -1, p.hero);
            // The hero's own role is the one asked for, or the damage dealer stands for it.
            const bool as_damage = team.count(Role::Damage) && team[Role::Damage] == p.hero;
            EXPECT_TRUE(role(p.hero) == want || (want == Role::Damage && as_damage))
                << "hero " << p.hero << " (role " << static_cast<int>(role(p.hero)) << ") for role " << static_cast<int>(want)
                << ": a lane of " << lane.monsters << " monsters, the nearest at " << lane.nearest << ", speed "
                << lane.fastest << ", health " << lane.heaviest << (lane.shooter ? ", a shooter" : "")
                << (lane.melee ? ", a melee hero" : "");
            if (role(p.hero) != Role::Wall) {
                EXPECT_GE(p.gold_before - price(p.hero), Autoplay::kRegularReserve) << "the reserve is kept";
                // At the back: every cell behind it on the lane was taken.
                for (int c = 0; c < p.column; ++c) EXPECT_TRUE(p.taken[static_cast<size_t>(p.lane)][static_cast<size_t>(c)]) << "column " << c;
            }
        }
    }
}

TEST_F(RegularTest, WaitsForTheGoldItsChoiceCostsAndSaysSo) {
    // Little gold at the start of a crowded level: its first answers cost more than it has.
    watch(1, 30, 9, {4, 5, 6, 7, 8, 9});
    ASSERT_NE(outcome, "");
    EXPECT_EQ(Autoplay::report.mode, AutoplayMode::Regular);
    EXPECT_GT(Autoplay::report.waits_for_gold, 0);
}

TEST_F(RegularTest, TheSeedReplaysItsChoices) {
    auto cells = [this] {
        // The moments in ticks after the first placement: the clock counts from the first battle.
        std::vector<std::tuple<int, int, int, int>> out;
        for (const Placement& p : placements)
            out.push_back({static_cast<int>(std::lround((p.at - placements.front().at) * 100)), p.lane, p.column, p.hero});
        return out;
    };
    watch(0, 12, 5);
    const auto first = cells();
    const std::string first_outcome = outcome;
    watch(0, 12, 5);
    EXPECT_EQ(cells(), first) << "the same seed, the same regular";
    EXPECT_EQ(outcome, first_outcome);
    watch(0, 12, 6);
    EXPECT_NE(cells(), first) << "another seed, other moments";
}

}  // namespace
}  // namespace lw::test
