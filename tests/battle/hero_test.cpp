/*
 * Plays heroes against monsters frame by frame to check when they attack, where their shots go and
 * whether those shots can hit at all. Attacks are seen through changes of lastTimeAttack, and
 * shots and effects through the active objects of the pools. Most tests let the hero's own
 * animation fire, so they wait for a result within a limit of ticks, 100 to the second. The last
 * two tests run through the hero catalog, so a hero added there is covered as well.
 */
#include "battle/Field.h"
#include "battle/Hero.h"

#include <algorithm>

#include "battle/battle_fixture.h"

namespace lw::test {
namespace {

// Helpers for counting attacks, reading shot angles and emptying the field between cases of one
// test.
class HeroTest : public BattleTest {
protected:
    // An attack stamps lastTimeAttack with a new time, so each change counts as one. Attacks made
    // before the call are not counted, as the current stamp is the starting point.
    int fights_in(Hero* h, int frames) {
        int n = 0;
        float last = h->lastTimeAttack;
        for (int i = 0; i < frames; ++i) {
            tick();
            if (h->lastTimeAttack != last) ++n, last = h->lastTimeAttack;
        }
        return n;
    }
    static std::vector<float> angles(const std::string& projectile) {
        std::vector<float> out;
        for (Object* o : alive(projectile)) out.push_back(o->rotation());
        // The pool returns objects in the order it made them, which need not be the order of the
        // angles, so they are sorted before comparing.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Everything pooled goes back, so one case's shots cannot strike the next case's targets.
    static void clear_field() {
        // Collected first and despawned afterwards, so the lists of children are not changed while
        // they are being walked.
        std::vector<Object*> out;
        for (Object* r : Engine::roots())
            if (r->name.ends_with("_pool"))
                for (Object* c : r->children())
                    if (c->active_self()) out.push_back(c);
        for (Object* o : out) SmartPool::Despawn(o);
    }
};

TEST_F(HeroTest, AFanFiresItsAnglesAtTheHerosOrderPlusSeven) {
    Hero* archer = place_hero("hero_archer", 2, 1);
    // The number of shots sets the fan, spaced 10 degrees apart around level: three give -10, 0
    // and 10.
    archer->max_bullet = 3;
    spawn_monster("monster_grunt", 2, 4.0f);
    ASSERT_TRUE(tick_until([&] { return !alive("arrow").empty(); }));
    EXPECT_EQ(angles("arrow"), (std::vector<float>{-10, 0, 10}));
    for (Object* a : alive("arrow")) {
        EXPECT_EQ(a->get<Sprite>()->order, archer->order + 7);
        // Arrows may start up to 0.1 above or below the shooting point. The small extra allows for
        // rounding.
        EXPECT_NEAR(a->position().y, archer->shootPosition->position().y, 0.1f + 1e-4f);
    }
}

TEST_F(HeroTest, TheRangerFansFive) {
    // The count is left as the template has it, so this also pins the ranger's own number of
    // shots.
    place_hero("hero_ranger", 3, 0);
    spawn_monster("monster_grunt", 3, 3.0f);
    ASSERT_TRUE(tick_until([&] { return !alive("star_arrow").empty(); }));
    EXPECT_EQ(angles("star_arrow"), (std::vector<float>{-20, -10, 0, 10, 20}));
}

TEST_F(HeroTest, AnAimedHeroShootsTheMonstersToItsRightUpToItsCount) {
    Hero* sorcerer = place_hero("hero_sorcerer", 2, 2);
    sorcerer->max_bullet = 2;
    const float x = sorcerer->object().position().x;
    spawn_monster("monster_grunt", 1, x - 0.8f);
    EXPECT_EQ(fights_in(sorcerer, 200), 0) << "only a monster to its left: no attack";

    // Four monsters now stand to the right, more than max_bullet allows, so exactly two shots must
    // leave.
    for (int lane : {1, 2, 3}) spawn_monster("monster_grunt", lane, x + 1.2f);
    spawn_monster("monster_grunt", 2, x + 2.0f);
    ASSERT_TRUE(tick_until([&] { return !alive("zap").empty(); }));
    const auto zaps = alive("zap");
    ASSERT_EQ(zaps.size(), 2u);
    for (Object* z : zaps) {
        const float a = z->rotation();
        EXPECT_GT(a, -90.f);
        EXPECT_LT(a, 90.f) << "aimed to the right";
    }
    // One skill effect for every projectile, just behind the heroes of its row.
    const auto skills = alive("eff_skill");
    ASSERT_EQ(skills.size(), 2u);
    EXPECT_EQ(skills[0]->get<Sprite>()->order, Field::HeroOrder(kLaneY[2]) - 1);
}

TEST_F(HeroTest, AnAimedShotTurnsTowardsItsTarget) {
    Hero* sorcerer = place_hero("hero_sorcerer", 2, 2);
    sorcerer->max_bullet = 1;
    spawn_monster("monster_grunt", 3, sorcerer->object().position().x + 1.0f);
    // Called directly instead of waiting for the fight animation, so the angle is read before the
    // shot has moved.
    sorcerer->ShootMultiBulletTarget();
    const auto zaps = alive("zap");
    ASSERT_EQ(zaps.size(), 1u);
    // Lane 0 is at the top, so lane 3 has a smaller y than lane 2 and the angle is negative.
    EXPECT_LT(zaps[0]->rotation(), 0.f) << "down towards the lane below";
}

TEST_F(HeroTest, APriestStrikesOnEveryIntervalEvenOnAnEmptyLane) {
    Hero* priest = place_hero("hero_priest", 0, 0);
    // 550 ticks are 5.5 s. The fourth strike would come at 6.0 s and is not reached.
    EXPECT_EQ(fights_in(priest, 550), 3) << "at 1.5, 3.0 and 4.5 s";
}

TEST_F(HeroTest, ABlockerNeverAttacksButCanBeKilled) {
    Hero* wall = place_hero("hero_stonewall", 2, 3);
    spawn_monster("monster_grunt", 2, kCellX[3] + 0.6f);
    EXPECT_EQ(fights_in(wall, 300), 0);
    EXPECT_EQ(wall->animator->current_state(), "idle");
    EXPECT_LT(wall->currentHealth, wall->maxHealth);
    wall->TakeDamage(wall->maxHealth);
    EXPECT_FALSE(wall->object().active_self());
    EXPECT_EQ(alive("eff_hero_death").size(), 1u);
}

TEST_F(HeroTest, AMeleeHeroWaitsForAMonsterInReachAndStrikesIt) {
    Hero* knight = place_hero("hero_knight", 2, 3);
    Monster* grunt = spawn_monster("monster_grunt", 2, 3.0f);
    // Both the full and the current speed are zeroed, so the grunt stays where it is put.
    grunt->movementSpeed = grunt->_movementSpeed = 0;
    EXPECT_EQ(fights_in(knight, 200), 0) << "out of reach";
    grunt->object().set_position({kCellX[3] + 0.7f, kLaneY[2], 0});
    // Time for one strike to land but not a second, since the health below must be down by exactly
    // one blow.
    tick(60);
    EXPECT_EQ(grunt->currentHealth, grunt->maxHealth - knight->attackDamage);
}

// Shots fly level; a body that does not span the height they are fired at lets them pass for ever.
// Bloblings are the smallest monsters, so every ranged hero of the catalog must clear a lane of them,
// within the time its shots need when every one of them strikes.
TEST_F(HeroTest, EveryRangedHeroClearsALaneOfBloblings) {
    // Read from the template only for its maximum health. The template itself never takes part in
    // the fight.
    const Monster* blobling = templ("monster_blobling")->get<Monster>();
    int ranged = 0;
    for (const auto& info : Content::heroes().hero) {
        const Hero* t = info.hero->get<Hero>();
        // Heroes without a projectile fight hand to hand, and blockers do not attack, so neither
        // can be asked to clear a lane by shooting.
        if (!t->projectile || t->modeIndex == Hero::kModeBlocker) continue;
        ++ranged;
        SCOPED_TRACE(info.hero->name);
        clear_field();
        Hero* h = place_hero(info.hero->name, 2, 0);
        std::vector<Monster*> lane;
        for (float x : {-0.45f, 0.05f, 0.55f}) {
            Monster* m = spawn_monster("monster_blobling", 2, x);
            m->movementSpeed = m->_movementSpeed = 0;  // they hold still, so only the shots decide
            lane.push_back(m);
        }
        // Shots needed for one blobling, rounded up: 25 health against 10 damage would give (25 +
        // 9) / 10 = 3.
        const int shots_each = (blobling->maxHealth + h->attackDamage - 1) / h->attackDamage;
        // Time for all three bloblings, one attack interval per shot, plus 2 s for the start and
        // the flight. With 3 shots each and an interval of 1.5 s that is 9 * 1.5 + 2 = 15.5 s, or
        // 1550 ticks.
        const float budget = static_cast<float>(shots_each * 3) * h->attackSpeed + 2.f;
        EXPECT_TRUE(tick_until([&] { return std::none_of(lane.begin(), lane.end(), [](Monster* m) { return m->isAlive; }); },
                               static_cast<int>(budget * 100)))
            << "bloblings left after " << budget << " s";
    }
    // Guards against a loop that skips everyone and so passes without testing a single hero.
    EXPECT_GE(ranged, 5);
}

// The same holds the other way: a monster's shot must meet every hero, the blockers included.
TEST_F(HeroTest, EveryRangedMonsterStrikesEveryHeroWithItsFirstShot) {
    for (const char* shooter : {"monster_spitter", "monster_thrower"}) {
        for (const auto& info : Content::heroes().hero) {
            SCOPED_TRACE(std::string(shooter) + " at " + info.hero->name);
            clear_field();
            Hero* h = place_hero(info.hero->name, 3, 0);
            h->modeIndex = Hero::kModeBlocker;  // no answer, so the monster's first shot is watched alone
            Monster* m = spawn_monster(shooter, 3, 0.9f);
            // Two attack intervals and 2 s more: for an interval of 1.5 s that is 5 s, or 500
            // ticks.
            EXPECT_TRUE(tick_until([&] { return h->currentHealth < h->maxHealth; },
                                   static_cast<int>((2 * m->attackSpeed + 2.f) * 100)));
        }
    }
}

}  // namespace
}  // namespace lw::test
