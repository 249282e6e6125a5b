#include <string>

#include "audio/GM_Sound.h"
#include "audio/Sounds.h"
#include "command/FloatingTextController.h"
#include "foundation/Campaign.h"
#include "foundation/SceneNames.h"
#include "platform/core/engine.h"
#include "scenes/EconomyWidgets.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "screens/AppSettings.h"
#include "screens/Bt_Rate.h"
#include "screens/GM_Home.h"
#include "screens/Popup_Select_Word.h"

namespace lw {

namespace {

using menu::Place;

// Anchors are fractions of the parent's rectangle with y down, so {1, 0} is the top right. Offsets
// from a right or bottom anchor have to be negative to move inward, as in {-84, 84} for the quit
// button.
constexpr Vec2 kTopLeft{0, 0}, kTopRight{1, 0}, kBottomLeft{0, 1}, kBottomRight{1, 1}, kTop{0.5f, 0};
constexpr Vec2 kRound{110, 110};
constexpr Color kInk = Color::rgba8(74, 40, 16);  // dark brown, for words on parchment
// The entries are centred with a literal 1.5, which is (4 - 1) / 2, so a new count here needs that
// number changed too.
constexpr int kWorlds = 4;

// add_image makes pictures that let the pointer through, so the flag has to be set after the call.
Image* add_panel(Object* popup, std::string sprite, const Place& at) {
    Image* panel = menu::add_image(popup, "panel", std::move(sprite), at);
    panel->raycast_target = true;  // a tap on the panel stays on the popup
    return panel;
}

// add_text has already picked an outline width; a fully transparent outline colour is what hides
// it.
Text* add_ink(Object* parent, std::string name, std::string text, float size, const Place& at) {
    Text* t = menu::add_text(parent, std::move(name), std::move(text), size, at);
    t->color = kInk;
    t->outline = {0, 0, 0, 0};
    return t;
}

// A wide button with a word on it.
Object* add_word_button(Object* parent, std::string name, std::string sprite, std::string word, float size, const Place& at) {
    // The label gets the whole button's size, so the word stays centred on it. On a button 120
    // units tall the label is raised by 4.8.
    Object* b = menu::add_button(parent, std::move(name), std::move(sprite), at);
    // The glossy face's middle lies a little above the button's, over its darker lip.
    menu::add_text(b, "label", std::move(word), size, {at.size, {0, -at.size.y * 0.04f}});
    return b;
}

// A round button with an icon and its name underneath.
Object* add_corner_button(Object* canvas, std::string name, std::string face, std::string icon, std::string word,
                          Vec2 anchor, Vec2 pos) {
    // Place takes size, offset, anchor, while this function's parameters give the anchor before
    // the offset.
    Object* b = menu::add_icon_button(canvas, std::move(name), std::move(face), std::move(icon), {kRound, pos, anchor});
    // An empty word leaves the icon alone. The label's box starts 56 units below the button's
    // centre (74 - 18), just past the round face's edge at 55. It ends at 92, so a button 112
    // above the canvas's bottom edge keeps 20 units free under its word.
    if (!word.empty()) menu::add_text(b, "label", std::move(word), 28, {{170, 36}, {0, 74}});
    return b;
}

void add_title(Object* canvas) {
    // The offset is that of the picture's centre: 200 tall and 112 down from the top edge, it
    // leaves 12 units above it.
    Image* title = menu::add_image(canvas, "title", "menu_title", {{700, 200}, {0, 112}, kTop});
    // The plate for the name lies a little below the middle of the battlement.
    menu::add_text(&title->object(), "name", "LAST WALL", 72, {{490, 90}, {0, 10}});
}

void add_main_buttons(Object* canvas, GM_Home& home) {
    Object* adventure = menu::add_button(canvas, "btAdventure", "ui_btn_green", {{470, 150}, {0, 40}});
    menu::add_image(adventure, "icon", "icon_adventure", {{100, 100}, {-150, -6}});
    menu::add_text(adventure, "caption", "Adventure", 32, {{300, 44}, {44, -30}});
    home.txt_lv_adventure = menu::add_text(adventure, "txt_lv_adventure", "Level 1 / 55", 48, {{300, 60}, {44, 16}});
    menu::on_click(adventure, &home, &GM_Home::btAdventure);

    Object* worlds = add_word_button(canvas, "showSelectWorld", "ui_btn_blue", "Worlds", 44, {{400, 120}, {0, 200}});
    menu::on_click(worlds, &home, &GM_Home::showSelectWorld);

    menu::on_click(menu::add_icon_button(canvas, "showOption", "ui_btn_round_blue", "icon_settings", {kRound, {84, 84}, kTopLeft}),
                   &home, &GM_Home::showOption);
    menu::on_click(menu::add_icon_button(canvas, "showQuit", "ui_btn_round_red", "icon_quit", {kRound, {-84, 84}, kTopRight}),
                   &home, &GM_Home::showQuit);
    menu::on_click(add_corner_button(canvas, "btRate", "ui_btn_round_yellow", "icon_rate", "Rate", kBottomLeft, {84, -112}),
                   &home, &GM_Home::btRate);
    menu::on_click(add_corner_button(canvas, "btPrivate", "ui_btn_round_green", "icon_privacy", "Privacy", kBottomLeft, {234, -112}),
                   &home, &GM_Home::btPrivate);
    menu::on_click(add_corner_button(canvas, "btShop", "ui_btn_round_blue", "icon_shop", "Shop", kBottomRight, {-234, -112}),
                   &home, &GM_Home::btShop);
    menu::on_click(add_corner_button(canvas, "btBet", "ui_btn_round_yellow", "icon_bet", "Bet", kBottomRight, {-84, -112}),
                   &home, &GM_Home::btBet);
    Object* almanac = add_corner_button(canvas, "btAlmanac", "ui_btn_round_green", "icon_book", "Almanac", kBottomRight, {-384, -112});
    almanac->get<Button>()->add_listener([] {
        play_sound(sounds::kClick);
        Engine::load_scene(scene_names::kAlmanac);
    });
}

// A volume control: a groove with the fill bar in it and the gold knob on top.
struct Volume {
    // Neither pointer owns anything: both components belong to objects in the popup's tree.
    Scrollbar* scroll;
    Image* bar;
};

// Builds one slider row with its centre at y. The icon's string serves as object name and as
// sprite, so it is copied twice, while the other names are moved. The fill goes in before the
// knob, so the knob lies over it.
Volume add_volume(Object* popup, std::string scroll_name, std::string bar_name, std::string icon, float y) {
    menu::add_image(popup, icon, icon, {{88, 88}, {-262, y}});
    Object* track = menu::add_ui(popup, std::move(scroll_name), {{440, 40}, {44, y}});
    // Added directly, because add_image would make the groove let the pointer through.
    track->add<Image>()->sprite = "ui_scroll_track";
    auto* scroll = track->add<Scrollbar>();
    // The fill's art has a margin round its bar; drawn this much larger, the bar fills the groove.
    Image* bar = menu::add_image(track, std::move(bar_name), "ui_bar_fill", {{448, 40}});
    bar->fill_method = FillMethod::Horizontal;
    // The scrollbar is told about the knob but not about the fill bar. That is why the bar is
    // returned beside it: GM_Home gets both.
    scroll->handle = &menu::add_image(track, "handle", "ui_scroll_handle", {{64, 64}})->object();
    return {scroll, bar};
}

Object* add_option_popup(Object* canvas, GM_Home& home) {
    Object* popup = menu::add_popup(canvas, "popup_option");
    add_panel(popup, "ui_panel", {{760, 532}, {0, 16}});
    menu::add_ribbon(popup, "Options", {{520, 110}, {0, -236}});
    // The gear only marks the popup as the settings: a plain picture, no button face, so it does
    // not look like something to press.
    Image* gear = menu::add_image(popup, "btSetting", "icon_settings", {{72, 72}, {-290, -150}});
    gear->raycast_target = false;
    gear->color = {1, 1, 1, 0.85f};

    Volume music = add_volume(popup, "scrollMusic", "imgBarMusic", "icon_music", -60);
    Volume sound = add_volume(popup, "scrollSound", "imgBarSound", "icon_sound", 60);
    home.scrollMusic = music.scroll;
    home.imgBarMusic = music.bar;
    home.scrollSound = sound.scroll;
    home.imgBarSound = sound.bar;
    Handle<GM_Home> h(&home);
    music.scroll->on_value_changed.push_back([h] {
        if (GM_Home* g = h.get()) g->voulumMusic();
    });
    sound.scroll->on_value_changed.push_back([h] {
        if (GM_Home* g = h.get()) g->voulumSound();
    });

    menu::on_click(add_word_button(popup, "btOK", "ui_btn_green", "OK", 44, {{240, 84}, {0, 186}}), &home, &GM_Home::btOK);
    return popup;
}

// Builds the hidden quit popup. Its three buttons are 160 wide and 175 apart, which leaves gaps of
// 15 and a row of 510 inside the 600 panel.
Object* add_quit_popup(Object* canvas, GM_Home& home) {
    Object* popup = menu::add_popup(canvas, "popup_quit");
    add_panel(popup, "ui_panel_small", {{600, 360}, {0, 10}});
    menu::add_ribbon(popup, "Quit", {{520, 110}, {0, -170}});
    add_ink(popup, "message", "Leaving so soon?", 40, {{520, 60}, {0, -30}});
    menu::on_click(add_word_button(popup, "btNo", "ui_btn_blue", "No", 36, {{160, 68}, {-175, 90}}), &home, &GM_Home::btNo);
    // No listener is bound here, unlike for its neighbours: the button carries a Bt_Rate component
    // instead.
    add_word_button(popup, "Bt_Rate", "ui_btn_yellow", "Rate", 36, {{160, 68}, {0, 90}})->add<Bt_Rate>();
    menu::on_click(add_word_button(popup, "btQuit", "ui_btn_red", "Quit", 36, {{160, 68}, {175, 90}}), &home, &GM_Home::btQuit);
    return popup;
}

Object* add_link_popup(Object* canvas, GM_Home& home) {
    Object* popup = menu::add_popup(canvas, "popup_link");
    add_panel(popup, "ui_panel_small", {{640, 360}, {0, 10}});
    menu::add_ribbon(popup, "Web page", {{520, 110}, {0, -170}});
    add_ink(popup, "note", "If no browser opened, the address is:", 26, {{540, 40}, {0, -70}});
    home.txt_link = add_ink(popup, "txt_link", "", 28, {{560, 50}, {0, -16}});
    menu::on_click(add_word_button(popup, "btLinkOK", "ui_btn_green", "OK", 36, {{180, 72}, {0, 90}}), &home, &GM_Home::hideAddress);
    return popup;
}

// One world: the picture (the entry itself) behind its frame; the entry's children are the
// closed-world group, the open-world group and the play button.
void add_world_entry(Object* panel, int i) {
    const std::string index = std::to_string(i);
    constexpr float kPitch = 280;
    Object* entry = menu::add_button(panel, "clickWorld" + index, "world_" + index,
                                     {{240, 240}, {(static_cast<float>(i) - 1.5f) * kPitch, -60}});
    // The frame's window lies over the picture, 10 units in from its top-left corner; its name
    // plate runs along the bottom.
    const Place frame_at{{260, 300}, {0, 20}};
    const Place plate_at{{224, 36}, {0, 122}};

    Object* locked = menu::add_ui(entry, "lock", {{240, 240}});
    Image* lock_frame = menu::add_image(locked, "frame", "ui_world_frame", frame_at);
    lock_frame->raycast_target = true;
    menu::add_image(&lock_frame->object(), "ruby", "icon_ruby", {{36, 36}, {-36, 122}});
    menu::add_text(&lock_frame->object(), "cost", "0", 28, {{120, 36}, {20, 122}});

    Object* unlocked = menu::add_ui(entry, "unlock", {{240, 240}});
    Image* open_frame = menu::add_image(unlocked, "frame", "ui_world_frame", frame_at);
    open_frame->raycast_target = true;
    // The picture leads to the world's level list, and its plate says so, with how far it has come.
    menu::add_text(&open_frame->object(), "level", "Levels 1/" + std::to_string(kLevelsPerWorld), 28, plate_at);

    Object* play = menu::add_button(entry, "clickBtWorld" + index, "ui_btn_green", {{200, 76}, {0, 226}});
    menu::add_image(play, "icon", "icon_play", {{46, 46}, {-46, -3}});
    menu::add_text(play, "label", "Play", 34, {{110, 50}, {24, -3}});
    // The world's name across the top of its picture, the name its level list carries.
    Image* name_tag = menu::add_image(entry, "name", "", {{220, 40}, {0, -98}});
    name_tag->color = Color::rgba8(36, 30, 58, 215);
    name_tag->corner_radius = 18;
    name_tag->raycast_target = false;
    menu::add_text(&name_tag->object(), "txt_world_name", std::string(kWorldNames[static_cast<size_t>(i)]), 26, {{200, 36}, {0, -2}});
}

// Builds the hidden worlds popup, then the component that runs it, which needs the finished panel.
Object* add_world_popup(Object* canvas, GM_Home& home) {
    Object* popup = menu::add_popup(canvas, "popup_select_world");
    add_panel(popup, "ui_panel", {{1236, 540}, {0, 40}});
    menu::add_ribbon(popup, "Worlds", {{520, 110}, {0, 78}, kTop});
    menu::on_click(menu::add_icon_button(popup, "hideSelectWorld", "ui_btn_round_red", "icon_close", {{100, 100}, {-84, 84}, kTopRight}),
                   &home, &GM_Home::hideSelectWorld);
    Object* panel = menu::add_ui(popup, "panel_select_world", {{1200, 440}, {0, 30}});
    for (int i = 0; i < kWorlds; ++i) add_world_entry(panel, i);

    auto* select = popup->add<Popup_Select_Word>();
    select->panel_select_world = panel;
    for (int i = 0; i < kWorlds; ++i) {
        // Both lists are filled to one item per world, so the same index fits either. The open
        // picture is the one the entry starts with; the closed picture is the same for each world.
        select->sp_unlock_word.push_back("world_" + std::to_string(i));
        select->sp_lock_word.push_back("world_locked");
    }
    select->sp_bt_world = {"ui_btn_green", "ui_btn_grey"};
    return popup;
}

void build_home(const LaunchOptions& launch) {
    economy::add_ads_manager(launch);
    // First, so every later object finds the manager published when it wakes.
    GM_Sound::create_in_scene();
    menu::add_backdrop("menu_bg", Color::rgba8(40, 30, 60));

    auto* home = Engine::create("GM_Home")->add<GM_Home>();
    home->url = AppSettings::get().store_url;
    home->url_private = AppSettings::get().privacy_url;

    Object* canvas = menu::add_canvas();
    add_title(canvas);
    add_main_buttons(canvas, *home);

    Image* dim = menu::add_image(canvas, "bg_popup", "ui_dim", {});
    dim->object().get<UIRect>()->stretch = true;
    dim->color = {1, 1, 1, 0.62f};
    dim->raycast_target = true;  // nothing under an open popup takes a tap
    dim->object().set_active(false);
    home->bg_popup = dim->object().handle();

    home->popup_option = add_option_popup(canvas, *home)->handle();
    home->popup_quit = add_quit_popup(canvas, *home)->handle();
    home->popup_select_world = add_world_popup(canvas, *home)->handle();
    home->popup_link = add_link_popup(canvas, *home)->handle();

    FloatingTextController::create_in_scene(*canvas, {0, 40});
    menu::add_touch_effect();
}

}  // namespace

// Nothing is built yet. The lambda copies launch, since the caller's object may be gone by the
// time the engine opens the scene.
void register_home_scene(const LaunchOptions& launch) {
    Engine::register_scene(scene_names::kHome, [launch] { build_home(launch); });
}

}  // namespace lw
