// The player's command of the "Game" scene: the managers of gold, the hero bar, the tutorial, the
// intro, the hero selection and the popups, and the screen a player holds sideways: the gold
// counter and the round speed, pause and help buttons along the top, the hero bar under the thumbs,
// the selection panel beside the enemies on view and the popups over everything.
#include <algorithm>
#include <string>

#include "audio/EffectRefuse.h"
#include "audio/GM_Sound.h"
#include "audio/Sounds.h"
#include "battle/GM_Map.h"
#include "command/BuildHero.h"
#include "command/CaiRiu.h"
#include "command/ChoseHero.h"
#include "command/FirstSight.h"
#include "command/FloatingTextController.h"
#include "command/GM_Coin.h"
#include "command/HelpController.h"
#include "command/StartGame.h"
#include "content/Content.h"
#include "foundation/Launch.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "scenes/AlmanacScene.h"
#include "scenes/GameSceneRefs.h"
#include "scenes/MenuWidgets.h"
#include "screens/BattleKeys.h"
#include "screens/PopupGame.h"

namespace lw {

namespace {

using menu::Place;

constexpr Vec2 kTopLeft{0, 0}, kTopCentre{0.5f, 0}, kTopRight{1, 0}, kBottom{0.5f, 1}, kCentre{0.5f, 0.5f};
constexpr Vec2 kLeftMiddle{0, 0.5f};
constexpr float kRoundButton = 96;    // top-bar buttons: a thumb's width on a phone held sideways
constexpr float kSlot = 112;          // hero bar slots
constexpr float kSlotGap = 12;
constexpr Color kClear{0, 0, 0, 0};
constexpr Color kDim{1, 1, 1, 0.55f};  // the art is black; this is how much of it covers
constexpr Color kPriceGold = Color::rgba8(255, 226, 110);
constexpr int kAxeOrder = 700;        // above every lane, the wall's shot included
// The tutorial's cell: near the middle of the field, where the first hero does most good.
constexpr const char* kHintCell = "cell_2_1";
constexpr const char* kHandTemplate = "help_hand";

template <class T>
void bind(Object* button, T* target, void (T::*op)()) {
    menu::on_click(button, target, op);
}

template <class T>
void bind(Object* button, T* target, void (T::*op)(int), int arg) {
    Handle<T> h(target);
    button->get<Button>()->add_listener([h, op, arg] {
        if (T* t = h.get()) (t->*op)(arg);
    });
}

Animator* animate(Object* o, const char* controller) {
    auto* a = o->add<Animator>();
    a->controller = Animations::get(controller);
    if (!a->controller) Log::warning(std::string("The animation \"") + controller + "\" is not loaded; it stays still");
    return a;
}

Text* priceText(Object* parent, const Place& at, float size) {
    Text* t = menu::add_text(parent, "price", "", size, at);
    t->color = kPriceGold;
    return t;
}

// A canvas point of the world, for the screen the canvas is laid out for now.
Vec2 canvasPointOf(const Camera& cam, Vec3 world) {
    const Vec2 screen = Canvas::screen();
    return Canvas::to_canvas(cam.world_to_screen(world, screen), screen);
}

Vec3 worldPointOf(const Camera& cam, Vec2 canvas_point) {
    const Vec2 screen = Canvas::screen();
    return cam.screen_to_world(Canvas::to_pixels(canvas_point, screen), screen);
}

// The tutorial hand: a pooled canvas picture bobbing over the place it points at, its finger tip
// (bottom centre of the art) on the place.
Object* handTemplate() {
    if (Object* t = Engine::find_template(kHandTemplate)) return t;
    Object* t = Engine::create_template(kHandTemplate);
    t->add<UIRect>(Vec2{84, 84}, kCentre, Vec2{0.5f, 0.94f});
    auto* img = t->add<Image>();
    img->sprite = "icon_hand";
    img->raycast_target = false;
    animate(t, "hint_hand");
    return t;
}

struct Hud {
    Object* top = nullptr;
    Object* bar = nullptr;
    Object* speed = nullptr;
    Object* pause = nullptr;
    Object* help = nullptr;
};

// --- the battle screen -------------------------------------------------------------------------

void buildTopBar(Object* canvas, GM_Coin& coin, Hud& hud) {
    hud.top = menu::add_ui(canvas, "BattleTop", {{0, 0}});
    hud.top->get<UIRect>()->stretch = true;

    Image* box = menu::add_image(hud.top, "CoinBox", "ui_coin_box", {{240, 70}, {-150, 46}, kTopCentre});
    menu::add_image(&box->object(), "icon_coin", "icon_coin", {{52, 52}, {-87, -1}});
    Text* t = menu::add_text(&box->object(), "txt_coin", "0", 38, {{150, 60}, {28, 0}});
    t->color = kPriceGold;
    coin.txt_coin = t;

    hud.help = menu::add_icon_button(hud.top, "showHelp", "ui_btn_round_blue", "icon_help",
                                     {{kRoundButton, kRoundButton}, {-280, 58}, kTopRight});
    hud.pause = menu::add_icon_button(hud.top, "btPause", "ui_btn_round_blue", "icon_pause",
                                      {{kRoundButton, kRoundButton}, {-170, 58}, kTopRight});
    // The speed button's face shows the speed; its first child is the lock.
    hud.speed = menu::add_button(hud.top, "bt_speed", "ui_btn_round_green", {{kRoundButton, kRoundButton}, {-60, 58}, kTopRight});
    menu::add_image(hud.speed, "lock_speed", "icon_lock", {{44, 44}, {30, 30}});
    menu::add_image(hud.speed, "icon", "icon_speed1", {{60, 60}, {0, -3}});
}

void buildHeroBar(Object* canvas, BuildHero& bar, Hud& hud) {
    hud.bar = menu::add_ui(canvas, "HeroBar", {{1280, 136}, {0, -68}, kBottom});
    // Planks on either side carry the bar to the edges of screens wider than 16:9; a touch on the
    // bar is never one on the field behind it.
    for (float side : {-1280.f, 0.f, 1280.f})
        menu::add_image(hud.bar, side == 0 ? "bar" : "bar_side", "ui_hero_bar", {{1280, 136}, {side, 0}})->raycast_target = true;

    const float step = kSlot + kSlotGap;
    const float first = -step * BuildHero::kSlots / 2;  // the axe takes the ninth place
    for (int i = 0; i < BuildHero::kSlots; ++i) {
        const Place at{{kSlot, kSlot}, {first + step * static_cast<float>(i), 2}};
        menu::add_image(hud.bar, "slot_" + std::to_string(i), "ui_slot", at);
        Object* b = menu::add_button(hud.bar, "bt_hero_" + std::to_string(i), "", at);
        b->set_active(false);
        Text* price = priceText(b, {{kSlot, 34}, {0, 40}}, 28);
        price->object().name = "txt_price";
        Image* marker = menu::add_image(b, "img_select", "ui_slot_selected", {{kSlot + 12, kSlot + 12}});
        marker->object().set_active(false);
        Image* fill = menu::add_image(b, "img_cooldown", "ui_cooldown", {{kSlot - 10, kSlot - 10}});
        fill->fill_method = FillMethod::Vertical;
        fill->fill_amount = 0;
        Object* poor = menu::add_ui(b, "img_no_gold", {{kSlot - 10, kSlot - 10}});
        auto* veil = poor->add<Image>();
        veil->color = {0.1f, 0.08f, 0.12f, 0.5f};
        veil->corner_radius = 14;
        veil->raycast_target = false;
        menu::add_image(poor, "icon_no_gold", "icon_no_gold", {{46, 46}, {36, -36}});
        poor->set_active(false);
        bind(b, &bar, &BuildHero::SelectHero, i);
        bar.bt_hero.emplace_back(b->get<Button>());
    }
    Object* axe = menu::add_icon_button(hud.bar, "btCaiRiu", "ui_btn_round_red", "icon_axe",
                                        {{kSlot, kSlot}, {first + step * BuildHero::kSlots, 2}});
    // Out as the finger goes down, so the same press can drag it onto a hero; a tap leaves it
    // out for the next touch. A click (the built-in player's) brings it out as well.
    bind(axe, &bar, &BuildHero::BtCaiRiu);
    Handle<BuildHero> owner(&bar);
    Handle<Button> button(axe->get<Button>());
    axe->get<Button>()->on_down.push_back([owner, button] {
        BuildHero* b = owner.get();
        Button* bt = button.get();
        if (b && bt && bt->interactable) b->BtCaiRiu();
    });
    bar.bt_cai_riu = axe->handle();
}

// The axe that follows the finger: a world picture above every lane, resting by its button.
void buildAxe(const GameSceneRefs& refs, BuildHero& bar) {
    Object* axe = Engine::create("cai_riu");
    if (Camera* cam = refs.camera ? refs.camera->get<Camera>() : nullptr) {
        const Rect button = bar.bt_cai_riu->get<UIRect>()->canvas_rect();
        axe->set_position(worldPointOf(*cam, button.centre()));
    }
    auto* s = axe->add<Sprite>();
    s->sprite = "icon_axe";
    s->size = {0.9f, 0.9f};
    // The blade's edge is under the finger, so what the player touches is what it strikes, on
    // every lane up to the top one; the handle reaches away from the finger.
    s->pivot = {0.45f, 0.77f};
    s->order = kAxeOrder;
    // Held over the hero bar it must be seen, not hidden behind it.
    s->overlay = true;
    animate(axe, "axe");
    axe->add<CaiRiu>()->holdArea = bar.bt_cai_riu ? bar.bt_cai_riu->parent()->handle() : Handle<Object>();
    // The striking point: the blade's edge, at the axe's own position.
    Engine::create("edge", axe);
    axe->set_active(false);
    bar.cai_riu = axe->handle();
}

void buildHints(const GameSceneRefs& refs, const BuildHero& bar, HelpController& help) {
    help.pref_help = handTemplate()->handle();
    Object* slot = &bar.bt_hero.front()->object();
    Object* over_slot = menu::add_ui(slot, "help_slot", {{10, 10}, {0, -50}});
    help.trans_help.push_back(over_slot->handle());

    Object* cell = refs.cells_root ? refs.cells_root->find(kHintCell) : nullptr;
    Camera* cam = refs.camera ? refs.camera->get<Camera>() : nullptr;
    if (!cell || !cam) return;
    Object* over_cell = menu::add_ui(refs.canvas, "help_cell", {{10, 10}, canvasPointOf(*cam, cell->position()), kTopLeft});
    help.trans_help.push_back(over_cell->handle());
}

// --- the hero selection ------------------------------------------------------------------------

void buildSelection(const GameSceneRefs& refs, ChoseHero& chose, Object* dim, const HeroCollection& catalog) {
    const int heroes = static_cast<int>(catalog.hero.size());
    Object* panel = menu::add_ui(refs.canvas, "panel_chose_hero", {{860, 640}, {450, 4}, kLeftMiddle});
    panel->add<Image>()->sprite = "ui_panel";  // takes the touches meant for the panel
    chose.bg_popup = dim->handle();
    menu::add_ribbon(panel, "Choose your heroes", {{520, 110}, {0, -300}});
    chose.txt_level = menu::add_text(panel, "txt_level", "", 32, {{110, 44}, {-296, -252}});
    chose.txt_level->color = Color::rgba8(90, 52, 24);
    chose.txt_level->outline_width = 0;

    const int columns = std::max(5, (heroes + 1) / 2);
    const float card_w = std::min(140.f, 750.f / static_cast<float>(columns) - 10);
    const float card_h = card_w * 1.25f;
    Object* cards = menu::add_ui(panel, "panel_right_hero", {{760, 2 * card_h + 12}, {0, -40}});
    chose.panel_right_hero = cards->handle();
    for (int c = 0; c < heroes; ++c) {
        const float x = (static_cast<float>(c % columns) - (columns - 1) / 2.f) * (card_w + 10);
        const float y = (static_cast<float>(c / columns) - 0.5f) * (card_h + 12);
        Image* card = menu::add_image(cards, "card_" + std::to_string(c), "ui_card", {{card_w, card_h}, {x, y}});
        // The picture fills the card's sky window; the overlays cover the whole card.
        const float k = card_w / 160;
        const Vec2 whole{card_w, card_h};
        const Vec2 centre{0, 24 * k};
        Object* b = menu::add_button(&card->object(), "choseHero_" + std::to_string(c), "", {{132 * k, 124 * k}, {0, -24 * k}});

        // Locked: the hero shows through a grey veil with a padlock and its price in the shop.
        Object* lock = menu::add_ui(b, "lock", {whole, centre});
        auto* grey = lock->add<Image>();
        grey->color = {0.32f, 0.33f, 0.38f, 0.72f};
        grey->corner_radius = 12 * k;
        grey->raycast_target = false;
        menu::add_image(lock, "icon_lock", "icon_lock", {{60 * k, 60 * k}, {0, -30 * k}});
        menu::add_image(lock, "icon_ruby", "icon_ruby", {{30 * k, 30 * k}, {-30 * k, 78 * k}});
        menu::add_text(lock, "txt_ruby", std::to_string(catalog.hero[static_cast<size_t>(c)].ruby), 26 * k, {{80 * k, 32 * k}, {16 * k, 78 * k}});

        Text* price = priceText(b, {{110 * k, 34 * k}, {12 * k, 102 * k}}, 28 * k);
        menu::add_image(&price->object(), "icon_coin", "icon_coin", {{30 * k, 30 * k}, {-52 * k, 0}});
        price->object().set_active(false);

        Object* chosen = menu::add_ui(b, "chosen", {whole, centre});
        auto* veil = chosen->add<Image>();
        veil->color = {0.05f, 0.04f, 0.08f, 0.5f};
        veil->corner_radius = 12 * k;
        veil->raycast_target = false;
        menu::add_image(chosen, "icon_check", "icon_check", {{64 * k, 64 * k}, {0, -24 * k}});
        chosen->set_active(false);
        // Every card names its hero, owned or not, across the top of its picture.
        menu::add_text(b, "txt_name", "", 19 * k, {{128 * k, 26 * k}, {0, -48 * k}});
    }

    const float slot = 74, gap = 8;
    Object* slots = menu::add_ui(panel, "chosen_slots", {{8 * (slot + gap), slot}, {-72, 214}});
    for (int j = 0; j < ChoseHero::kSlots; ++j) {
        const Place at{{slot, slot}, {(static_cast<float>(j) - 3.5f) * (slot + gap), 0}};
        menu::add_image(slots, "slot_" + std::to_string(j), "ui_slot", at);
        Object* b = menu::add_button(slots, "disChoseHero_" + std::to_string(j), "", at);
        priceText(b, {{slot, 26}, {0, 28}}, 22);
        b->set_active(false);
        bind(b, &chose, &ChoseHero::disChoseHero, j);
        chose.bt_left_hero.emplace_back(b->get<Button>());
    }
    Object* done = menu::add_button(panel, "bt_Done", "ui_btn_green", {{150, 74}, {338, 214}});
    menu::add_text(done, "label", "GO", 40, {{140, 60}, {0, -4}});
    bind(done, &chose, &ChoseHero::bt_Done);
    EffectRefuse::refuse_when_disabled(*done->get<Button>());  // GO with nobody chosen
    done->get<Button>()->on_refused.push_back([h = Handle<ChoseHero>(&chose)] {
        if (ChoseHero* c = h.get()) c->refuseDone();
    });
    chose.txt_message = menu::add_text(panel, "txt_message", "", 24, {{760, 32}, {0, 160}});
    chose.txt_message->color = Color::rgba8(150, 30, 20);
    chose.txt_message->outline_width = 0;
    // The way back, as the back key: to the level list, or home from the adventure.
    bind(menu::add_icon_button(panel, "btBackChose", "ui_btn_round_red", "icon_back", {{84, 84}, {-392, -282}}), &chose,
         &ChoseHero::btBack);
    chose.bt_done = done->get<Button>();

    if (refs.enemy_preview)
        for (Object* at : refs.enemy_preview->children()) chose.trans_enemy.push_back(at->handle());
    panel->set_active(false);
}

// A new kind's card beside the selection, over the enemies on view: its picture, name, role and a
// tip. It leaves the choice free: the selection's cards, GO and the back key work as before.
void buildFirstSight(Object* canvas) {
    auto* cards = Engine::create("FirstSight")->add<FirstSight>();
    cards->monsters = &Content::monsters();
    Image* face = menu::add_image(canvas, "popup_first_sight", "ui_panel", {{380, 470}, {-205, 10}, {1, 0.5f}});
    face->raycast_target = true;
    Object* panel = &face->object();
    Text* title = menu::add_ribbon(panel, "A new enemy!", {{360, 88}, {0, -218}});
    title->object().parent()->get<Image>()->sprite = "ui_ribbon_defeat";
    title->font_size = 34;
    Image* picture = menu::add_image(panel, "img_monster", "", {{150, 150}, {0, -100}});
    picture->raycast_target = false;
    cards->img_monster = picture;
    auto ink = [panel](const char* name, float size, const Place& at) {
        Text* t = menu::add_text(panel, name, "", size, at);
        t->color = Color::rgba8(74, 40, 16);
        t->outline_width = 0;
        return t;
    };
    cards->txt_name = ink("txt_name", 36, {{330, 48}, {0, 2}});
    cards->txt_role = ink("txt_role", 17, {{340, 28}, {0, 44}});
    cards->txt_tip = ink("txt_tip", 17, {{340, 72}, {0, 104}});
    cards->txt_tip->color = Color::rgba8(150, 40, 30);
    Object* ok = menu::add_button(panel, "btGotIt", "ui_btn_green", {{180, 64}, {0, 180}});
    menu::add_text(ok, "label", "Got it", 30, {{170, 48}, {0, -4}});
    bind(ok, cards, &FirstSight::gotIt);
    cards->btGotIt = ok->get<Button>();
    cards->card = panel->handle();
    panel->set_active(false);
}

// The almanac over the selection: it closes back to the choice as it was.
void buildAlmanacPopup(Object* canvas, Object* panel) {
    Object* popup = menu::add_ui(canvas, "popup_almanac", {{0, 0}});
    popup->get<UIRect>()->stretch = true;
    auto* veil = popup->add<Image>();
    veil->sprite = "ui_dim";
    veil->color = {1, 1, 1, 0.96f};  // takes every touch meant for the popup
    Almanac* almanac = build_almanac(popup);
    almanac->root = popup->handle();
    popup->set_active(false);
    Object* b = menu::add_icon_button(panel, "btAlmanac", "ui_btn_round_green", "icon_book", {{84, 84}, {372, -252}});
    Handle<Almanac> a(almanac);
    b->get<Button>()->add_listener([a] {
        if (Almanac* al = a.get()) {
            play_sound(sounds::kClick);
            al->open();
        }
    });
}

// --- the popups --------------------------------------------------------------------------------

Object* popupPanel(Object* canvas, const char* name, const char* panel_sprite, Vec2 size, float y = 0) {
    Object* popup = menu::add_popup(canvas, name);
    Image* panel = menu::add_image(popup, "panel", panel_sprite, {size, {0, y}});
    panel->raycast_target = true;
    return &panel->object();
}

// A popup's round button, its icon explained by a short word under it.
Object* roundButton(Object* parent, const char* name, const char* face, const char* icon, Vec2 pos, const char* caption) {
    Object* b = menu::add_icon_button(parent, name, face, icon, {{100, 100}, pos});
    Text* t = menu::add_text(b, "caption", caption, 22, {{130, 30}, {0, 62}});
    t->color = Color::rgba8(90, 52, 24);
    t->outline_width = 0;
    return b;
}

void levelLine(Object* panel, float y, Handle<Text>& number) {
    Text* label = menu::add_text(panel, "label_level", "Level", 38, {{200, 50}, {-40, y}});
    label->color = Color::rgba8(90, 52, 24);
    label->outline_width = 0;
    number = menu::add_text(panel, "txt_level", "", 44, {{120, 54}, {90, y}});
}

void buildPause(Object* canvas, PopupGame& popups) {
    Object* panel = popupPanel(canvas, "popup_pause", "ui_panel_small", {600, 360});
    popups.popup_pause = panel->parent()->handle();
    Object* pause = menu::add_ui(panel, "pause", {{600, 360}});
    popups.pause_content = pause->handle();
    menu::add_ribbon(pause, "Paused", {{480, 104}, {0, -176}});
    bind(roundButton(pause, "btMenu", "ui_btn_round_blue", "icon_home", {-150, 10}, "Home"), &popups, &PopupGame::btAskMenu);
    bind(roundButton(pause, "btResume", "ui_btn_round_green", "icon_play", {0, 10}, "Resume"), &popups, &PopupGame::btResume);
    bind(roundButton(pause, "btReplay", "ui_btn_round_yellow", "icon_replay", {150, 10}, "Replay"), &popups, &PopupGame::btAskReplay);

    // Home and Replay ask first, in the same popup.
    Object* leave = menu::add_ui(panel, "leave", {{600, 360}});
    popups.leave_content = leave->handle();
    menu::add_ribbon(leave, "Paused", {{480, 104}, {0, -176}});
    Text* q = menu::add_text(leave, "txt_leave", "Leave the battle?", 36, {{520, 50}, {0, -70}});
    q->color = Color::rgba8(90, 52, 24);
    q->outline_width = 0;
    // Each answer shows what it does: Leave the door out in red, Stay the battle going on in green.
    bind(roundButton(leave, "btLeaveYes", "ui_btn_round_red", "icon_quit", {-100, 30}, "Leave"), &popups, &PopupGame::btLeaveYes);
    bind(roundButton(leave, "btLeaveNo", "ui_btn_round_green", "icon_play", {100, 30}, "Stay"), &popups, &PopupGame::btLeaveNo);
    leave->set_active(false);
}

void buildHelp(Object* canvas, PopupGame& popups) {
    Object* panel = popupPanel(canvas, "popup_help", "ui_panel", {760, 540});
    popups.popup_help = panel->parent()->handle();
    menu::add_ribbon(panel, "How to play", {{520, 110}, {0, -262}});
    Text* t = menu::add_text(panel, "txt_help",
                             "Tap a hero in the bar, then a free cell.\n"
                             "Monsters pay gold when they fall,\n"
                             "and a little more comes in by itself.\n"
                             "The axe takes a hero off for some gold back.\n"
                             "A monster at a fallen wall loses the level.",
                             27, {{680, 300}, {0, -30}});
    t->color = Color::rgba8(70, 40, 20);
    t->outline_width = 0;
    Text* keys = menu::add_text(panel, "txt_keys",
                                "Keys: 1-8 pick a hero, the arrows and Enter a cell, X the axe,\n"
                                "Space pauses, F doubles the speed once it is unlocked.",
                                18, {{640, 50}, {0, 108}});
    keys->color = Color::rgba8(110, 70, 40);
    keys->outline_width = 0;
    // High enough that its caption stays inside the frame.
    bind(roundButton(panel, "hideHelp", "ui_btn_round_green", "icon_check", {0, 158}, "Got it"), &popups, &PopupGame::hideHelp);
}

// The leaving buttons of a finished battle; the shop and the betting game wait only here, so a
// paused battle never carries its stopped time into them.
void leavingButtons(Object* panel, PopupGame& popups, float y, bool with_next) {
    float x = with_next ? -240 : -180;
    auto next_x = [&x] {
        float at = x;
        x += 120;
        return at;
    };
    bind(roundButton(panel, "btMenu", "ui_btn_round_blue", "icon_home", {next_x(), y}, "Home"), &popups, &PopupGame::btMenu);
    bind(roundButton(panel, "btShop", "ui_btn_round_yellow", "icon_shop", {next_x(), y}, "Heroes"), &popups, &PopupGame::btShop);
    bind(roundButton(panel, "btBet", "ui_btn_round_yellow", "icon_bet", {next_x(), y}, "Bet"), &popups, &PopupGame::btBet);
    bind(roundButton(panel, "btReplay", "ui_btn_round_blue", "icon_replay", {next_x(), y}, "Replay"), &popups, &PopupGame::btReplay);
    if (with_next)
        bind(roundButton(panel, "btNext", "ui_btn_round_green", "icon_next", {next_x(), y}, "Next"), &popups, &PopupGame::btNext);
}

Object* revealed(Object* parent, const char* name, const Place& at) {
    Object* o = menu::add_ui(parent, name, at);
    o->set_local_scale({0, 0, 0});
    o->set_active(false);
    return o;
}

// A result popup and the plaque under it end this far above the canvas's centre line, so that a
// banner advert along the bottom edge (50 units) never covers their last line at any shape.
constexpr float kResultBottom = 302;
constexpr float kPlaqueHeight = 112;

// Under a result popup's panel, tucked a little under its lower edge, on a plaque of its own: what
// happened in the battle.
Text* figuresPlaque(Object* popup) {
    Image* plaque = menu::add_image(popup, "figures", "ui_panel_small", {{680, kPlaqueHeight}, {0, kResultBottom - kPlaqueHeight / 2}});
    Text* t = menu::add_text(&plaque->object(), "txt_figures", "", 17, {{630, kPlaqueHeight - 16}, {0, 0}});
    t->color = Color::rgba8(74, 40, 16);
    t->outline_width = 0;
    return t;
}

void buildVictory(Object* canvas, PopupGame& popups) {
    Object* popup = menu::add_popup(canvas, "popup_victory");
    popups.popup_victory = popup->handle();
    // The panel stands high enough for its plaque to clear the banner's strip.
    constexpr float kPanelY = -21;
    Image* glow = menu::add_image(popup, "eff_win", "fx_skill", {{760, 760}, {0, kPanelY - 110}});
    animate(&glow->object(), "victory_glow");
    glow->object().set_active(false);
    popups.eff_win = glow->object().handle();
    Image* face = menu::add_image(popup, "panel", "ui_panel", {{700, 484}, {0, kPanelY}});
    face->raycast_target = true;
    Object* panel = &face->object();
    Text* title = menu::add_ribbon(panel, "Victory", {{520, 110}, {0, -246}});
    title->object().parent()->get<Image>()->sprite = "ui_ribbon_victory";
    levelLine(panel, -170, popups.txt_lv_win);

    // Revealed in this order: the empty stars, the reward, then one gold star per star won.
    constexpr float kStarX[3] = {-120, 0, 120};
    constexpr float kStarY[3] = {-70, -90, -70};
    Object* empty = revealed(panel, "stars_empty", {{360, 120}, {0, -80}});
    for (int i = 0; i < 3; ++i)
        menu::add_image(empty, "empty_" + std::to_string(i), "icon_star_empty", {{100, 100}, {kStarX[i], kStarY[i] + 80}});
    // The reward, and beside it inside the panel the video that adds to it when one is ready.
    Object* reward = revealed(panel, "reward", {{260, 70}, {-100, 26}});
    menu::add_image(reward, "icon_ruby", "icon_ruby", {{60, 60}, {-70, 0}});
    popups.txt_coin_win = menu::add_text(reward, "txt_coin_win", "", 46, {{170, 60}, {40, 0}});
    popups.star = {empty->handle(), reward->handle()};
    for (int i = 0; i < 3; ++i) {
        Object* s = revealed(panel, ("star_" + std::to_string(i)).c_str(), {{100, 100}, {kStarX[i], kStarY[i]}});
        menu::add_image(s, "icon_star", "icon_star", {{100, 100}});
        popups.star.push_back(s->handle());
    }

    leavingButtons(panel, popups, 124, true);
    // Offered once the advertising manager has a video ready; until then it stays hidden.
    Object* video = menu::add_button(panel, "bt_VideAds", "ui_btn_yellow", {{230, 70}, {150, 26}});
    menu::add_image(video, "icon_video", "icon_video", {{50, 50}, {-76, -4}});
    popups.txt_bonus_ruby = menu::add_text(video, "txt_bonus_ruby", "", 34, {{90, 50}, {4, -4}});
    menu::add_image(video, "icon_ruby", "icon_ruby", {{40, 40}, {76, -4}});
    bind(video, &popups, &PopupGame::showvideoAds);
    video->set_active(false);
    popups.bt_VideAds = video->handle();
    popups.txt_figures_win = figuresPlaque(popup);
}

void buildDefeat(Object* canvas, PopupGame& popups) {
    Object* panel = popupPanel(canvas, "popup_defeat", "ui_panel", {700, 460}, -20);  // its plaque clears the banner
    popups.popup_defeat = panel->parent()->handle();
    Text* title = menu::add_ribbon(panel, "Defeat", {{520, 110}, {0, -226}});
    title->object().parent()->get<Image>()->sprite = "ui_ribbon_defeat";
    levelLine(panel, -120, popups.txt_lv_lose);
    Text* t = menu::add_text(panel, "txt_defeat", "The monsters broke through.", 32, {{600, 50}, {0, -40}});
    t->color = Color::rgba8(90, 52, 24);
    t->outline_width = 0;
    leavingButtons(panel, popups, 110, false);
    popups.txt_figures_lose = figuresPlaque(panel->parent());
}

// The keyboard's way through the battle: a cursor over the cells, a frame over the selection's
// focused card.
void buildKeys(const GameSceneRefs& refs, const ChoseHero& chose) {
    auto* keys = Engine::create("BattleKeys")->add<BattleKeys>();
    Object* cursor = Engine::create("key_cursor");
    auto* s = cursor->add<Sprite>();
    s->sprite = "cell_highlight";
    s->size = {0.7f, 0.66f};
    s->pivot = {0.5f, 0.42f};
    s->order = -49;  // on its cell, under whatever stands there
    cursor->set_active(false);
    keys->cursor = cursor->handle();
    if (Object* cards = chose.panel_right_hero.get()) {
        for (Object* card : cards->children())
            if (Object* b = card->child(0)) keys->choices.push_back(b->handle());
        keys->selection = cards->parent() ? cards->parent()->handle() : Handle<Object>();
    }
    if (Button* done = chose.bt_done.get()) keys->choices.push_back(done->object().handle());
    if (refs.canvas) {
        Image* frame = menu::add_image(refs.canvas, "key_focus", "ui_slot_selected", {{10, 10}});
        frame->object().get<UIRect>()->stretch = true;
        frame->raycast_target = false;
        frame->object().set_active(false);
        keys->focus = frame->object().handle();
    }
}

// The control of the canvas that holds o (o itself when it lies on the canvas).
Object* onCanvas(Object* o, const Object* canvas) {
    while (o && o->parent() && o->parent() != canvas) o = o->parent();
    return o;
}

}  // namespace

void build_game_command(GameSceneRefs& refs) {
    const HeroCollection& catalog = Content::heroes();
    // Only a battle opened before the first tick with its heroes preset skips the intro and starts
    // its waves at once; one reached from the menus opens with the intro and the hero selection.
    const bool test_mode = refs.launch && refs.launch->presetHeroes && Time::frame_count() == 0;
    if (refs.map) refs.map->isTest = test_mode;

    auto* coin = Engine::create("GM_Coin")->add<GM_Coin>();
    auto* bar = Engine::create("BuildHero")->add<BuildHero>();
    bar->heroCollection = &catalog;
    if (Object* eff = Content::get_template("eff_build")) bar->effBuild = eff->handle();
    auto* help = Engine::create("HelpController")->add<HelpController>();
    auto* intro = Engine::create("StartGame")->add<StartGame>();
    intro->isTest = test_mode;
    if (refs.camera) intro->camera = refs.camera->handle();

    Object* canvas = refs.canvas;
    if (Object* touch = refs.field_touch) {
        // Under every other control: a touch on the field that no control takes places a hero.
        Object* field = menu::add_ui(touch, "btField", {{0, 0}});
        field->get<UIRect>()->stretch = true;
        field->add<Image>()->color = kClear;
        field->add<Button>();
        bind(field, bar, &BuildHero::buildHero);
    }
    Hud hud;
    buildTopBar(canvas, *coin, hud);
    buildHeroBar(canvas, *bar, hud);
    buildAxe(refs, *bar);
    buildHints(refs, *bar, *help);
    intro->showPanel = {hud.top->handle(), hud.bar->handle()};
    if (refs.map) {
        for (Object* o : {refs.map->txt_wave ? &refs.map->txt_wave->object() : nullptr,
                          refs.map->scroll_bar_enemy ? &refs.map->scroll_bar_enemy->object() : nullptr})
            if (Object* shown = onCanvas(o, canvas)) intro->showPanel.push_back(shown->handle());
    }
    if (!test_mode)
        for (const Handle<Object>& o : intro->showPanel) o->set_active(false);

    Object* dim = menu::add_ui(canvas, "bg_popup", {{0, 0}});
    dim->get<UIRect>()->stretch = true;
    auto* veil = dim->add<Image>();
    veil->sprite = "ui_dim";
    veil->color = kDim;
    dim->set_active(false);

    auto* chose = Engine::create("ChoseHero")->add<ChoseHero>();
    buildSelection(refs, *chose, dim, catalog);
    intro->panel_chose_hero = chose->panel_right_hero->parent();
    buildAlmanacPopup(canvas, chose->panel_right_hero->parent());
    buildFirstSight(canvas);

    auto* popups = Engine::create("PopupGame")->add<PopupGame>();
    popups->bg_popup = dim->handle();
    popups->bt_speed = hud.speed->get<Button>();
    popups->img_speed = hud.speed->child(1)->get<Image>();
    popups->sp_speed = {"icon_speed1", "icon_speed2"};
    popups->battleControls = {hud.speed->handle(), hud.pause->handle(), hud.help->handle()};
    bind(hud.pause, popups, &PopupGame::Pause);
    bind(hud.help, popups, &PopupGame::showHelp);
    buildPause(canvas, *popups);
    buildHelp(canvas, *popups);
    buildVictory(canvas, *popups);
    buildDefeat(canvas, *popups);
    buildKeys(refs, *chose);

    FloatingTextController* texts = FloatingTextController::create_in_scene(*canvas, {0, -120});
    if (refs.field_texts) texts->fieldTexts = refs.field_texts->handle();
    GM_Sound::create_in_scene();
    menu::add_touch_effect();
    if (refs.launch && refs.launch->addPlayer) refs.launch->addPlayer();
}

}  // namespace lw
