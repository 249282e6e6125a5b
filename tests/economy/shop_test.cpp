// The hero shop played as a player plays it: the cards, the live demo hero, buying with rubies,
// and the bought hero offered by the next battle's hero selection.
#include "economy_fixture.h"
#include "platform/content/content_error.h"

namespace lw {
namespace {

constexpr int kCannoneer = 5;  // on sale for rubies on a fresh install

// Shared steps for the shop tests. The helpers look objects up by name or through the open scene
// on each call, so they stay right after the scene is built anew.
class ShopTest : public test::EconomyTest {
protected:
    // The rubies go into the save before the scene opens, so the shop starts with them. The sound
    // records are cleared last, so later counts hold only what the test itself sets off.
    void open_shop(int rubies) {
        store_ruby(rubies);
        open(scene_names::kShop);
        Audio::clear_records();
    }
    // Needs the shop scene open: the found object is dereferenced without a check.
    static GM_Shop& shop() { return *find("GM_Shop")->get<GM_Shop>(); }
    static std::string card(int k) { return "bt_card_hero" + std::to_string(k); }
    static Object* demo() { return shop()._hero_demo.get(); }
    // Walks the whole scene tree from its roots and counts the active objects that carry a Hero. A
    // copy returned to the pool is inactive, so it drops out of the count.
    static int live_heroes() {
        int n = 0;
        // A std::function rather than auto, because the lambda calls itself by name for the
        // children.
        std::function<void(const Object*)> walk = [&](const Object* o) {
            if (o->active_in_hierarchy() && o->get<Hero>()) ++n;
            for (const Object* c : o->children()) walk(c);
        };
        for (const Object* r : Engine::roots()) walk(r);
        return n;
    }
};

TEST_F(ShopTest, FreeHeroesShowAsOwnedPricedOnesOnSaleAndSlotsBeyondTheCatalogAreLocked) {
    open_shop(0);
    // The rest relies on this hero being free, which is what makes it owned with an empty wallet.
    ASSERT_EQ(hero(kArcher).ruby, 0);
    EXPECT_TRUE(shown(card(kArcher) + "/txt_name_hero"));
    EXPECT_EQ(text_of(card(kArcher) + "/txt_name_hero"), hero(kArcher).name_hero);
    EXPECT_FALSE(shown(card(kArcher) + "/goldObj"));
    EXPECT_TRUE(shown(card(kCannoneer) + "/txt_name_hero")) << "every card names its hero";
    EXPECT_EQ(text_of(card(kCannoneer) + "/txt_name_hero"), hero(kCannoneer).name_hero);
    EXPECT_TRUE(shown(card(kCannoneer) + "/goldObj"));
    EXPECT_EQ(text_of(card(kCannoneer) + "/goldObj/txt_price_hero"), std::to_string(hero(kCannoneer).ruby));
    EXPECT_EQ(get<Image>(card(kCannoneer))->sprite, hero(kCannoneer).spChoseHero);

    // Hero 0 is selected: owned, so its details and no buy button.
    EXPECT_EQ(text_of("txt_name"), hero(kArcher).name_hero);
    EXPECT_FALSE(shown("bt_BuyHero"));
    EXPECT_TRUE(shown("panel_info_hero"));
    EXPECT_EQ(text_of("txt_gold_buy_hero"), std::to_string(price(kArcher)));
    EXPECT_TRUE(shown("slot0/img_selected"));

    // Runs from the first slot without a hero to the last slot; a catalog that fills every slot
    // leaves nothing to check here.
    for (int k = hero_count(); k < kShopCardSlots; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(get<Image>(card(k))->sprite, "ui_card_locked");
        EXPECT_FALSE(shown(card(k) + "/goldObj"));
        tap(card(k));
        EXPECT_EQ(shop().i_hero, 0) << "a locked slot does nothing";
    }
    // No sound record was cleared since the shop opened, so this covers the taps on all the locked
    // cards together.
    EXPECT_EQ(clicks(), 0);
}

TEST_F(ShopTest, ACoolDownShowsInItsShortestForm) {
    // A copy, so the changed cooldowns do not reach the catalog that other tests read.
    HeroCollection heroes = Content::heroes();
    heroes.hero[0].cooldown = 7.5f;
    heroes.hero[1].cooldown = 10;
    heroes.hero[2].cooldown = 0.25f;
    Engine::open_scene_now(scene_names::kShop);
    // The scene is pointed at the local copy only after it has opened; the card taps below then
    // take their details from it.
    shop().heroCollection = &heroes;
    tick();
    // A whole number shows no decimal point (10, not 10.0), while 0.25 keeps both its decimals.
    for (auto [k, text] : {std::pair{0, "7.5"}, std::pair{1, "10"}, std::pair{2, "0.25"}}) {
        tap(card(k));
        EXPECT_EQ(text_of("txt_cooldow_buy_hero"), text);
    }
}

TEST_F(ShopTest, ThePriceBuysTheHeroAndOneRubyLessIsRefusedWithTheWarning) {
    const int cost = hero(kCannoneer).ruby;
    struct Case {
        int rubies;
        bool bought;
    };
    // The exact price leaves 0, one ruby less is refused and leaves cost - 1 untouched, and 7
    // rubies too many leave 7.
    for (Case c : {Case{cost, true}, Case{cost - 1, false}, Case{cost + 7, true}}) {
        SCOPED_TRACE(c.rubies);
        // Without this the hero bought in the first case would still be owned in the second, and
        // there would be no buy button to tap.
        Settings::delete_all();
        open_shop(c.rubies);
        tap(card(kCannoneer));
        EXPECT_TRUE(shown("bt_BuyHero"));
        EXPECT_FALSE(shown("panel_info_hero"));
        // Drops the sounds of the card tap, so the warning and chime counted below can come only
        // from the buy button.
        Audio::clear_records();
        tap("bt_BuyHero");
        const int left = c.bought ? c.rubies - cost : c.rubies;
        EXPECT_EQ(stored_ruby(), left);
        EXPECT_EQ(Data::isHeroBought(kCannoneer), c.bought);
        EXPECT_EQ(text_of("txt_shophero_ruby"), std::to_string(left));
        EXPECT_EQ(warnings(), c.bought ? 0 : 1);
        // Both sides are truth values: the ruby text must be in this state after a refusal and
        // must not be in it after a purchase.
        EXPECT_EQ(state_of("txt_shophero_ruby") == "txt_enough_coin", !c.bought);
        EXPECT_EQ(shown("bt_BuyHero"), !c.bought);
        EXPECT_EQ(shown("panel_info_hero"), c.bought);
        EXPECT_TRUE(shown(card(kCannoneer) + "/txt_name_hero"));
        EXPECT_EQ(shown(card(kCannoneer) + "/goldObj"), !c.bought);
        // Said in words either way, and a purchase confirms with its chime.
        const std::string name = hero(kCannoneer).name_hero;
        EXPECT_EQ(text_of("txt_message"), c.bought ? name + " joins your heroes"
                                                   : "Not enough rubies: " + name + " costs " + std::to_string(cost));
        EXPECT_EQ(one_shots("result_chime"), c.bought ? 1 : 0);
        tick_seconds(3);
        EXPECT_EQ(text_of("txt_message"), "") << "the line goes after a few seconds";
    }
}

TEST_F(ShopTest, ABoughtHeroStaysOwnedInTheShopAndIsOfferedByTheHeroSelectionAfterARestart) {
    open_shop(hero(kCannoneer).ruby);
    tap(card(kCannoneer));
    tap("bt_BuyHero");
    // Paying the exact price empties the wallet, which proves the purchase went through before the
    // restart is tried.
    ASSERT_EQ(stored_ruby(), 0);

    // A restart: a new engine on the same save.
    Engine::reset();
    // Closing and reopening the store on the same directory makes the later checks depend on what
    // was saved, not on values still held in memory.
    Settings::close();
    Settings::open(save_dir);
    Runner::install_systems();
    register_menu_scenes();
    register_game_scene();
    register_shop_scene();
    open(scene_names::kShop);
    EXPECT_TRUE(shown(card(kCannoneer) + "/txt_name_hero"));
    tap(card(kCannoneer));
    EXPECT_FALSE(shown("bt_BuyHero"));

    tap("btBackMain");
    // The scene change asked for by the back button is looked at only after a tick.
    tick();
    ASSERT_EQ(Engine::current_scene(), scene_names::kHome);
    battle(0, 0);
    to_selection();
    const std::string offered = "choseHero_" + std::to_string(kCannoneer);
    EXPECT_FALSE(shown(offered + "/lock"));
    tap(offered);
    EXPECT_TRUE(shown(offered + "/chosen"));
}

TEST_F(ShopTest, TheDemoIsALiveBattleHeroAtTwiceItsSizeAndTappingItsCardAgainRenewsIt) {
    open_shop(0);
    Object* first = demo();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->get<Hero>(), nullptr);
    EXPECT_EQ(first->local_scale().x, 2);
    EXPECT_EQ(first->position().xy(), shop().trans_hero_demo->position().xy());
    const Animator* body = first->get<Hero>()->animator.get();
    ASSERT_NE(body, nullptr);
    const float t0 = body->state_time();
    tick_seconds(0.5f);
    EXPECT_NE(body->state_time(), t0) << "the demo animates";
    EXPECT_TRUE(first->get<Hero>()->isAlive);

    // The pool hands out the last returned copy first, so a renewed demo may well be the same
    // object. The use count tells a second spawn of it from a demo that was never replaced.
    const uint64_t use = first->use_count();
    tap(card(kArcher));
    EXPECT_EQ(clicks(), 1);
    ASSERT_NE(demo(), nullptr);
    EXPECT_TRUE(demo() != first || demo()->use_count() > use) << "a fresh demo from the pool";
    EXPECT_EQ(live_heroes(), 1) << "the old demo went back to the pool";

    tap(card(kCannoneer));
    // A find result of 0 means the demo's name begins with the template's name; the pool adds a
    // number after it, as in Arrow_00.
    EXPECT_EQ(demo()->name.find(hero(kCannoneer).hero->name), 0u);
}

TEST_F(ShopTest, TheRubyShopPanelOpensFromTheShopAndItsBackButtonBuildsTheShopAnew) {
    open_shop(10);
    tap("btShopRuby");
    EXPECT_FALSE(shown("panel_shopHero"));
    EXPECT_TRUE(shown("panel_shopRuby"));
    tap("btBackShopHero");
    tick();
    EXPECT_EQ(Engine::current_scene(), scene_names::kShop);
    EXPECT_TRUE(shown("panel_shopHero"));
    EXPECT_FALSE(shown("panel_shopRuby"));
    EXPECT_EQ(clicks(), 1);
}

// One key press must undo one layer only. Each case builds the scene with at most one layer open,
// presses Escape once and checks where the player ends up.
TEST_F(ShopTest, TheBackKeyClosesTheAdThenTheRubyShopThenLeavesForTheHomeMenu) {
    struct Case {
        const char* scene;
        bool ruby_shop, video;
        const char* after;       // the scene after the key
        const char* panel_shown;  // nullptr: not looked at
    };
    for (Case c : {Case{scene_names::kShop, false, false, scene_names::kHome, nullptr},
                   Case{scene_names::kShop, true, false, scene_names::kShop, "panel_shopHero"},
                   Case{scene_names::kBet, false, false, scene_names::kHome, nullptr},
                   Case{scene_names::kBet, true, false, scene_names::kBet, "panel_bet"},
                   Case{scene_names::kShop, false, true, scene_names::kShop, "panel_shopHero"},
                   Case{scene_names::kBet, false, true, scene_names::kBet, "panel_bet"}}) {
        SCOPED_TRACE(testing::Message() << c.scene << (c.ruby_shop ? " ruby shop" : "") << (c.video ? " video" : ""));
        // Each case gets a new engine, so no panel, overlay or scene is carried over from the case
        // before.
        Engine::reset();
        Runner::install_systems();
        with_ads(AdOffer::Main);
        store_ruby(10);
        // Going through the home menu gives the advertising services time to load their offer
        // before the shop or bet scene asks for it.
        open_after_home(c.scene);
        if (c.ruby_shop) tap("btShopRuby");
        if (c.video) {
            tap("bt_VideoAds");
            // Stops here if no video opened, as the key would then act on the scene instead and
            // the case would test something else.
            ASSERT_TRUE(AdServices::overlay_open());
        }
        key("Escape");
        tick();
        EXPECT_FALSE(AdServices::overlay_open());
        EXPECT_EQ(Engine::current_scene(), c.after);
        if (c.panel_shown) {
            EXPECT_TRUE(shown(c.panel_shown));
        }
        // Waits out the full length of a video, so a reward that still arrived late would show in
        // the ruby count.
        tick_seconds(AdServices::kVideoSeconds);
        EXPECT_EQ(stored_ruby(), 10) << "a video closed by the back key grants nothing";
    }
}

// Tests both sides of the limit: as many heroes as slots pass, one more throws.
TEST_F(ShopTest, ACatalogWithMoreHeroesThanCardSlotsIsRefused) {
    HeroCollection heroes;
    heroes.hero.resize(kShopCardSlots);
    EXPECT_NO_THROW(check_hero_shop_fits(heroes, "heroes.json"));
    heroes.hero.resize(kShopCardSlots + 1);
    // Caught by hand rather than with a throw macro, because the message is checked too: it must
    // name the file, the place in it and the number of heroes found.
    try {
        check_hero_shop_fits(heroes, "heroes.json");
        ADD_FAILURE() << "a hero without a card slot was accepted";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("heroes.json"), std::string::npos) << what;
        EXPECT_NE(what.find("/hero"), std::string::npos) << what;
        EXPECT_NE(what.find(std::to_string(kShopCardSlots + 1)), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace lw
