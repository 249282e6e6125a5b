/*
 * Fires single shots at placed targets and checks their flight, what they strike, the effects they
 * leave and their return to the pool. Heroes' shots and the wall's are Bullet objects flying right
 * at monsters; monsters' shots are BulletMonster objects flying left at heroes. In both cases the
 * object is taken from the pool first and then given its damage and order through setIndexBullet,
 * after which tick() moves it by 0.01 s of game time. The boulder tests also change the global
 * time scale, and set it back to 1 before they end.
 */
#include "battle/Bullet.h"

#include <cmath>

#include "battle/BulletMonster.h"
#include "battle/battle_fixture.h"

namespace lw::test {
namespace {

class ProjectileTest : public BattleTest {
protected:
    // Spawns a shot from its template and arms it as a hero would. The rotation in degrees is set
    // before the shot is armed and before its first tick, so the whole flight follows it. Order 30
    // is the hero order of lane 2, where nearly all of these shots are fired.
    static Bullet* fire(const std::string& name, Vec2 at, float degrees, int damage, float slow = 0, int order = 30) {
        Object* o = SmartPool::Spawn(templ(name), {at, 0});
        o->set_rotation(degrees);
        auto* b = o->get<Bullet>();
        b->setIndexBullet(damage, slow, order);
        return b;
    }
    // Zeroes the base speed as well as the current one: when a slow ends the current speed is set
    // back to the base, and the target would start to walk again.
    static Monster* still(Monster* m) {
        m->movementSpeed = m->_movementSpeed = 0;
        return m;
    }
    // Shots fly 0.3 above the lane's own y, where a walking monster's collider can be met.
    static float shot_y(int lane) { return kLaneY[lane] + 0.3f; }
};

TEST_F(ProjectileTest, AFannedShotFliesAtItsAngleButLooksStraightAhead) {
    Bullet* b = fire("arrow", {0, shot_y(2)}, 20, 5);
    tick();
    const Vec3 p = b->object().position();
    const float step = b->speed * 0.01f;
    // 0.0174533 is one degree in radians. At 20 degrees a step of 0.1 would give about 0.094 along
    // x and 0.034 along y.
    EXPECT_NEAR(p.x, step * std::cos(20 * 0.0174533f), 1e-4f);
    EXPECT_NEAR(p.y, shot_y(2) + step * std::sin(20 * 0.0174533f), 1e-4f);

    // Placed on the lane straight to the right of the shot. A ray turned by 20 degrees would climb
    // away from it, so the damage shows that the ray ignores the rotation.
    Monster* ahead = still(spawn_monster("monster_grunt", 2, p.x + 0.3f));
    tick();
    EXPECT_EQ(ahead->currentHealth, ahead->maxHealth - 5) << "its ray runs along +x, not along its flight";
}

TEST_F(ProjectileTest, APlainShotStrikesOnlyTheFirstMonsterAndGoesInTheSameFrame) {
    Monster* first = still(spawn_monster("monster_grunt", 2, 1.0f));
    // Only 0.15 behind the first, close enough that a shot living one step too long, or striking
    // whatever its ray crosses, would hurt this one too.
    Monster* second = still(spawn_monster("monster_grunt", 2, 1.15f));
    Bullet* b = fire("arrow", {0.55f, shot_y(2)}, 0, 7);
    tick();
    EXPECT_EQ(first->currentHealth, first->maxHealth - 7);
    EXPECT_EQ(second->currentHealth, second->maxHealth);
    EXPECT_FALSE(b->object().active_self());
    EXPECT_EQ(b->object().local_position().y, -90.f) << "moved away before going back to the pool";
}

TEST_F(ProjectileTest, APiercingShotDamagesEachMonsterInARowOnce) {
    std::vector<Monster*> row;
    for (float x : {1.0f, 1.6f, 2.2f}) row.push_back(still(spawn_monster("monster_brute", 2, x)));
    Bullet* lance = fire("lance", {0, shot_y(2)}, 0, 9);
    // At this pace the lance stays in contact with each brute for several ticks. A loss of exactly
    // 9 therefore means one strike per monster, not one per tick.
    tick(80);
    for (Monster* m : row) EXPECT_EQ(m->currentHealth, m->maxHealth - 9);
    EXPECT_TRUE(lance->object().active_self());
}

TEST_F(ProjectileTest, TheWallsShotKillsEverythingOnItsLaneAndIsDrawnOnTop) {
    std::vector<Monster*> row;
    for (float x : {-1.5f, 0.0f, 2.0f}) row.push_back(still(spawn_monster("monster_brute", 3, x)));
    Bullet* shot = fire("wall_shot", {-2.05f, kLaneY[3] + 0.2f}, 0, 10000, 0, 600);
    EXPECT_EQ(shot->object().get<Sprite>()->order, 600);
    tick(100);
    for (Monster* m : row) EXPECT_FALSE(m->isAlive);
}

TEST_F(ProjectileTest, AFrostShotSlowsASurvivorToSeventyPercentForSevenSeconds) {
    Monster* grunt = spawn_monster("monster_grunt", 2, 1.0f);
    // A slow of 30 takes 30 percent off, which leaves the factor 0.7 expected below.
    fire("frost_bolt", {0.4f, shot_y(2)}, 0, 1, 30);
    tick(20);
    ASSERT_TRUE(grunt->isSlowSpeed);
    EXPECT_FLOAT_EQ(grunt->_movementSpeed, grunt->movementSpeed * 0.7f);
    // The slow began somewhere within the 20 ticks before, so 700 more are sure to reach the end
    // of its 7 s.
    tick(700);
    EXPECT_FALSE(grunt->isSlowSpeed);
    EXPECT_FLOAT_EQ(grunt->_movementSpeed, grunt->movementSpeed);
}

TEST_F(ProjectileTest, AKillingShotNeitherSlowsNorPushes) {
    Monster* grunt = still(spawn_monster("monster_grunt", 2, 1.0f));
    const float x = grunt->object().position().x;
    // 1000 damage is meant to kill outright, and the slow of 50 is passed along so that a slow on
    // the dead monster would show in isSlowSpeed.
    fire("cannonball", {0.5f, shot_y(2)}, 0, 1000, 50);
    tick(20);
    EXPECT_FALSE(grunt->isAlive);
    EXPECT_FALSE(grunt->isSlowSpeed);
    EXPECT_EQ(grunt->object().position().x, x);
}

TEST_F(ProjectileTest, ACannonballPushesASurvivorBack) {
    Monster* brute = spawn_monster("monster_brute", 2, 1.0f);
    Bullet* ball = fire("cannonball", {0.5f, shot_y(2)}, 0, 1);
    // The same rule as a push through StickyEffBullet: speed times f_move_back hundredths of a
    // second.
    const float push = brute->movementSpeed * ball->f_move_back * 0.01f;
    float x = brute->object().position().x;
    while (ball->object().active_self()) {
        // Read again before each tick, so after the loop x holds the position at the start of the
        // frame in which the ball struck and went inactive.
        x = brute->object().position().x;
        tick();
    }
    // In the frame of the hit the brute walked its step left, then was pushed right.
    EXPECT_NEAR(brute->object().position().x, x - brute->movementSpeed * 0.01f + push, 1e-4f);
    // Its hit effect is a particle burst drawn above the lane's monsters.
    const auto bursts = alive("eff_explosion");
    ASSERT_EQ(bursts.size(), 1u);
    // 35 is the monster order of lane 2; the effect goes 9 above it, which is 44 and still below
    // lane 3's monsters at 45.
    EXPECT_EQ(bursts[0]->get<ParticleRenderer>()->order, 35 + 9);
}

TEST_F(ProjectileTest, AShotWithoutASpritePutsItsHitOnTheMonster) {
    Monster* grunt = still(spawn_monster("monster_grunt", 2, 1.0f));
    fire("zap", {0.2f, shot_y(2)}, 0, 3);
    tick(10);
    const auto zaps = alive("eff_zap");
    ASSERT_EQ(zaps.size(), 1u);
    // Measured from the figure's child sprite, not from the monster's root: the effect is
    // scattered by up to 0.2 around what the player sees.
    const Vec3 at = zaps[0]->position(), sprite = grunt->object().child(0)->position();
    EXPECT_LE(std::hypot(at.x - sprite.x, at.y - sprite.y), 0.2f + 1e-5f);
    EXPECT_EQ(zaps[0]->get<Sprite>()->order, 35 + 9);
}

TEST_F(ProjectileTest, AMonsterShotStrikesAHeroAndShowsItsHitOneAboveTheRow) {
    Hero* top = place_hero("hero_stonewall", 0, 2);
    Object* o = SmartPool::Spawn(templ("shot_acid"), {0.6f, shot_y(0), 0});
    auto* acid = o->get<BulletMonster>();
    acid->setIndexBullet(12, 22);
    tick(30);
    EXPECT_EQ(top->currentHealth, top->maxHealth - 12);
    EXPECT_FALSE(o->active_self());
    const auto splashes = alive("eff_acid_splash");
    ASSERT_EQ(splashes.size(), 1u);
    // The top row's heroes are drawn at 10, so the splash at 11 covers them. It follows the row
    // and not the shot's own order, which was 22.
    EXPECT_EQ(splashes[0]->get<Sprite>()->order, 11);
}

// A boulder rolling over one hero: the damage it deals and the hit effects it leaves.
struct BoulderRun {
    int damage = 0;
    int effects = 0;
};

TEST_F(ProjectileTest, ASuperMonsterShotStrikesOncePerHundredthOfGameTimeAtEverySpeed) {
    struct Case {
        const char* what;
        float scale;
        int pause_at;  // tick at which time stands still for 100 ticks, -1 for never
    };
    // Rolls one boulder over two heroes in the same lane and cleans up after itself, so that each
    // run starts from the same field and the runs can be compared.
    auto roll = [&](const Case& c) {
        Hero* a = place_hero("hero_stonewall", 2, 1);
        Hero* b = place_hero("hero_stonewall", 2, 3);
        // A million health keeps both heroes standing through the whole crossing. With the damage
        // set to 1 below, the health lost is simply the number of strikes.
        a->maxHealth = a->currentHealth = b->maxHealth = b->currentHealth = 1000000;
        Object* o = SmartPool::Spawn(templ("shot_boulder"), {2.0f, shot_y(2), 0});
        auto* boulder = o->get<BulletMonster>();
        EXPECT_EQ(boulder->damage, 10000) << "until its firer sets its own";
        boulder->setIndexBullet(1, 32);
        Time::set_time_scale(c.scale);
        int paused_health = -1;
        // Until it has rolled past both heroes: 3.5 units at 2.6 a second, in game time.
        for (int i = 0; boulder->object().position().x > -1.6f && i < 1000; ++i) {
            if (i == c.pause_at) {
                // The 100 frozen ticks do not advance i, so the pause uses up none of the loop's
                // limit and the boulder goes on from where it stood.
                Time::set_time_scale(0);
                paused_health = a->currentHealth + b->currentHealth;
                tick(100);
                EXPECT_EQ(a->currentHealth + b->currentHealth, paused_health) << "nothing while time stands still";
                Time::set_time_scale(c.scale);
            }
            tick();
        }
        EXPECT_TRUE(o->active_self()) << "it rolls on";
        EXPECT_LT(a->currentHealth, a->maxHealth) << "both were run over";
        // The damage is taken from b alone, while the effects are counted for both heroes
        // together, hence the limit of two.
        BoulderRun run{b->maxHealth - b->currentHealth, static_cast<int>(alive("eff_boulder_hit").size())};
        for (Object* fx : alive("eff_boulder_hit")) SmartPool::Despawn(fx);
        for (Hero* h : {a, b}) SmartPool::Despawn(&h->object());
        SmartPool::Despawn(o);
        Time::set_time_scale(1);
        return run;
    };
    const BoulderRun normal = roll({"x1", 1, -1});
    // At x1 a touching tick is one strike of the monster's damage, as it always was.
    EXPECT_GT(normal.damage, 5);
    EXPECT_LE(normal.effects, 2) << "one hit effect per hero run over, not one per strike";
    // The pauses fall at about the same place: at 2.6 a second the boulder has come 25 x 0.026 =
    // 0.65 at x1, and 12 x 0.052 = 0.62 at x2.
    for (const Case& c : {Case{"x2", 2, -1}, Case{"paused while touching", 1, 25}, Case{"x2 paused", 2, 12}}) {
        SCOPED_TRACE(c.what);
        const BoulderRun r = roll(c);
        EXPECT_EQ(r.damage, normal.damage) << "the same crossing deals the same";
        EXPECT_LE(r.effects, 2);
    }
}

// The thrower's boulders, one after the other, at a Stonewall: the same throw deals the same at
// every speed, so the wall falls to the same boulder (whole ticks gave 46 a throw at x1 and 48 at
// x2, and the 16th boulder against the 15th).
TEST_F(ProjectileTest, ABoulderDealsTheSameDamagePerThrowAtEverySpeed) {
    const int thrower_damage = templ("monster_thrower")->get<Monster>()->attackDamage;
    struct Throws {
        int per_throw = 0;
        int falls_to = 0;
    };
    auto throw_at_stonewall = [&](float scale) {
        Throws t;
        Hero* wall = place_hero("hero_stonewall", 2, 2);
        // The wall's object may be gone once it has fallen, so the handle is tested before each
        // later read of its health. The order of the two tests in the conditions matters for that
        // reason.
        const Handle<Object> alive_wall = wall->object().handle();
        Time::set_time_scale(scale);
        for (int n = 1; n <= 40 && alive_wall && wall->currentHealth > 0; ++n) {
            const int before = wall->currentHealth;
            Object* o = SmartPool::Spawn(templ("shot_boulder"), {kCellX[2] + 1.2f, shot_y(2), 0});
            o->get<BulletMonster>()->setIndexBullet(thrower_damage, 32);
            // From 1.2 right of the cell to 1.2 left of it, so the whole contact lies inside one
            // throw.
            for (int i = 0; i < 400 && o->active_self() && o->position().x > kCellX[2] - 1.2f; ++i) tick();
            if (o->active_self()) SmartPool::Despawn(o);
            // Taken from the first throw, when the wall has its full health and the loss cannot be
            // cut short by its fall.
            if (n == 1) t.per_throw = before - wall->currentHealth;
            if (!alive_wall || wall->currentHealth <= 0) t.falls_to = n;
        }
        for (Object* fx : alive("eff_boulder_hit")) SmartPool::Despawn(fx);
        Time::set_time_scale(1);
        return t;
    };
    const Throws normal = throw_at_stonewall(1);
    EXPECT_GT(normal.per_throw, 0);
    // A wall that fell to the first boulder would make the comparison of the two speeds say
    // nothing; 0 would mean that it outlasted all 40.
    EXPECT_GT(normal.falls_to, 1);
    const Throws fast = throw_at_stonewall(2);
    EXPECT_EQ(fast.per_throw, normal.per_throw);
    EXPECT_EQ(fast.falls_to, normal.falls_to);
}

TEST_F(ProjectileTest, APiercingShotStrikesAMonsterRespawnedFromTheObjectItJustPassed) {
    Monster* first = still(spawn_monster("monster_brute", 2, 1.0f));
    Object* pooled = &first->object();
    Bullet* lance = fire("lance", {0.7f, shot_y(2)}, 0, 9);
    ASSERT_TRUE(tick_until([&] { return first->currentHealth < first->maxHealth; }, 100));
    // It dies and the spawner brings a new monster out of the same pooled object, right where
    // the lance is about to pass.
    first->TakeDamage(first->maxHealth);
    Monster* next = still(spawn_monster("monster_brute", 2, lance->object().position().x + 0.1f));
    // Without this the test could pass for the wrong reason: a fresh object would be struck even
    // by a lance that remembers its victims by address alone.
    ASSERT_EQ(&next->object(), pooled);
    ASSERT_EQ(next->currentHealth, next->maxHealth);
    tick(20);
    EXPECT_EQ(next->currentHealth, next->maxHealth - 9) << "a new monster, though the same object";
}

TEST_F(ProjectileTest, AShotThatLeavesTheFieldGoesBackToItsPool) {
    struct Case {
        Vec2 from;
        float degrees;
    };
    // One start near each edge a hero's shot can cross: right, top and bottom. The shot flies
    // outward, and 40 ticks have to be enough to send it back.
    for (const Case& c : {Case{{10.5f, 0}, 0}, Case{{0, 4.5f}, 90}, Case{{0, -4.5f}, -90}}) {
        Bullet* b = fire("arrow", c.from, c.degrees, 1);
        tick(40);
        EXPECT_FALSE(b->object().active_self()) << c.from.x << "," << c.from.y;
    }
    Object* o = SmartPool::Spawn(templ("shot_acid"), {-6.5f, 0, 0});
    o->get<BulletMonster>()->setIndexBullet(1, 10);
    tick(40);
    EXPECT_FALSE(o->active_self());
}

}  // namespace
}  // namespace lw::test
