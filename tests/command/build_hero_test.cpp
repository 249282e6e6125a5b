/*
 * Plays battles through taps, touches and axe strokes, and checks what buying, placing, chopping
 * and dying do to gold, slots, cells and sounds. A test picks its heroes with play, may set the
 * gold directly, then taps a slot and touches a cell; results are read back from the bar, the coin
 * counter and the sound records. Slot numbers follow the order of the heroes given to play, while
 * prices, cool-downs and bounties come from the content. Time moves in ticks of 0.01 s, and a
 * touch spends two of its own, so the tick counts depend on the order of the calls.
 */
#include "command/BuildHero.h"

#include "command/command_fixture.h"
#include "foundation/Data.h"
#include "foundation/SmartPool.h"
#include "platform/frame/draw.h"
#include "platform/frame/script.h"

namespace lw::test {
namespace {

class BuildHeroTest : public CommandTest {
protected:
    static int templ_bounty(const char* monster) { return Content::get_template(monster)->get<Monster>()->bonusCoin; }
};

TEST_F(BuildHeroTest, WithJustEnoughGoldASlotIsBoughtPlacedAndPaidAtOnce) {
    play({kArcher});
    const int p = price(kArcher);
    // Gold equal to the price is the boundary case: it must be enough to buy, and the 0 left over
    // must mark the slot as too dear.
    coin().setStartCoin(p);
    ASSERT_EQ(counter(), std::to_string(p));

    tap("bt_hero_0");
    EXPECT_TRUE(bar().isBuildHero);
    EXPECT_TRUE(shown("bt_hero_0/img_select")) << "the chosen slot is marked";
    tap_cell(0, 2);

    Hero* h = hero_on(0, 2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->object().position().xy(), cell_at(0, 2));
    EXPECT_EQ(h->order, 10);
    EXPECT_EQ(h->object().child(0)->get<Sprite>()->order, 10);
    EXPECT_EQ(coin().getCoin(), 0) << "spendable gold drops at once";
    EXPECT_FALSE(bar().isBuildHero);
    EXPECT_FALSE(shown("bt_hero_0/img_select"));
    EXPECT_TRUE(shown("bt_hero_0/img_no_gold"));
    EXPECT_FALSE(shown("bt_hero_0/img_cooldown"));
    EXPECT_EQ(one_shots("hero_placed"), 1);

    // One unit has already gone when tap_cell returns. With a price of 100 the counter reads 99
    // here, 98 more ticks bring it to 1, and one more to 0.
    EXPECT_EQ(std::stoi(counter()), p - 1) << "the counter runs down one unit per 0.01 s";
    tick(p - 2);
    EXPECT_EQ(counter(), "1");
    tick();
    EXPECT_EQ(counter(), "0");
}

TEST_F(BuildHeroTest, TheEffectIsDrawnJustBelowTheHeroOfItsLane) {
    play({kArcher});
    place(0, 1, 0);  // lane 1: heroes at 20
    Object* pool = Engine::find("eff_build_pool");
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->child_count(), 1);
    // The hero of lane 0 is drawn at 10 and this one at 20, so 19 keeps the effect over the lane
    // above and still under its own hero.
    EXPECT_EQ(pool->child(0)->get<Sprite>()->order, 19);
    EXPECT_EQ(hero_on(1, 0)->order, 20);
}

TEST_F(BuildHeroTest, ATouchOnAnOccupiedCellOrBesideTheGridPlacesNothingAndKeepsTheSelection) {
    play({kArcher});
    place(0, 2, 3);
    const int gold = coin().getCoin();
    // The second pass taps a slot that is still selected from the first, so a repeated tap must
    // not switch the selection off either.
    for (Vec2 at : {cell_at(2, 3), Vec2{-2.8f, 0.0f}}) {
        tap("bt_hero_0");
        touch(at);
        EXPECT_EQ(coin().getCoin(), gold);
        EXPECT_EQ(bar().buildedHero.size(), 1u);
        EXPECT_TRUE(bar().isBuildHero) << "the slot stays selected";
        EXPECT_TRUE(shown("bt_hero_0/img_select"));
    }
}

TEST_F(BuildHeroTest, ASlotTooDearIsRefusedAndClearsTheSelection) {
    play({kArcher, kFrost});
    ASSERT_LT(price(kArcher), price(kFrost));
    coin().setStartCoin(price(kArcher));
    // The gold was set directly and not through a purchase, so the marks are brought up to date by
    // hand before they are read.
    bar().checkMoneyBuyHero();
    EXPECT_TRUE(shown("bt_hero_1/img_no_gold"));
    EXPECT_FALSE(shown("bt_hero_0/img_no_gold"));
    tap("bt_hero_0");
    tap("bt_hero_1");
    EXPECT_FALSE(bar().isBuildHero);
    EXPECT_EQ(bar().i_hero, -1);
    EXPECT_FALSE(shown("bt_hero_0/img_select"));
    // A touch after the refusal shows that the archer chosen first is forgotten too: a selection
    // left behind would place it here, since the gold is enough for one.
    tap_cell(2, 2);
    EXPECT_TRUE(bar().buildedHero.empty());
}

// World 0 has no cool-down before its first wave; from then on a purchase holds its slot for the
// hero's cool-down, in steps of 0.02 s.
TEST_F(BuildHeroTest, TheCoolDownRunsOnlyFromTheFirstWaveOn) {
    play({kArcher});
    place(0, 0, 0);
    tap("bt_hero_0");
    EXPECT_TRUE(bar().isBuildHero) << "no cool-down during the countdown";
    tap_cell(1, 0);
    ASSERT_NE(hero_on(1, 0), nullptr);

    tap("btStartGame");
    ASSERT_EQ(map().currentWave, 1);
    place(0, 2, 0);
    ASSERT_NE(hero_on(2, 0), nullptr);
    const float T = hero(kArcher).cooldown;
    const int ticks = static_cast<int>(T * 100);
    Image* fill = find("bt_hero_0/img_cooldown")->get<Image>();
    // The first step of 0.02 s has already run when place returns. For a cool-down of 5 s the fill
    // reads 1 - 0.02 / 5 = 0.996.
    EXPECT_NEAR(fill->fill_amount, 1.f - 0.02f / T, 1e-4f);
    tap("bt_hero_0");
    EXPECT_FALSE(bar().isBuildHero) << "the slot is cooling down";
    // The ticks spent by place and by the refused tap count towards the cool-down as well, so this
    // wait stops about 0.18 s short of its end. The tolerance of 0.01 s is half a step of the
    // fill.
    tick(ticks - 22);
    // The flag reads the other way round from its name: false while the slot cools down, true once
    // it is ready.
    EXPECT_FALSE(bar().isCoolDownHero[0]);
    EXPECT_NEAR(fill->fill_amount, 0.18f / T, 0.01f / T);
    // 25 ticks cover the 0.18 s left with a few to spare, so the check does not hang on the exact
    // step that ends the cool-down.
    tick(25);
    EXPECT_TRUE(bar().isCoolDownHero[0]) << "ready the cool-down's seconds of game time after the purchase";
    EXPECT_LE(fill->fill_amount, 0.001f);
    tap("bt_hero_0");
    EXPECT_TRUE(bar().isBuildHero);
}

TEST_F(BuildHeroTest, TheAxeRefundsTheSellValueAfterItsChopAndFreesTheCell) {
    play({kArcher});
    place(0, 3, 2);
    const int gold = coin().getCoin();
    Object* placed = &hero_on(3, 2)->object();
    // A handle turns false once its object is destroyed, so it can be tested after the chop, when
    // the plain pointer must no longer be followed.
    Handle<Object> placed_handle = placed->handle();

    chop_at(cell_at(3, 2));
    EXPECT_FALSE(shown("btCaiRiu")) << "the button waits while its axe is out";
    EXPECT_TRUE(bar().cai_riu->active_self());
    EXPECT_TRUE(bar().cai_riu->get_in_children<Animator>()->is_playing("bo_hero"));
    // 77 and 3 ticks add up to the 80 of the chop, which pins the refund to the last three of
    // them.
    tick(77);
    EXPECT_EQ(coin().getCoin(), gold) << "nothing before the chop's 0.8 s";
    EXPECT_TRUE(static_cast<bool>(placed_handle));
    tick(3);
    EXPECT_EQ(coin().getCoin(), gold + hero(kArcher).sell);
    EXPECT_EQ(one_shots("axe_chop"), 1);
    EXPECT_EQ(bar().heroAt(cell_at(3, 2)), nullptr);
    // The refund and the free cell are there at once; the destroyed object, the returned button
    // and the hidden axe are looked for one tick later.
    tick();
    EXPECT_FALSE(static_cast<bool>(placed_handle)) << "a hero taken off with the axe is destroyed, not pooled";
    EXPECT_TRUE(shown("btCaiRiu"));
    EXPECT_FALSE(bar().cai_riu->active_self());

    place(0, 3, 2);
    EXPECT_NE(hero_on(3, 2), nullptr) << "the cell is free again";
}

// A hero on every lane, each taken off by a player's finger on it: the axe tapped out and then
// brought down with a second tap, or dragged straight from its button. Whatever the window's shape,
// exactly the touched hero goes, the top lane's included.
TEST_F(BuildHeroTest, TheAxeStrikesExactlyTheHeroUnderTheFingerOnEveryLaneAndScreen) {
    struct Screen {
        const char* shape;
        Vec2 size;  // one pixel per canvas unit, as the fixture's taps assume
    };
    constexpr int kCol = 3;
    for (const Screen& sc : {Screen{"4:3", {1280, 960}}, Screen{"16:9", {1280, 720}}, Screen{"21:9", {1680, 720}}}) {
        for (const bool dragged : {false, true}) {
            SCOPED_TRACE(std::string(sc.shape) + (dragged ? ", dragged from the button" : ", tap then tap"));
            Canvas::set_screen(sc.size);
            play({kArcher});
            // Six heroes are bought in a row, so the gold is set far above their cost and no
            // placement can fail for want of it.
            coin().setStartCoin(100000);
            for (int lane = 0; lane < 6; ++lane) place(0, lane, kCol);
            for (int lane = 0; lane < 6; ++lane) {
                SCOPED_TRACE("lane " + std::to_string(lane));
                ASSERT_NE(hero_on(lane, kCol), nullptr) << "placed";
                Handle<Object> struck = hero_on(lane, kCol)->object().handle();
                // The script takes its points in canvas units, so the cell goes from world to
                // pixels and from there to the canvas.
                const Vec2 px = Camera::main()->world_to_screen({cell_at(lane, kCol), 0}, sc.size);
                const Vec2 at = Canvas::to_canvas(px, sc.size);
                const std::string point = "[" + std::to_string(at.x) + ", " + std::to_string(at.y) + "]";
                InputScript steps = InputScript::parse(
                    dragged ? R"([{"drag": "**/btCaiRiu", "to_at": )" + point + "}]"
                            : R"([{"tap": "**/btCaiRiu"}, {"tap_at": )" + point + ", \"after\": 0.1}]",
                    "axe.json");
                // Each round feeds one tick of the script to the game. The limit of 100 ends the
                // loop if the script never finishes.
                for (int i = 0; i < 100 && !steps.finished(); ++i) {
                    InputEvents ev;
                    ASSERT_TRUE(steps.fill(ev, sc.size)) << steps.error();
                    Runner::step(ev);
                }
                tick(100);  // the chop, and the axe back
                EXPECT_FALSE(static_cast<bool>(struck)) << "the touched hero is gone";
                for (int other = 0; other < 6; ++other) {
                    if (other == lane) continue;
                    // Lanes are cleared from the top down, so after lane 2 is struck lanes 0 to 2
                    // are empty and 3 to 5 still hold their heroes. A strike on the wrong lane
                    // breaks this pattern.
                    EXPECT_EQ(hero_on(other, kCol) != nullptr, other > lane) << "lane " << other;
                }
                // The next lane takes the axe from this button again, so it has to be back before
                // the loop goes on.
                EXPECT_TRUE(shown("btCaiRiu"));
            }
        }
    }
}

// The axe brought down on a hero's drawn body, at its feet, its middle or its head (which reaches
// up into the lane above), strikes that hero, on every lane and at every shape; beside every body
// it strikes nothing and says no.
TEST_F(BuildHeroTest, TheAxeStrikesTheHeroWhoseDrawnBodyIsUnderThePoint) {
    struct Height {
        const char* part;
        float above_feet;  // world units
    };
    constexpr int kCol = 3;
    for (Vec2 screen : {Vec2{1280, 960}, Vec2{1280, 720}, Vec2{1680, 720}}) {
        for (const Height& at : {Height{"feet", 0.03f}, Height{"middle", 0.3f}, Height{"head", 0.5f}}) {
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << ", " << at.part);
            Canvas::set_screen(screen);
            play({kArcher});
            coin().setStartCoin(100000);
            for (int lane = 0; lane < 6; ++lane) place(0, lane, kCol);
            // Bottom lane first: each chop leaves the heroes below it gone, the ones above standing.
            for (int lane = 5; lane >= 0; --lane) {
                SCOPED_TRACE(testing::Message() << "lane " << lane);
                ASSERT_NE(hero_on(lane, kCol), nullptr);
                const Handle<Object> struck = hero_on(lane, kCol)->object().handle();
                // Going upwards keeps the hero of the lane above standing while this one is
                // struck. At head height the point reaches into that lane, so choosing by cell
                // instead of by drawn body would take the wrong hero.
                chop_at(cell_at(lane, kCol) + Vec2{0, at.above_feet});
                tick(100);
                EXPECT_FALSE(static_cast<bool>(struck)) << "the hero under the point is gone";
                for (int other = 0; other < 6; ++other) {
                    if (other == lane) continue;
                    EXPECT_EQ(hero_on(other, kCol) != nullptr, other < lane) << "lane " << other;
                }
            }
        }
    }
    // The records still hold the sounds of the chops above; clearing them makes the count of
    // refusals below belong to the last chop alone.
    Audio::clear_records();
    place(0, 2, kCol);
    chop_at(cell_at(2, kCol) + Vec2{0.6f, 0.3f});  // beside the body, in its own cell's row
    tick(100);
    EXPECT_NE(hero_on(2, kCol), nullptr) << "nothing drawn there";
    EXPECT_EQ(one_shots("refused"), 1);
    Canvas::set_screen({1280, 720});
}

// The countdown's Start button waits where a finger meant for a cell or a slot cannot meet it.
TEST_F(BuildHeroTest, TheStartButtonAndTheCountdownCoverNoCellAndNoButtonAtEveryScreen) {
    // Edges that merely touch do not count: a rectangle ending at x = 10 and one starting at x =
    // 10 give 10 < 10, which is false.
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (Vec2 screen : {Vec2{1280, 960}, Vec2{1280, 720}, Vec2{1680, 720}}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        Canvas::set_screen(screen);
        play({kArcher});
        ASSERT_TRUE(shown("btStartGame")) << "the countdown runs";
        // The button and the countdown's "Start - N" alike.
        for (const char* shown_now : {"btStartGame", "txt_time"}) {
            SCOPED_TRACE(shown_now);
            ASSERT_TRUE(shown(shown_now));
            Rect start;
            ASSERT_TRUE(screen_rect_of(*find(shown_now), screen, start));
            EXPECT_GE(start.x, 0);
            EXPECT_LE(start.x + start.w, screen.x) << "on screen";
            int cells = 0;
            for (int lane = 0; lane < 6; ++lane)
                for (int col = 0; cell(lane, col); ++col, ++cells) {
                    Rect r;
                    ASSERT_TRUE(screen_rect_of(*cell(lane, col), screen, r));
                    EXPECT_FALSE(overlap(start, r)) << "cell " << lane << "," << col;
                }
            // The column loop stops at the first cell it cannot find, so with no cells found the
            // overlap checks would pass without testing anything. Six lanes of eight columns make
            // 48.
            EXPECT_EQ(cells, 48);
            for (Object* parent : {find("HeroBar"), find("BattleTop")})
                for (Object* b : parent->children()) {
                    // The checked object is left out by name because it would overlap itself.
                    // While the countdown text is checked, the Start button is not left out.
                    if (!b->get<Button>() || !b->active_in_hierarchy() || b->name == shown_now) continue;
                    Rect r;
                    ASSERT_TRUE(screen_rect_of(*b, screen, r));
                    EXPECT_FALSE(overlap(start, r)) << b->name;
                }
            if (std::string_view(shown_now) == "txt_time") {
                Rect coins;
                ASSERT_TRUE(screen_rect_of(*find("CoinBox"), screen, coins));
                EXPECT_FALSE(overlap(start, coins)) << "clear of the gold";
            }
        }
    }
}

TEST_F(BuildHeroTest, TheAxeOverEmptyGroundComesStraightBack) {
    play({kArcher});
    tap("bt_hero_0");
    // An empty cell and a point off the grid. The slot is selected before the first pass only, so
    // that pass is the one showing that taking the axe ends the placing.
    for (Vec2 at : {cell_at(4, 4), Vec2{-3.2f, 2.4f}}) {
        chop_at(at);
        // One tick is enough here, against the 80 of a chop that strikes a hero.
        tick();
        EXPECT_TRUE(shown("btCaiRiu"));
        EXPECT_FALSE(bar().cai_riu->active_self());
        EXPECT_FALSE(bar().isDigHero);
        EXPECT_FALSE(bar().isBuildHero) << "the axe ended the placing";
        EXPECT_FALSE(shown("bt_hero_0/img_select"));
    }
    EXPECT_EQ(one_shots("axe_chop"), 0);
}

// The chop pays only for the very hero it struck: not for one that died under it, nor for a new
// one that the pool brought to the same cell in the same object.
TEST_F(BuildHeroTest, TheChopRefundsNothingWhenItsHeroIsGoneOrReplaced) {
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "died");
        play({kArcher});
        place(0, 2, 4);
        Hero* struck = hero_on(2, 4);
        chop_at(cell_at(2, 4));
        // 20 ticks are 0.2 s, so the hero dies while the chop of 0.8 s is still running.
        tick(20);
        struck->TakeDamage(100000);
        EXPECT_EQ(bar().heroAt(cell_at(2, 4)), nullptr) << "a dead hero frees its cell at once";
        Hero* newcomer = nullptr;
        if (replaced) {
            ASSERT_FALSE(struck->object().active_self()) << "the dead hero went back to its pool";
            place(0, 2, 4);
            newcomer = hero_on(2, 4);
            // With the same object in the same cell, neither the address nor the position tells
            // the new hero from the struck one. Without this the replaced case would not test what
            // it is meant to.
            ASSERT_EQ(newcomer, struck) << "the pool handed out the same object again";
        }
        // Read after the newcomer is paid for, so its price does not hide or imitate a refund.
        const int gold = coin().getCoin();
        tick(100);
        EXPECT_EQ(coin().getCoin(), gold);
        if (replaced) {
            EXPECT_EQ(hero_on(2, 4), newcomer) << "the new hero stays on its cell";
            EXPECT_TRUE(newcomer->object().active_self());
        }
        EXPECT_TRUE(shown("btCaiRiu"));
    }
}

TEST_F(BuildHeroTest, ADeadHeroFreesItsCellForANewOne) {
    play({kArcher});
    place(0, 5, 1);
    hero_on(5, 1)->TakeDamage(100000);
    EXPECT_EQ(bar().heroAt(cell_at(5, 1)), nullptr);
    place(0, 5, 1);
    EXPECT_NE(hero_on(5, 1), nullptr);
    // The count is of placements made, not of heroes standing: the dead one still counts.
    EXPECT_EQ(bar().placedCount, 2);
}

TEST_F(BuildHeroTest, AMonsterDeathPaysItsBountyAtOnceAndTheCounterFollows) {
    play({kArcher, kFrost});
    const int bounty = templ_bounty("monster_grunt");
    // The frost hero is short by exactly one bounty. With a price of 100 and a bounty of 10 the
    // battle starts at 90, and a single kill lifts the mark.
    coin().setStartCoin(price(kFrost) - bounty);
    bar().checkMoneyBuyHero();
    ASSERT_TRUE(shown("bt_hero_1/img_no_gold"));
    tap("btStartGame");
    Monster* grunt = nullptr;
    // Waits up to 3 s of game time for the first grunt to become active in its pool.
    for (int i = 0; i < 300 && !grunt; ++i) {
        tick();
        for (Object* r : Engine::roots())
            if (r->name == "monster_grunt_pool")
                for (Object* m : r->children())
                    if (m->active_self()) grunt = m->get<Monster>();
    }
    ASSERT_NE(grunt, nullptr);
    const int before = coin().getCoin();
    const int counter_before = std::stoi(counter());
    grunt->TakeDamage(100000);
    EXPECT_EQ(coin().getCoin(), before + bounty);
    EXPECT_FALSE(shown("bt_hero_1/img_no_gold")) << "the marks follow the new gold";
    tick(3);
    // The payment itself moves the counter by one and the three ticks by one each, which makes 4.
    // The bounty has to be at least 4 for this to hold.
    EXPECT_EQ(std::stoi(counter()), counter_before + 4) << "one unit per 0.01 s, the first at once";
    // At most the bounty less 4 is still to be counted, so this many ticks surely bring the
    // counter level with the gold.
    tick(bounty);
    EXPECT_EQ(std::stoi(counter()), coin().getCoin());
}

}  // namespace
}  // namespace lw::test
