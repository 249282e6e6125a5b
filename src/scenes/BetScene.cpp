// The betting game as authored: the three reels in their frames, a button per hero with its stake,
// the six stake buttons, spin and clear, the wallet's balance, and the ruby shop panel behind it.
#include <string>

#include "audio/EffectButton.h"
#include "audio/EffectTemplates.h"
#include "audio/GM_Sound.h"
#include "content/Content.h"
#include "economy/GM_Bet.h"
#include "economy/GM_Ruby.h"
#include "economy/Shop_Ruby.h"
#include "foundation/SceneNames.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "scenes/EconomyScenes.h"
#include "scenes/EconomyWidgets.h"

namespace lw {

namespace {

constexpr float kTimeChange = 0.1f;
// Each reel cycles longer than the one before, so they stop one after the other.
const std::vector<int> kLoops{10, 14, 18};
constexpr float kHeroPitch = 116, kHeroSize = 100;
constexpr float kStakePitch = 122;

// Pictures go into img_result from left to right, so its index is the reel's number. The places
// -200, 0 and 200 are centred for three reels; another count would need a new offset.
void add_reels(Object* panel, GM_Bet& bet) {
    for (int r = 0; r < GM_Bet::kReels; ++r) {
        Image* frame = menu::add_image(panel, "reel" + std::to_string(r), "ui_reel_frame",
                                       {{170, 170}, {(static_cast<float>(r) - 1) * 200, -80}});
        Image* picture = menu::add_image(&frame->object(), "img_result", "icon_question", {{110, 110}, {0, 4}});
        bet.img_result.push_back(picture);
    }
    menu::add_text(panel, "label_bet", "Stakes", 30, {{200, 40}, {-440, -120}});
    bet.txt_total_bet = menu::add_text(panel, "txt_total_bet", "0", 52, {{220, 64}, {-440, -70}});
    menu::add_text(panel, "label_win", "Won", 30, {{200, 40}, {440, -120}});
    // Fixed wording, not built from any value: it has to be edited by hand if the payout changes.
    menu::add_text(panel, "txt_payout_rule", "Each reel pays twice the stake on the hero it shows", 28, {{1000, 40}, {0, 304}});
    bet.txt_total_win = menu::add_text(panel, "txt_total_win", "0", 52, {{220, 64}, {440, -70}});
}

// Centres one row of buttons however many heroes the catalog holds: with 9 heroes the first is at
// x -464 and the last at 464. bt_chooseHero, bg_hide and sprite_hero each grow by one per hero, so
// index k means the same hero in all three and in the catalog; an entry skipped in one would shift
// the rest.
void add_hero_buttons(Object* panel, GM_Bet& bet) {
    const auto& heroes = Content::heroes().hero;
    const int n = static_cast<int>(heroes.size());
    for (int k = 0; k < n; ++k) {
        const float x = (static_cast<float>(k) - (static_cast<float>(n) - 1) / 2) * kHeroPitch;
        Image* slot = menu::add_image(panel, "hero" + std::to_string(k), "ui_slot", {{kHeroSize + 8, kHeroSize + 8}, {x, 90}});
        Object* button = menu::add_ui(&slot->object(), "bt_chooseHero" + std::to_string(k), {{kHeroSize, kHeroSize}});
        button->add<Animator>()->controller = Animations::get("bet_hero");
        button->add<Image>()->sprite = heroes[static_cast<size_t>(k)].spChoseHero;
        button->add<Button>();
        EffectButton::add_to(*button);
        menu::add_text(button, "txt_bet", "0", 30, {{110, 40}, {0, 72}});
        Image* dim = menu::add_image(button, "bg_hide", "ui_hero_dim", {{kHeroSize, kHeroSize}});
        bet.bt_chooseHero.push_back(button->get<Button>());
        bet.bg_hide.push_back(dim->object().handle());
        bet.sprite_hero.push_back(heroes[static_cast<size_t>(k)].spChoseHero);
    }
}

// The row starts at x -560 and grows to the right, so with six stakes the last is centred at 50
// and ends at 106, short of Clear's left edge at 185. A seventh would end at 228 and run into it.
void add_stakes(Object* panel, GM_Bet& bet) {
    for (size_t i = 0; i < GM_Bet::kRatio.size(); ++i) {
        // The first stake wears the yellow that build_bet hands over as sp_bt_ratio and the others
        // the grey of sprite_disable, so the two places must be changed together.
        Object* b = menu::add_button(panel, "bt_ratio" + std::to_string(i), i == 0 ? "ui_btn_yellow" : "ui_btn_grey",
                                     {{112, 64}, {-560 + static_cast<float>(i) * kStakePitch, 240}});
        menu::add_text(b, "txt_ratio", "", 32, {{100, 44}, {0, -3}});
        bet.bt_ratio.push_back(b->get<Button>());
    }
    Object* clear = menu::add_button(panel, "bt_clear", "ui_btn_red", {{170, 72}, {270, 240}});
    menu::add_text(clear, "label", "Clear", 32, {{150, 50}, {0, -4}});
    bet.bt_clear = clear->get<Button>();
    Object* spin = menu::add_button(panel, "bt_bet", "ui_btn_green", {{200, 80}, {470, 240}});
    menu::add_text(spin, "label", "Spin", 40, {{180, 56}, {0, -4}});
    bet.bt_bet = spin->get<Button>();
}

// GM_Bet is made before the widgets because the add_ helpers store their buttons, texts and images
// straight into it, and the click handlers are bound to it.
void build_bet(const LaunchOptions& launch) {
    economy::add_ads_manager(launch);
    GM_Sound::create_in_scene();
    menu::add_backdrop("menu_bg", Color::rgba8(40, 30, 60));

    auto* bet = Engine::create("GM_Bet")->add<GM_Bet>();
    bet->time_change = kTimeChange;
    bet->loop = kLoops;
    bet->sprite_disable = "ui_btn_grey";
    bet->sp_bt_ratio = "ui_btn_yellow";
    bet->sp_hoicham = "icon_question";
    bet->eff_ruby = make_overlay_effect_template("eff_ruby", "icon_ruby", {0.9f, 0.9f}, "fx_ruby_pop");
    bet->eff_bet_win = make_overlay_effect_template("eff_bet_win", "fx_skill", {1.4f, 1.4f}, "fx_ruby_pop");

    Object* canvas = menu::add_canvas();
    // The zero size does not matter, as stretch makes the panel fill the canvas; that is what lets
    // its children hang on the screen's corners and top edge.
    Object* panel = menu::add_ui(canvas, "panel_bet", {{0, 0}});
    panel->get<UIRect>()->stretch = true;
    bet->panel_bet = panel->handle();
    menu::add_ribbon(panel, "Lucky Reels", {{440, 110}, {0, 70}, {0.5f, 0}});
    Object* home = menu::add_icon_button(panel, "btBackMain", "ui_btn_round_red", "icon_home", {{100, 100}, {76, 72}, {0, 0}});
    menu::on_click(home, bet, &GM_Bet::btBackMain);
    bet->bt_backMain = home->get<Button>();
    // Where the booked rubies burst (the spin's fixed effect point) is where the balance stands.
    auto* wallet = Engine::create("GM_Ruby")->add<GM_Ruby>();
    wallet->txt_ruby = economy::add_ruby_box(panel, "txt_ruby", {{220, 66}, {347, -228}});
    Object* shop = menu::add_icon_button(panel, "btShopRuby", "ui_btn_round_green", "icon_shop", {{90, 90}, {-76, 132}, {1, 0}});
    menu::on_click(shop, bet, &GM_Bet::btShopRuby);
    bet->bt_shopRuby = shop->get<Button>();
    Object* video = menu::add_button(panel, "bt_VideoAds", "ui_btn_yellow", {{200, 72}, {240, 72}, {0, 0}});
    menu::add_image(video, "icon", "icon_video", {{56, 56}, {-52, -4}});
    menu::add_text(video, "txt_bonus_ruby", std::to_string(GM_Bet::kVideoBonus), 34, {{90, 50}, {30, -4}});
    // Hidden from the start; nothing in this builder shows it, so that is left to whoever holds
    // bt_VideoAds.
    video->set_active(false);
    bet->bt_VideoAds = video->get<Button>();

    add_reels(panel, *bet);
    add_hero_buttons(panel, *bet);
    add_stakes(panel, *bet);

    // A sibling of panel_bet, not a child, so either can be hidden without the other. It comes
    // back inactive, which leaves the reels on view first.
    economy::RubyShopPanel rubies = economy::add_ruby_shop_panel(canvas, "btBackBet");
    menu::on_click(rubies.back, bet, &GM_Bet::btBackBet);
    bet->panel_shopRuby = rubies.panel->handle();

    menu::add_touch_effect();
}

}  // namespace

void register_bet_scene(const LaunchOptions& launch) {
    // The builder runs later, when the scene is loaded, so launch is captured by value: the
    // default argument is a temporary that is gone by then.
    Engine::register_scene(scene_names::kBet, [launch] { build_bet(launch); });
}

}  // namespace lw
