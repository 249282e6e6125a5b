// The hero shop as authored: the card slots, the demo hero on its pedestal with the buy button or
// the owned hero's details, the row of ruby packs, and the ruby shop panel behind it.
#include <string>

#include "audio/GM_Sound.h"
#include "content/Content.h"
#include "economy/GM_Shop.h"
#include "economy/Shop_Ruby.h"
#include "foundation/SceneNames.h"
#include "platform/content/content_error.h"
#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "scenes/EconomyScenes.h"
#include "scenes/EconomyWidgets.h"

namespace lw {

namespace {

using menu::Place;

constexpr int kColumns = 6;
constexpr Vec2 kCard{124, 150};
// Leaves 14 between cards and 26 between rows. The price tag hangs 23 below its card, so a smaller
// row pitch would push it into the card beneath.
constexpr Vec2 kCardPitch{138, 176};
// add_pack_row() centres its items and sizes its row for exactly three, so changing this means
// changing the numbers there too.
constexpr int kHeroPanelPacks = 3;
// The demo stands on the left third of the screen, below the name and above the buy button.
constexpr Vec3 kDemoAt{-4.2f, -0.9f, 0};
// Negative, so that sprites with an order of zero or more are drawn over the stone.
constexpr int kPedestalOrder = -50;

// Lays slot k into a grid centred on the panel, six to a row and two rows, with y growing
// downwards. For k = 7 the column and row are both 1, so the slot stands at x = (1 - 2.5) * 138 =
// -207 and y = 0.5 * 176 = 88.
void add_card_slot(Object* cards, int k) {
    const int col = k % kColumns, row = k / kColumns;
    const Vec2 at{(static_cast<float>(col) - (kColumns - 1) / 2.f) * kCardPitch.x, (static_cast<float>(row) - 0.5f) * kCardPitch.y};
    Image* slot = menu::add_image(cards, "slot" + std::to_string(k), "ui_card", {kCard, at});
    Object* s = &slot->object();
    // The selection's glow first, so the card and its hanging price stay on top of it.
    Image* marker = menu::add_image(s, "img_selected", "ui_slot_selected", {{kCard.x + 18, kCard.y + 18}});
    // Starts hidden, so no slot looks selected when the scene opens.
    marker->object().set_active(false);
    Object* card = menu::add_button(s, "bt_card_hero" + std::to_string(k), "", {{104, 104}, {0, -14}});
    // The name on the card's band, owned or not; the price hangs under the card until it is bought.
    Image* tag = menu::add_image(card, "goldObj", "ui_coin_box", {{108, 36}, {0, 94}});
    menu::add_text(&tag->object(), "txt_price_hero", "0", 24, {{74, 32}, {14, -1}});
    menu::add_image(&tag->object(), "icon", "icon_ruby", {{30, 30}, {-36, 0}});
    // The offset counts from the button, which is 14 above the slot's centre: 70 puts the name at
    // 56, inside the card's lower edge at 75, while the price tag's 94 comes to 80, across that
    // edge.
    menu::add_text(card, "txt_name_hero", "", 19, {{120, 30}, {0, 70}});
}

// Builds the controls and wires them to the shop in one pass: clicks go to GM_Shop's methods, and
// the texts and objects it works with are left in its handles. The panel is returned so that
// build_shop() can hang the pack row on it and hand it to the shop.
Object* add_hero_panel(Object* canvas, GM_Shop& shop) {
    Object* panel = menu::add_ui(canvas, "panel_shopHero", {{0, 0}});
    // The zero size above does not matter once the panel stretches over its parent; anchors such
    // as {0, 0} and {1, 0} below then mean the top corners of the canvas.
    panel->get<UIRect>()->stretch = true;
    menu::add_ribbon(panel, "Hero Shop", {{520, 110}, {0, 70}, {0.5f, 0}});
    menu::on_click(menu::add_icon_button(panel, "btBackMain", "ui_btn_round_red", "icon_home", {{100, 100}, {76, 72}, {0, 0}}), &shop,
                   &GM_Shop::btBackMain);
    shop.txt_shophero_ruby = economy::add_ruby_box(panel, "txt_shophero_ruby", {{240, 70}, {-250, 72}, {1, 0}});
    menu::on_click(menu::add_icon_button(panel, "btShopRuby", "ui_btn_round_green", "icon_shop", {{90, 90}, {-76, 72}, {1, 0}}), &shop,
                   &GM_Shop::btShopRuby);

    // The left column: the selected hero's name over the demo, its buy button or details under it.
    shop.txt_name = menu::add_text(panel, "txt_name", "", 40, {{360, 56}, {220, 190}, {0, 0}});
    Object* buy = menu::add_button(panel, "bt_BuyHero", "ui_btn_green", {{220, 80}, {220, 560}, {0, 0}});
    menu::add_text(buy, "label", "Buy", 40, {{200, 60}, {0, -4}});
    menu::on_click(buy, &shop, &GM_Shop::BuyHero);
    shop.bt_BuyHero = buy->handle();
    // Centred on the same point as the buy button, since one takes the place of the other. Both
    // are left active here, so the choice between them is the shop's.
    Object* info = menu::add_ui(panel, "panel_info_hero", {{360, 80}, {220, 560}, {0, 0}});
    menu::add_text(info, "txt_gold_buy_hero", "0", 34, {{110, 50}, {-60, 0}});
    menu::add_text(info, "txt_cooldow_buy_hero", "0", 34, {{110, 50}, {120, 0}});
    menu::add_image(info, "gold", "icon_coin", {{50, 50}, {-140, 0}});
    menu::add_image(info, "cooldown", "icon_cooldown", {{50, 50}, {40, 0}});
    // The shop gets a handle to this panel and none to the texts inside, so keep their names and
    // order when changing the panel.
    shop.panel_info_hero = info->handle();

    Object* video = menu::add_button(panel, "bt_VideoAds", "ui_btn_yellow", {{220, 72}, {220, 640}, {0, 0}});
    menu::add_image(video, "icon", "icon_video", {{56, 56}, {-60, -4}});
    shop.txt_bonus_ruby = menu::add_text(video, "txt_bonus_ruby", "", 34, {{100, 50}, {30, -4}});
    menu::on_click(video, &shop, &GM_Shop::showVideoAds);
    // Hidden from the start; the shop holds its handle and can still bring it up.
    video->set_active(false);
    shop.bt_VideoAds = video->handle();

    shop.txt_message = menu::add_text(panel, "txt_message", "", 28, {{820, 40}, {200, 318}});
    // Six pitches by two, 828 by 352. add_card_slot() centres on two rows as well, so a slot past
    // the twelfth would fall below this box.
    Object* cards = menu::add_ui(panel, "panel_card_hero", {{kColumns * kCardPitch.x, 2 * kCardPitch.y}, {200, -20}});
    for (int k = 0; k < kShopCardSlots; ++k) add_card_slot(cards, k);
    shop.panel_card_hero = cards->handle();
    return panel;
}

// The short row of packs inside the hero panel: amount text, "Free" button, gem.
std::vector<Handle<Object>> add_pack_row(Object* panel) {
    std::vector<Handle<Object>> items;
    Object* row = menu::add_ui(panel, "shophero_item_ruby", {{3 * 270, 90}, {200, 250}});
    for (int i = 0; i < kHeroPanelPacks; ++i) {
        // The three items stand at x = -270, 0 and 270. At 250 wide they leave gaps of 20 and stay
        // inside the 810 of the row.
        Image* item = menu::add_image(row, "item" + std::to_string(i), "ui_coin_box", {{250, 76}, {(static_cast<float>(i) - 1) * 270, 0}});
        Object* o = &item->object();
        menu::add_text(o, "txt_ruby", "0", 30, {{90, 44}, {-40, -2}});
        Object* take = menu::add_button(o, "bt_buy", "ui_btn_green", {{100, 56}, {68, 0}});
        menu::add_text(take, "label", "Free", 26, {{90, 40}, {0, -3}});
        menu::add_image(o, "icon", "icon_ruby", {{50, 50}, {-97, 0}});
        items.push_back(o->handle());
    }
    // In order from left to right, so an index here is the pack's place in the row.
    return items;
}

// The GM_Shop component is made before the canvas because add_hero_panel() binds clicks to it and
// fills its handles. The panels go the other way, into the shop, once they exist.
void build_shop(const LaunchOptions& launch) {
    economy::add_ads_manager(launch);
    GM_Sound::create_in_scene();
    menu::add_backdrop("menu_bg", Color::rgba8(40, 30, 60));

    Object* pedestal = Engine::create("pedestal");
    auto* stone = pedestal->add<Sprite>();
    stone->sprite = "shop_pedestal";
    stone->size = {2.4f, 1.2f};
    stone->order = kPedestalOrder;
    // A quarter unit under the demo's point, at y = -0.9 - 0.25 = -1.15.
    pedestal->set_position({kDemoAt.x, kDemoAt.y - 0.25f, 0});

    Object* shop_object = Engine::create("GM_Shop");
    shop_object->set_position(kDemoAt);
    // Being a child of the shop's object, it stands at kDemoAt. No handle to it is passed on, so
    // keep its name and its place as the first child.
    Engine::create("trans_hero_demo", shop_object);
    auto* shop = shop_object->add<GM_Shop>();
    // Borrowed, not owned: the collection has to outlive the scene.
    shop->heroCollection = &Content::heroes();
    shop->stage = pedestal->handle();
    shop->sp_lock = "ui_card_locked";

    Object* canvas = menu::add_canvas();
    Object* hero_panel = add_hero_panel(canvas, *shop);
    const std::vector<Handle<Object>> row = add_pack_row(hero_panel);
    economy::RubyShopPanel rubies = economy::add_ruby_shop_panel(canvas, "btBackShopHero");
    menu::on_click(rubies.back, shop, &GM_Shop::btBackShopHero);
    // The pack row and the balance stand in the hero panel but are given to the ruby shop as well,
    // which lets it reach them there. Both components then hold the same balance text.
    rubies.shop->shophero_item_ruby = row;
    rubies.shop->txt_shophero_ruby = shop->txt_shophero_ruby;
    shop->panel_shopHero = hero_panel->handle();
    shop->panel_shopRuby = rubies.panel->handle();
    // The other direction: the hero shop also gets the balance text of the ruby panel.
    shop->txt_shopruby_ruby = rubies.balance;

    menu::add_touch_effect();
}

}  // namespace

// A hero count equal to the number of slots still passes; one more throws, with the catalog file
// and the "/hero" pointer in the error.
void check_hero_shop_fits(const HeroCollection& heroes, const std::filesystem::path& heroes_file) {
    const int n = static_cast<int>(heroes.hero.size());
    if (n > kShopCardSlots)
        throw ContentError(heroes_file, "/hero",
                           std::to_string(n) + " heroes, but the hero shop has only " + std::to_string(kShopCardSlots) +
                               " card slots: a hero beyond them could never be bought");
}

void register_shop_scene(const LaunchOptions& launch) {
    // The options are copied into the lambda, because it runs when the scene is loaded, when the
    // caller's reference may no longer be valid.
    Engine::register_scene(scene_names::kShop, [launch] { build_shop(launch); });
}

}  // namespace lw
