/*
 * Registers a builder that makes the loading screen when its scene opens. The builder lays out the
 * title, percentage text and bar first, because the GM_Loading component made after them is given
 * pointers to these widgets.
 */
#include "foundation/SceneNames.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "scenes/EconomyWidgets.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "screens/GM_Loading.h"

namespace lw {

namespace {

void build_loading(const LaunchOptions& launch) {
    economy::add_ads_manager(launch);
    menu::add_backdrop("menu_loading_bg", Color::rgba8(14, 18, 44));
    Object* canvas = menu::add_canvas();

    Image* title = menu::add_image(canvas, "title", "menu_title", {{700, 200}, {0, -212}});
    // The plate for the name lies a little below the middle of the battlement.
    menu::add_text(&title->object(), "name", "LAST WALL", 72, {{490, 90}, {0, 10}});
    auto* breathe = title->object().add<Animator>();
    breathe->controller = Animations::get("loading_screen");

    Text* percent = menu::add_text(canvas, "txt_level", "0 %", 40, {{300, 56}, {0, 172}});
    Image* frame = menu::add_image(canvas, "bar", "ui_bar_frame", {{700, 58}, {0, 236}});
    // Same size as the frame and centred on it by Place's defaults, so the bar lines up; it starts
    // empty to match "0 %".
    Image* fill = menu::add_image(&frame->object(), "fillBar", "ui_bar_fill", {{700, 58}});
    fill->fill_method = FillMethod::Horizontal;
    fill->fill_amount = 0;

    auto* loading = Engine::create("GM_Loading")->add<GM_Loading>();
    loading->animator = breathe;
    loading->fillBar = fill;
    loading->txt_level = percent;
    loading->loadingTime = 2;

    menu::add_touch_effect();
}

}  // namespace

void register_loading_scene(const LaunchOptions& launch) {
    // Captured by value: the default launch argument is a temporary, gone before the scene is
    // built, so a reference would dangle.
    Engine::register_scene(scene_names::kLoading, [launch] { build_loading(launch); });
}

}  // namespace lw
