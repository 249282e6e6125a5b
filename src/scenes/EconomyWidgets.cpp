/*
 * Builds the ruby widgets that scenes put on their canvas, and starts the advertising manager when
 * a run asks for it. The shop panel is made from the ruby pack catalog, one item per pack, and
 * carries its own balance box. It is returned hidden, with its back button not yet bound, so the
 * calling scene must wire that button and see to it that the panel gets shown.
 */
#include "scenes/EconomyWidgets.h"

#include <string>

#include "content/Content.h"
#include "economy/AdsManager.h"
#include "economy/Shop_Ruby.h"
#include "foundation/Launch.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "screens/AppSettings.h"

namespace lw::economy {

namespace {
constexpr int kPacksPerRow = 4;
constexpr Vec2 kPackSize{250, 230};
constexpr Vec2 kPackPitch{280, 250};
}  // namespace

// Everything inside is sized from the box's height h. For a 220 x 66 box the gem is 59.4 square
// with its centre at x -73.7, and the text takes 140.8 of the width, shifted right by 29.7 to
// clear it.
Text* add_ruby_box(Object* parent, std::string text_name, const menu::Place& at) {
    Image* box = menu::add_image(parent, "ruby_box", "ui_coin_box", at);
    const float h = at.size.y;
    menu::add_image(&box->object(), "icon", "icon_ruby", {{h * 0.9f, h * 0.9f}, {-at.size.x / 2 + h * 0.55f, 0}});
    Text* t = menu::add_text(&box->object(), std::move(text_name), "0", h * 0.6f, {{at.size.x - h * 1.2f, h}, {h * 0.45f, -2}});
    t->object().add<Animator>()->controller = Animations::get("ruby_text");
    return t;
}

RubyShopPanel add_ruby_shop_panel(Object* canvas, std::string back_name) {
    Object* panel = menu::add_ui(canvas, "panel_shopRuby", {{0, 0}});
    panel->get<UIRect>()->stretch = true;
    menu::add_ribbon(panel, "Ruby Shop", {{520, 110}, {0, 70}, {0.5f, 0}});
    Object* back = menu::add_icon_button(panel, std::move(back_name), "ui_btn_round_red", "icon_home", {{100, 100}, {76, 72}, {0, 0}});
    Text* balance = add_ruby_box(panel, "txt_shopruby_ruby", {{240, 70}, {-160, 72}, {1, 0}});
    menu::add_text(panel, "note", "Every pack is free: tap to take its rubies", 30, {{900, 44}, {0, 150}, {0.5f, 0}});

    const auto& packs = Content::ruby_packs().items;
    Object* items = menu::add_ui(panel, "panel_ruby", {{kPacksPerRow * kPackPitch.x, 2 * kPackPitch.y}, {0, 60}});
    const int n = static_cast<int>(packs.size());
    for (int k = 0; k < n; ++k) {
        const int row = k / kPacksPerRow, col = k % kPacksPerRow;
        // A last row that is not full is centred on its own count. With 6 packs row 1 holds 2, at
        // x -140 and 140, while row 0 runs from -420 to 420; the rows sit at y -125 and 125.
        const int in_row = std::min(kPacksPerRow, n - row * kPacksPerRow);
        const Vec2 at{(static_cast<float>(col) - (static_cast<float>(in_row) - 1) / 2) * kPackPitch.x,
                      (static_cast<float>(row) - 0.5f) * kPackPitch.y};
        Image* item = menu::add_image(items, "item" + std::to_string(k), "ui_panel_small", {kPackSize, at});
        Object* o = &item->object();
        // The amount is written from the catalog here for every pack, so no label differs from
        // what its button credits, animated or not.
        menu::add_text(o, "txt_ruby", std::to_string(packs[static_cast<size_t>(k)].ruby), 40, {{200, 50}, {0, 10}});
        Object* take = menu::add_button(o, "bt_buy", "ui_btn_green", {{170, 62}, {0, 70}});
        menu::add_text(take, "label", "Free", 32, {{150, 50}, {0, -3}});
        Image* gem = menu::add_image(o, "icon", "icon_ruby", {{80, 80}, {0, -55}});
        gem->object().add<Animator>()->controller = Animations::get("ruby_icon");
    }

    // Kept on an object outside the panel, so hiding the panel does not switch the Shop_Ruby off
    // with it.
    auto* shop = Engine::create("Shop_Ruby")->add<Shop_Ruby>();
    shop->dataShopItem = &Content::ruby_packs();
    shop->panel_ruby = items->handle();
    shop->txt_shopruby_ruby = balance;
    panel->set_active(false);
    return {panel, back, balance, shop};
}

void add_ads_manager(const LaunchOptions& launch) {
    if (!launch.ads) return;
    // The offer is set before the manager is made, so it is already there when the component
    // wakes.
    AdServices::set_offer(*launch.ads);
    auto* ads = Engine::create("AdsManager")->add<AdsManager>();
    const AppSettings& s = AppSettings::get();
    ads->BANNERID = s.ad_banner_id;
    ads->INTERSTITITALID = s.ad_interstitial_id;
    ads->REWARDEDID = s.ad_rewarded_id;
    ads->gameId = s.ad_game_id;
}

}  // namespace lw::economy
