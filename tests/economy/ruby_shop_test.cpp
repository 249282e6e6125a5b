// The ruby shop: every pack of the catalog, free to take, credited at once with both balance
// texts refreshed, from the panel and from the short row inside the hero shop.
#include "economy_fixture.h"

namespace lw {
namespace {

// The expected amounts are read from the loaded catalog, so a changed pack size needs no change in
// these tests.
class RubyShopTest : public test::EconomyTest {
protected:
    static const std::vector<ShopItemCollection::Item>& packs() { return Content::ruby_packs().items; }
    // The path includes the panel because the short row in the hero shop has items with the same
    // names.
    static std::string pack(int k) { return "panel_ruby/item" + std::to_string(k); }
    // Searches the whole scene from every root. Text that is inactive, or lies under an inactive
    // parent, does not count, so the answer covers only what is switched on at that moment.
    static bool any_text_contains(std::string_view part) {
        bool found = false;
        std::function<void(const Object*)> walk = [&](const Object* o) {
            if (const Text* t = o->get<Text>(); t && o->active_in_hierarchy() && t->text.find(part) != std::string::npos) found = true;
            for (const Object* c : o->children()) walk(c);
        };
        for (const Object* r : Engine::roots()) walk(r);
        return found;
    }
};

TEST_F(RubyShopTest, EveryPackShowsItsCatalogAmountTheFirstSixAnimateAndEachButtonCreditsItsPack) {
    // At least seven packs are needed so that one lies beyond the six animated icons and the loop
    // also meets an icon whose speed is not checked.
    ASSERT_GE(packs().size(), 7u);
    store_ruby(0);
    open(scene_names::kShop);
    tap("btShopRuby");
    int total = 0;
    for (int k = 0; k < static_cast<int>(packs().size()); ++k) {
        SCOPED_TRACE(k);
        const int amount = packs()[static_cast<size_t>(k)].ruby;
        EXPECT_EQ(text_of(pack(k) + "/txt_ruby"), std::to_string(amount));
        const Animator* icon = get<Animator>(pack(k) + "/icon");
        ASSERT_NE(icon, nullptr);
        if (k < Shop_Ruby::kAnimatedIcons) {
            EXPECT_GE(icon->speed(), Shop_Ruby::kIconSpeedMin);
            EXPECT_LE(icon->speed(), Shop_Ruby::kIconSpeedMax);
        }
        EXPECT_EQ(text_of(pack(k) + "/bt_buy/label"), "Free");
        tap(pack(k) + "/bt_buy");
        total += amount;
        // The balance is compared with a running total, so a button that credits a neighbouring
        // pack, or overwrites instead of adding, fails at its own index. The hero panel's text
        // must follow even while the ruby panel is the one open.
        EXPECT_EQ(stored_ruby(), total);
        EXPECT_EQ(text_of("txt_shopruby_ruby"), std::to_string(total));
        EXPECT_EQ(text_of("txt_shophero_ruby"), std::to_string(total));
    }
    EXPECT_FALSE(any_text_contains("$")) << "the game takes no payments and shows no prices";
}

TEST_F(RubyShopTest, TheHeroPanelsRowOffersTheFirstPacksAndCreditsThemLikeThePanel) {
    // Starting from 5 and not 0 shows that the pack is added to the balance and does not replace
    // it.
    store_ruby(5);
    open(scene_names::kShop);
    EXPECT_EQ(text_of("shophero_item_ruby/item1/txt_ruby"), std::to_string(packs()[1].ruby));
    tap("shophero_item_ruby/item1/bt_buy");
    EXPECT_EQ(stored_ruby(), 5 + packs()[1].ruby);
    EXPECT_EQ(text_of("txt_shophero_ruby"), std::to_string(5 + packs()[1].ruby));
    EXPECT_EQ(text_of("txt_shopruby_ruby"), std::to_string(5 + packs()[1].ruby));
}

TEST_F(RubyShopTest, ThePacksOfTheBettingGameReachTheWalletAtTheBackButton) {
    store_ruby(20);
    open(scene_names::kBet);
    // This stakes the default 5, so the wallet shows 15 of the stored 20. After the back button it
    // must show 20 plus the pack, with no stake taken off.
    tap("bt_chooseHero0");
    tap("btShopRuby");
    tap(pack(0) + "/bt_buy");
    EXPECT_EQ(text_of("txt_shopruby_ruby"), std::to_string(20 + packs()[0].ruby));
    tap("btBackBet");
    EXPECT_EQ(text_of("txt_ruby"), std::to_string(20 + packs()[0].ruby)) << "the stake shown is dropped, the pack shows";
}

}  // namespace
}  // namespace lw
