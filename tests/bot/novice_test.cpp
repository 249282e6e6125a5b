// The novice built-in player, watched tick by tick through a real battle: it must keep to the rules
// the levels were tuned against, or the tuning measures nothing.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "bot/Autoplay.h"
#include "command/command_fixture.h"
#include "foundation/Data.h"

namespace lw::test {
namespace {

class NoviceTest : public CommandTest {
protected:
    struct Placement {
        float at;       // game time
        int lane, column;
        int gold_before;
        bool lane_had_monster;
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
    static std::set<int> lanes_with_monsters() {
        std::set<int> out;
        for (Object* r : Engine::roots())
            if (r->name.starts_with("monster_") && r->name.ends_with("_pool"))
                for (Object* c : r->children()) {
                    const Monster* m = c->get<Monster>();
                    if (c->active_self() && m && m->isAlive && !m->isDrop) out.insert(lane_of(c->position().y));
                }
        return out;
    }

    // Plays the level with the novice to its end; fills what it saw.
    void watch(int world, int level, uint64_t seed) {
        Random::seed_all(seed);
        Launch::reset();
        register_game_scene(LaunchOptions{.presetHeroes = false, .addPlayer = Autoplay::joiner(AutoplayMode::Novice)});
        Data::resetLose();  // a lost battle before would bring more monsters
        placements.clear();
        battle(world, level);
        size_t known = 0;
        int gold = 0;
        std::set<int> monsters;
        for (int i = 0; i < 60000 && !Launch::battle_outcome; ++i) {
            tick();
            if (!GM_Map::ins || !BuildHero::ins || !GM_Coin::ins) continue;
            if (BuildHero::ins->isDigHero) used_axe = true;
            if (Time::time_scale() > 1) sped_up = true;
            const auto& placed = bar().buildedHero;
            for (size_t k = known; k < placed.size(); ++k) {
                const Vec2 p = placed[k].first;
                placements.push_back({Time::time(), lane_of(p.y), column_of(p.x), gold, monsters.count(lane_of(p.y)) > 0});
                if (map().currentWave < 1) placed_before_first_wave = true;
            }
            known = placed.size();
            gold = coin().getCoin();
            monsters = lanes_with_monsters();
        }
        // Without its clock fields, which count from the first battle of the test.
        outcome = Launch::battle_outcome.value_or("");
        outcome = outcome.substr(0, outcome.find(",\"game_seconds\""));
        if (ChoseHero::ins) chosen = bar().chose_hero, chosen.resize(static_cast<size_t>(bar().max_hero));
    }

    std::vector<Placement> placements;
    std::vector<int> chosen;
    std::string outcome;
    bool used_axe = false, sped_up = false, placed_before_first_wave = false;
};

TEST_F(NoviceTest, KeepsToItsRulesThroughAWholeBattle) {
    // World 1's sixth level: more monsters than lanes, and the speed button is open.
    watch(0, 5, 11);
    ASSERT_NE(outcome, "") << "the battle came to an end";
    ASSERT_FALSE(placements.empty());

    // The four cheapest owned heroes: on a fresh save those are the free ones.
    std::vector<int> free;
    for (size_t i = 0; i < Content::heroes().hero.size(); ++i)
        if (Content::heroes().hero[i].ruby == 0) free.push_back(static_cast<int>(i));
    std::sort(free.begin(), free.end(), [](int a, int b) { return price(a) < price(b); });
    free.resize(Autoplay::kNoviceHeroes);
    std::vector<int> got = chosen;
    std::sort(got.begin(), got.end(), [](int a, int b) { return price(a) < price(b); });
    EXPECT_EQ(got, free);
    const int cheapest = price(free.front());

    EXPECT_FALSE(placed_before_first_wave);
    for (size_t k = 0; k < placements.size(); ++k) {
        const Placement& p = placements[k];
        SCOPED_TRACE("placement " + std::to_string(k) + " at " + std::to_string(p.at) + " s");
        EXPECT_LT(p.column, Autoplay::kNoviceColumns) << "only the columns next to the wall";
        EXPECT_GE(p.gold_before, cheapest + Autoplay::kNoviceSpare);
        EXPECT_TRUE(p.lane_had_monster) << "lane " << p.lane;
        if (k > 0) {
            EXPECT_GE(p.at - placements[k - 1].at, Autoplay::kNoviceEvery - 1e-3f);
        }
    }
    EXPECT_FALSE(used_axe);
    EXPECT_FALSE(sped_up);
}

TEST_F(NoviceTest, TheSeedDecidesItsChoices) {
    auto cells = [this] {
        std::vector<std::pair<int, int>> out;
        for (const Placement& p : placements) out.push_back({p.lane, p.column});
        return out;
    };
    watch(0, 2, 5);
    const auto first = cells();
    const std::string first_outcome = outcome;
    watch(0, 2, 5);
    EXPECT_EQ(cells(), first) << "the same seed, the same novice";
    EXPECT_EQ(outcome, first_outcome);
    watch(0, 2, 6);
    EXPECT_NE(cells(), first) << "another seed, other choices";
}

}  // namespace
}  // namespace lw::test
