/*
 * Drives single monsters through a small battle and checks how they walk, strike, react to hits,
 * drop in and die. Each test spawns its figures through the fixture or the pool, advances time
 * with tick(), and then reads public fields, the animator's state and the pool's live objects. One
 * tick is 0.01 s of game time, so expected distances and durations are tick counts. The tests that
 * look at bounties create a GM_Coin before the death that pays into it.
 */
#include "battle/Field.h"
#include "battle/Monster.h"

#include "battle/battle_fixture.h"
#include "command/GM_Coin.h"
#include "platform/physics/collider.h"

namespace lw::test {
namespace {

class MonsterTest : public BattleTest {
protected:
    static float x_of(const Monster* m) { return m->object().position().x; }
    static const std::string& state(const Character* c) { return c->animator->current_state(); }
    // Asks the physics world, not a flag: a ray 2 units long starts 1 unit left of the collider's
    // centre and runs right through it. It reports whatever enemy collider it meets, so it speaks
    // for m only while no other monster stands in that stretch.
    static bool hittable(const Monster* m) {
        const Vec2 c = m->boxCollider2D->bounds().centre();
        return static_cast<bool>(Physics2D::raycast({c.x - 1, c.y}, {1, 0}, 2, Layers::mask({"enemy"})));
    }
    // A gold manager for the bounties, as the battle scene has one.
    static GM_Coin* coin() {
        auto* c = Engine::create("GM_Coin")->add<GM_Coin>();
        c->setStartCoin(0);
        return c;
    }
};

TEST_F(MonsterTest, WalksStopsAtAHeroStrikesOnItsIntervalAndWalksOnWhenItDies) {
    Monster* grunt = spawn_monster("monster_grunt", 2, 3.0f);
    Hero* wall = place_hero("hero_stonewall", 2, 3);
    tick();
    const float x0 = x_of(grunt);
    tick(100);
    // 100 ticks of 0.01 s are 1.0 s, so the distance walked left equals the speed itself.
    EXPECT_NEAR(x0 - x_of(grunt), grunt->movementSpeed * 1.0f, 1e-3f);
    EXPECT_EQ(state(grunt), "run");

    // Walk up to the hero, then stand while the interval runs.
    ASSERT_TRUE(tick_until([&] { return !grunt->run; }));
    EXPECT_EQ(state(grunt), "fight");
    const float standing = x_of(grunt);
    // An unchanged value after 50 ticks and a larger one after 100 place the second blow between
    // 0.5 s and 1 s after this point.
    const float struck_at = grunt->lastTimeAttack;
    tick(50);
    EXPECT_EQ(x_of(grunt), standing);
    EXPECT_EQ(grunt->lastTimeAttack, struck_at);
    EXPECT_LT(wall->currentHealth, wall->maxHealth) << "the fight clip's event landed the blow";
    tick(50);
    EXPECT_GT(grunt->lastTimeAttack, struck_at) << "a new blow once attackSpeed has passed";

    wall->TakeDamage(wall->maxHealth);
    tick();
    EXPECT_EQ(state(grunt), "run");
    EXPECT_TRUE(grunt->run);
    tick(10);
    EXPECT_LT(x_of(grunt), standing);
    EXPECT_EQ(state(grunt), "run") << "run is played once, not restarted every frame";
    // Eleven ticks after the hero's death a clip started once has run for about 0.11 s; one
    // restarted every frame would stay near zero.
    EXPECT_GT(grunt->animator->state_time(), 0.09f);
}

TEST_F(MonsterTest, AChargerRunsThroughHeroesHittingThemOnItsStride) {
    Monster* charger = spawn_monster("monster_charger", 2, 2.0f);
    Hero* wall = place_hero("hero_stonewall", 2, 3);
    const float x0 = x_of(charger);
    tick(400);
    EXPECT_NEAR(x0 - x_of(charger), 4.0f * charger->movementSpeed, 0.02f) << "it never stopped";
    EXPECT_LT(x_of(charger), wall->object().position().x);
    EXPECT_LT(wall->currentHealth, wall->maxHealth);
    EXPECT_NE(state(charger), "fight");
}

TEST_F(MonsterTest, ASlowHalvesTheSpeedForSevenSecondsAndIsNotRenewed) {
    Monster* grunt = spawn_monster("monster_grunt", 2, 5.0f);
    const float full = grunt->movementSpeed;
    grunt->StickyEffBullet(50, 0);
    EXPECT_FLOAT_EQ(grunt->_movementSpeed, full * 0.5f);
    // 300 ticks here and 399 below make 699, one short of 7 s. Had the second slow renewed the
    // time, the effect would last until tick 1000.
    tick(300);
    grunt->StickyEffBullet(80, 0);
    EXPECT_FLOAT_EQ(grunt->_movementSpeed, full * 0.5f) << "a second slow changes nothing";
    tick(399);
    EXPECT_TRUE(grunt->isSlowSpeed);
    tick(1);
    EXPECT_FALSE(grunt->isSlowSpeed) << "7 s after the first slow, not renewed by the second";
    EXPECT_FLOAT_EQ(grunt->_movementSpeed, full);
}

TEST_F(MonsterTest, APushBackMovesItRightOnceAndADeadMonsterTakesNeither) {
    Monster* grunt = spawn_monster("monster_grunt", 2, 2.0f);
    tick();
    const float x0 = x_of(grunt);
    grunt->StickyEffBullet(0, 60);
    // The push is applied inside the call, with no tick in between: it is 60 hundredths of the
    // distance covered in a second, so a speed of 0.5 would give a jump of 0.3 to the right.
    EXPECT_NEAR(x_of(grunt) - x0, grunt->_movementSpeed * 60 * 0.01f, 1e-5f);

    grunt->TakeDamage(grunt->maxHealth);
    const float x1 = x_of(grunt);
    grunt->StickyEffBullet(50, 60);
    EXPECT_EQ(x_of(grunt), x1);
    EXPECT_FALSE(grunt->isSlowSpeed);
}

TEST_F(MonsterTest, ADroppedMonsterHangsOnItsThreadUnhittableUntilItLandsOnItsLane) {
    Object* o = SmartPool::Spawn(templ("monster_spider"), {2.05f, Monster::kDropFromY, 0});
    auto* spider = o->get<Monster>();
    // Spawned straight from the pool, so the test sets the lane's draw order itself before it
    // starts the drop. The thread takes that order minus one, here 34, and so lies just behind the
    // spider.
    spider->order = 35;
    spider->setDropMonter({2.05f, kLaneY[2]});
    LineRenderer* thread = spider->thread.get();
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->enabled);
    tick();
    EXPECT_FLOAT_EQ(o->position().y, Monster::kDropFromY - 0.04f) << "0.04 a frame";
    EXPECT_EQ(thread->points[0], (Vec2{2.05f, Monster::kDropFromY}));
    EXPECT_EQ(thread->points[1], o->position().xy());
    EXPECT_EQ(thread->order, 34);
    EXPECT_FALSE(hittable(spider));

    // Starts at 1 for the tick already made above. The expected count is rounded up because the
    // last step is cut short to end on the lane: a fall of 0.10 at 0.04 a frame takes 3 frames.
    int frames = 1;
    while (spider->isDrop && frames < 200) tick(), ++frames;
    EXPECT_EQ(frames, static_cast<int>(std::ceil((Monster::kDropFromY - kLaneY[2]) / 0.04f)));
    EXPECT_EQ(o->position().y, kLaneY[2]) << "exactly on its lane";
    EXPECT_EQ(o->position().x, 2.05f);
    EXPECT_FALSE(thread->enabled);
    EXPECT_TRUE(hittable(spider));
    tick(10);
    EXPECT_LT(o->position().x, 2.05f) << "and walks";
}

TEST_F(MonsterTest, EveryDeathPaysItsBountyAndOnlyModeTwoLeavesNoEffect) {
    GM_Coin* gold = coin();
    struct Case {
        const char* monster;
        bool effect;
    };
    for (const Case& c : {Case{"monster_grunt", true}, Case{"monster_wisp", false}, Case{"monster_runner", true}}) {
        SCOPED_TRACE(c.monster);
        Monster* m = spawn_monster(c.monster, 1, 3.0f);
        // Gold and effects are compared with readings taken just before the death, since earlier
        // cases have already paid into the same manager and may have left effects alive.
        const int before = gold->return_coin;
        const std::string fx = m->effDie->name;
        const size_t effects = alive(fx).size();
        m->TakeDamage(m->maxHealth);
        EXPECT_EQ(gold->return_coin, before + m->bonusCoin);
        EXPECT_EQ(alive(fx).size(), effects + (c.effect ? 1 : 0));
        EXPECT_FALSE(m->monster->active_self()) << "the visual part is hidden";
    }
}

TEST_F(MonsterTest, ABomberBlowsItselfUpPoisoningTheHeroAndIsPaidFor) {
    GM_Coin* gold = coin();
    Monster* bomber = spawn_monster("monster_bomber", 2, 1.5f);
    Hero* knight = place_hero("hero_stonewall", 2, 3);
    int frames = 0;
    while (bomber->isAlive && frames < 1000) tick(), ++frames;
    ASSERT_FALSE(bomber->isAlive) << "its own animation ended it";
    EXPECT_EQ(knight->currentHealth, knight->maxHealth - bomber->attackDamage);
    EXPECT_FLOAT_EQ(knight->animator->speed(), 0.5f) << "the blast poisons";
    EXPECT_EQ(gold->return_coin, bomber->bonusCoin);
    EXPECT_FALSE(bomber->object().active_self());
    EXPECT_EQ(alive("eff_bomb").size(), 1u);
}

TEST_F(MonsterTest, ABomberWhoseBlastHasGoneOffDiesWhateverInterruptsItsAttack) {
    struct Case {
        const char* what;
        bool hero_dies_in_blast;  // nothing is left ahead, so it would walk on
        bool replayed;            // its animation is replaced right after the blast
    };
    for (const Case& c : {Case{"the blast kills the hero ahead", true, false},
                          Case{"its attack is replaced after the blast", false, true}}) {
        SCOPED_TRACE(c.what);
        GM_Coin* gold = coin();
        const int paid_before = gold->return_coin;
        Monster* bomber = spawn_monster("monster_bomber", 2, 1.5f);
        Hero* knight = place_hero("hero_stonewall", 2, 3);
        // With 1 health left the blast is fatal, which empties the lane ahead while the bomber's
        // attack has still to finish.
        if (c.hero_dies_in_blast) knight->currentHealth = 1;
        const int health = knight->currentHealth;
        ASSERT_TRUE(tick_until([&] { return knight->currentHealth < health; }, 1000)) << "the blast";
        if (c.replayed) bomber->animator->play("run");
        // Taken in the tick of the blast; the exact comparison below fails on even one step of
        // walking.
        const float x = bomber->object().position().x;
        tick_until([&] { return !bomber->isAlive; }, 300);
        EXPECT_FALSE(bomber->isAlive);
        EXPECT_FALSE(bomber->object().active_self());
        EXPECT_EQ(bomber->object().position().x, x) << "it never walked off after its blast";
        EXPECT_EQ(gold->return_coin, paid_before + bomber->bonusCoin) << "paid once";
        EXPECT_EQ(knight->isAlive, !c.hero_dies_in_blast);
        if (knight->isAlive) SmartPool::Despawn(&knight->object());
        tick();
    }
}

TEST_F(MonsterTest, DisableBoxSinksTheFigureAndTakesItOutOfEveryQuery) {
    Monster* grunt = spawn_monster("monster_grunt", 2, 2.0f);
    tick();
    ASSERT_TRUE(hittable(grunt));
    grunt->animator->object().send_message("disableBox");
    EXPECT_FALSE(hittable(grunt));
    // -17 lies below the monster orders of the lanes, 15 to 70, so the sunk figure is drawn
    // beneath the living ones.
    EXPECT_EQ(grunt->animator->object().get<Sprite>()->order, -17);
}

TEST_F(MonsterTest, ASplitterLeavesItsChildrenInItsLaneDrawnAsItsLane) {
    Monster* blob = spawn_monster("monster_blob", 4, 2.0f);
    tick();
    // Noted before the kill, because the children are measured from the place of death. Their
    // scatter of at most 0.1 has to stay inside lane 4, whose monster order is 55, or they would
    // be drawn as one lane and counted in another.
    const Vec3 at = blob->object().position();
    blob->TakeDamage(blob->maxHealth);
    const auto children = alive("monster_blobling");
    ASSERT_EQ(static_cast<int>(children.size()), blob->totalChild);
    for (Object* c : children) {
        const Vec3 p = c->position();
        EXPECT_LE(std::hypot(p.x - at.x, p.y - at.y), 0.1f + 1e-5f);
        EXPECT_EQ(c->get<Monster>()->order, 55);
        EXPECT_EQ(c->child(0)->get<Sprite>()->order, 55);
        EXPECT_EQ(Field::sttThanhSap(p.y), 4);
    }
}

}  // namespace
}  // namespace lw::test
