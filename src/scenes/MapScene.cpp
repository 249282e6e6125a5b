#include <string>

#include "audio/EffectRefuse.h"
#include "audio/GM_Sound.h"
#include "command/FloatingTextController.h"
#include "foundation/SceneNames.h"
#include "platform/core/engine.h"
#include "scenes/EconomyWidgets.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "screens/LevelChoice.h"
#include "screens/SelectLevel.h"

namespace lw {

namespace {

constexpr int kColumns = 11;
constexpr Vec2 kPitch{106, 112};
constexpr float kButton = 98;
constexpr float kStar = 30;

// The objects a level's label shows for its best result: a won level's value is 4 (two stars) or
// 5 (three), and the first that many are shown. So: the three empty sockets, the first two stars,
// the "won" tick, then the third star.
void add_result_objects(Object* label) {
    constexpr float kRowY = 42, kSide = 31, kMiddleLift = 5;
    Object* sockets = menu::add_ui(label, "stars_empty", {{3 * kSide + kStar, kStar}, {0, kRowY}});
    for (float x : {-kSide, 0.f, kSide}) menu::add_image(sockets, "socket", "icon_star_empty", {{kStar, kStar}, {x, x == 0 ? -kMiddleLift : 0}});
    menu::add_image(label, "star1", "icon_star", {{kStar, kStar}, {-kSide, kRowY}});
    menu::add_image(label, "star2", "icon_star", {{kStar, kStar}, {0, kRowY - kMiddleLift}});
    menu::add_image(label, "won", "icon_check", {{34, 34}, {38, -34}});
    menu::add_image(label, "star3", "icon_star", {{kStar, kStar}, {kSide, kRowY}});
    for (Object* c : label->children()) c->set_active(false);
}

void add_level_button(Object* panel, int i) {
    const int col = i % kColumns, row = i / kColumns;
    const Vec2 at{(static_cast<float>(col) - (kColumns - 1) / 2.f) * kPitch.x, (static_cast<float>(row) - 2) * kPitch.y};
    Object* b = menu::add_button(panel, "btPlay" + std::to_string(i), "ui_level_locked", {{kButton, kButton}, at});
    // Only the levels the list opens take a tap (and show press feedback); a locked one answers
    // with a refusal.
    b->get<Button>()->interactable = false;
    EffectRefuse::refuse_when_disabled(*b->get<Button>());
    // The shield's face is highest a little above its middle; the number sits there.
    Text* label = menu::add_text(b, "label", std::to_string(i + 1), 38, {{kButton, 50}, {0, -8}});
    add_result_objects(&label->object());
}

void build_map(const LaunchOptions& launch) {
    economy::add_ads_manager(launch);
    // First, so every later object finds the manager published when it wakes.
    GM_Sound::create_in_scene();
    Sprite* backdrop = menu::add_backdrop("menu_map_bg0", Color::rgba8(30, 40, 30));

    auto* select = Engine::create("SelectLevel")->add<SelectLevel>();
    select->bg_map = backdrop;
    select->sp_bg_level = {"ui_level_open", "ui_level_locked"};
    select->sp_map = {"menu_map_bg0", "menu_map_bg1", "menu_map_bg2", "menu_map_bg3"};

    Object* canvas = menu::add_canvas();
    select->txt_name_map = menu::add_ribbon(canvas, "", {{520, 110}, {0, 70}, {0.5f, 0}});
    Object* back = menu::add_icon_button(canvas, "btBack", "ui_btn_round_red", "icon_home", {{100, 100}, {76, 72}, {0, 0}});
    menu::on_click(back, select, &SelectLevel::btBack);

    Object* panel = menu::add_ui(canvas, "panel_lv", {{kColumns * kPitch.x, 5 * kPitch.y}, {0, 66}});
    for (int i = 0; i < kLevelsPerWorld; ++i) add_level_button(panel, i);
    select->panel_lv = panel;

    FloatingTextController::create_in_scene(*canvas, {0, 0});
    menu::add_touch_effect();
}

}  // namespace

void register_map_scene(const LaunchOptions& launch) {
    Engine::register_scene(scene_names::kMap, [launch] { build_map(launch); });
}

}  // namespace lw
