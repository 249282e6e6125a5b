/*
 * Plays the hero selection that comes before a battle through its buttons and ticks, from the
 * camera's look at the enemies to the hand-over of the chosen heroes to the bar. Tests open a
 * level with battle(), usually pass the intro with to_selection(), then choose, tap and confirm.
 * Results are read back from shown objects and their texts, from recorded sounds and from the
 * state of ChoseHero and the bar. Ownership of heroes is set in Settings before battle() opens the
 * scene. A hundred ticks make a second.
 */
#include "battle/Field.h"
#include "command/ChoseHero.h"

#include <vector>

#include "command/command_fixture.h"
#include "foundation/Data.h"

namespace lw::test {
namespace {

class SelectionTest : public CommandTest {
protected:
    static float camera_x() { return Engine::find("Main Camera")->position().x; }
    // Two lookups per slot: chose_hero gives the hero's number, price_hero that hero's price.
    // Comparing prices instead of heroes leaves open which of two equally dear heroes comes first.
    static std::vector<int> bar_prices() {
        std::vector<int> out;
        for (int i = 0; i < bar().max_hero; ++i) out.push_back(bar().price_hero[static_cast<size_t>(bar().chose_hero[static_cast<size_t>(i)])]);
        return out;
    }
    // A hero counts as bought when its "hero_N" setting is 1. Call this before battle(), so that
    // the selection opens with the heroes owned.
    static void own_every_hero() {
        for (size_t i = 0; i < Content::heroes().hero.size(); ++i) Settings::set_int("hero_" + std::to_string(i), 1);
    }
};

TEST_F(SelectionTest, TheIntroLooksAtTheEnemiesOpensTheChoiceAndHandsOverOnlyWhenTheCameraIsBack) {
    battle(0, 0);
    EXPECT_FALSE(shown("HeroBar"));
    EXPECT_FALSE(shown("BattleTop"));
    EXPECT_FALSE(shown("WaveBox")) << "the battle screen waits for play";
    // Tick counts add up from the opening: 48 here, then 130, 210 at the end of the move, 298 and
    // 300 for the panel. The move runs from 0.5 to 2.1 s, so at 1.3 s it has had 0.8 of its 1.6 s
    // and the camera stands near 2.08.
    tick(48);
    EXPECT_EQ(camera_x(), 0.f) << "half a second before the camera moves";
    tick(82);  // 1.3 s: half-way through the 1.6 s move
    EXPECT_NEAR(camera_x(), 4.16f * 0.8f / 1.6f, 0.05f);
    tick(80);
    EXPECT_EQ(camera_x(), 4.16f);
    tick(88);
    EXPECT_FALSE(shown("panel_chose_hero")) << "the camera rests for 0.9 s";
    tick(2);
    EXPECT_TRUE(shown("panel_chose_hero")) << "3 s after the scene opened";
    EXPECT_EQ(text_of("panel_chose_hero/txt_level"), "Lv 1");

    choose({kKnight});
    tap("bt_Done");
    EXPECT_FALSE(shown("panel_chose_hero"));
    EXPECT_FALSE(shown("txt_time"));
    // Read after the confirm, so that the check at the end sees the first unit of income and
    // nothing else.
    const int gold = coin().getCoin();
    // The way back takes 1.5 s. At 149 ticks nothing of the battle may have started; the next tick
    // brings the bar, the countdown and the income together.
    tick(149);
    EXPECT_GT(camera_x(), 0.f);
    EXPECT_FALSE(shown("HeroBar"));
    EXPECT_FALSE(shown("txt_time")) << "no countdown before the camera is back";
    EXPECT_EQ(coin().getCoin(), gold) << "no income yet";
    tick();
    EXPECT_EQ(camera_x(), 0.f);
    EXPECT_TRUE(shown("HeroBar"));
    EXPECT_TRUE(shown("BattleTop"));
    EXPECT_TRUE(shown("WaveBox"));
    EXPECT_TRUE(shown("txt_time")) << "the countdown starts";
    EXPECT_EQ(coin().getCoin(), gold + 1) << "the income starts";
    EXPECT_TRUE(HelpController::ins->helpPool) << "the tutorial shows its first hint";
}

TEST_F(SelectionTest, OwnedHeroesHaveOpenCardsAndLockedOnesDoNothing) {
    Settings::set_int("hero_5", 1);
    battle(0, 0);
    to_selection();
    for (int h : {kArcher, kKnight, kStonewall, kFrost, 5}) {
        SCOPED_TRACE(h);
        const std::string card = "choseHero_" + std::to_string(h);
        EXPECT_FALSE(shown(card + "/lock"));
        EXPECT_EQ(text_of(card + "/price"), std::to_string(price(h)));
    }
    // Were hero 4 free in the catalog, the lock checks below would have no locked card to look at,
    // so the test stops here instead.
    ASSERT_GT(hero(4).ruby, 0);
    EXPECT_TRUE(shown("choseHero_4/lock")) << "a hero that costs rubies and is not bought";
    EXPECT_FALSE(shown("choseHero_4/price"));

    Audio::clear_records();
    tap("choseHero_4");
    EXPECT_EQ(one_shots("pluck"), 0);
    EXPECT_EQ(ChoseHero::ins->total_hero, 0);
    EXPECT_FALSE(ChoseHero::ins->bt_done->interactable);
    tap("choseHero_5");
    EXPECT_EQ(one_shots("pluck"), 1);
    EXPECT_TRUE(shown("choseHero_5/chosen"));
    // Cards are numbered by hero, the slots of the choice by position: hero 5 is the first one
    // chosen and lands in slot 0.
    EXPECT_TRUE(shown("disChoseHero_0"));
    EXPECT_EQ(text_of("disChoseHero_0/price"), std::to_string(price(5)));
}

TEST_F(SelectionTest, EightHeroesAtMostEachOnce) {
    own_every_hero();
    battle(0, 0);
    to_selection();
    choose({0, 1, 2, 3, 4, 5, 6, 7});
    Audio::clear_records();
    // Hero 8 would be the ninth, and hero 3 already has a slot and must not take a second.
    choose({8, 3});
    EXPECT_EQ(one_shots("pluck"), 0) << "a ninth hero and a chosen one change nothing";
    EXPECT_EQ(ChoseHero::ins->total_hero, 8);
    EXPECT_FALSE(shown("choseHero_8/chosen"));
    EXPECT_EQ(std::count(ChoseHero::ins->arr_choose_hero.begin(), ChoseHero::ins->arr_choose_hero.end(), 3), 1);
}

// Whatever order the heroes were chosen in and whichever slots were emptied again, the bar gets
// the chosen heroes in its first slots, cheapest first.
TEST_F(SelectionTest, TheBarReceivesTheChoiceCheapestFirstWithItsGapsClosed) {
    struct Case {
        const char* name;
        std::vector<int> picks;
        // Slot positions, not hero numbers, emptied in the order given.
        std::vector<int> removed_slots;
        std::vector<int> repicks;  // chosen after the removals
        std::vector<int> kept;     // the heroes that go to the bar
    };
    // In the last case the slots hold Frost, Knight, Archer, Stonewall. Emptying 2 and then 0
    // leaves Knight in 1 and Stonewall in 3; Archer, chosen again, goes to slot 0, and slot 2 is
    // the gap that the bar must not show.
    const std::vector<Case> cases{
        {"dearest first", {kFrost, kArcher, kStonewall}, {}, {}, {kFrost, kArcher, kStonewall}},
        {"a gap below the last chosen", {kKnight, kArcher, kFrost, kStonewall}, {1}, {}, {kKnight, kFrost, kStonewall}},
        {"two gaps, the first refilled", {kFrost, kKnight, kArcher, kStonewall}, {2, 0}, {kArcher}, {kKnight, kArcher, kStonewall}},
    };
    ASSERT_GT(price(kFrost), price(kArcher)) << "the first case needs a choice out of price order";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        battle(0, 0);
        to_selection();
        for (int h : c.picks) choose({h});
        for (int s : c.removed_slots) tap("disChoseHero_" + std::to_string(s));
        for (int h : c.repicks) choose({h});
        confirm();
        std::vector<int> prices;
        for (int h : c.kept) prices.push_back(price(h));
        std::sort(prices.begin(), prices.end());
        EXPECT_EQ(bar().max_hero, static_cast<int>(prices.size()));
        EXPECT_EQ(bar_prices(), prices);
        for (size_t i = 0; i < prices.size(); ++i) {
            const std::string slot = "bt_hero_" + std::to_string(i);
            EXPECT_TRUE(shown(slot));
            EXPECT_EQ(text_of(slot + "/txt_price"), std::to_string(prices[i]));
        }
        // With three heroes kept this is bt_hero_3: the first slot past the choice has to stay
        // hidden.
        EXPECT_FALSE(shown("bt_hero_" + std::to_string(prices.size())));
    }
}

TEST_F(SelectionTest, RemovingTheOnlyHeroTakesTheConfirmAway) {
    battle(0, 0);
    to_selection();
    choose({kArcher});
    EXPECT_TRUE(ChoseHero::ins->bt_done->interactable);
    tap("disChoseHero_0");
    EXPECT_FALSE(shown("disChoseHero_0"));
    EXPECT_FALSE(shown("choseHero_0/chosen"));
    EXPECT_FALSE(ChoseHero::ins->bt_done->interactable);
    tap("bt_Done");
    // 200 ticks outlast the camera's way back of 150, so a confirm that went through would show by
    // now.
    tick(200);
    EXPECT_TRUE(shown("panel_chose_hero")) << "nothing to confirm";
    choose({kKnight});
    EXPECT_EQ(ChoseHero::ins->arr_choose_hero[0], kKnight) << "the freed slot fills first";
}

// A refused tap says why in a line of the panel, besides the refusal's sound and shake; every card
// names its hero and a locked one shows its ruby price.
TEST_F(SelectionTest, EveryCardNamesItsHeroAndARefusedTapSaysWhy) {
    battle(0, 0);
    to_selection();
    const auto& heroes = Content::heroes().hero;
    for (size_t h = 0; h < heroes.size(); ++h)
        EXPECT_EQ(text_of("choseHero_" + std::to_string(h) + "/txt_name"), heroes[h].name_hero) << h;
    EXPECT_EQ(text_of("choseHero_4/lock/txt_ruby"), std::to_string(hero(4).ruby));
    EXPECT_EQ(text_of("txt_message"), "");

    Audio::clear_records();
    tap("bt_Done");
    EXPECT_EQ(one_shots("refused"), 1);
    EXPECT_EQ(text_of("txt_message"), "Choose at least one hero to start");
    tap("choseHero_4");
    EXPECT_EQ(one_shots("refused"), 2);
    EXPECT_EQ(text_of("txt_message"), heroes[4].name_hero + " is sold in the hero shop");
    EXPECT_EQ(ChoseHero::ins->total_hero, 0);
    tick_seconds(3);
    EXPECT_EQ(text_of("txt_message"), "") << "the line goes after a few seconds";
}

TEST_F(SelectionTest, TheLevelsEnemiesStandStillOnView) {
    const auto& levels = Content::world(0).level;
    // The level is searched for by its three kinds instead of fixed by number, so the test
    // survives a new order of levels; without such a level the ASSERT stops it.
    const auto with_three = std::find_if(levels.begin(), levels.end(), [](const Level& l) { return l.monster.size() == 3; });
    ASSERT_NE(with_three, levels.end());
    const int lv = static_cast<int>(with_three - levels.begin());
    battle(0, lv);
    to_selection();
    EXPECT_EQ(text_of("panel_chose_hero/txt_level"), "Lv " + std::to_string(lv + 1));
    const Level& L = *with_three;
    const Object* previews = find("EnemyPreview");
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Kind i of the level belongs at child i of EnemyPreview; the two lists are matched by
        // index alone.
        const Vec3 at = previews->child(static_cast<int>(i))->position();
        Object* pool = Engine::find(L.monster[i]->name + "_pool");
        ASSERT_NE(pool, nullptr);
        ASSERT_EQ(pool->child_count(), 1);
        Object* figure = pool->child(0);
        EXPECT_EQ(figure->position(), at);
        EXPECT_EQ(figure->child(0)->get<Sprite>()->order, Field::enemy_chose_order[i]);
        // With its behaviour and its collider off the figure takes no part in a fight. The 300
        // ticks below then check that it has not moved from its place.
        EXPECT_FALSE(figure->get<Monster>()->enabled());
        EXPECT_FALSE(figure->get<Collider>()->enabled());
    }
    tick(300);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Engine::find(L.monster[i]->name + "_pool")->child(0)->position(), previews->child(static_cast<int>(i))->position());
}

}  // namespace
}  // namespace lw::test
