// The almanac's page, built once for the "Almanac" scene (from the home menu) and once as a popup
// over the hero selection of "Game": the tabs, a card per unit, and the page of the chosen one.
#include "scenes/AlmanacScene.h"

#include <string>

#include "audio/GM_Sound.h"
#include "audio/Sounds.h"
#include "content/Content.h"
#include "foundation/SceneNames.h"
#include "platform/core/engine.h"
#include "scenes/MenuWidgets.h"

namespace lw {

namespace {

using menu::Place;

constexpr Color kInk = Color::rgba8(74, 40, 16);
constexpr float kCard = 112;
constexpr float kCardPitch = 126;
constexpr int kColumns = 4;

Text* ink(Object* parent, const char* name, float size, const Place& at, TextAlign align = TextAlign::Centre) {
    Text* t = menu::add_text(parent, name, "", size, at);
    t->color = kInk;
    t->outline_width = 0;
    t->align = align;
    return t;
}

// Lays card k out row by row, four to a row, with the columns centred on the grid and the second
// row on its middle. Card 0 lands at (-189, -126) and card 5, in column 1 of row 1, at (-63, 0).
// Three rows fit the 460 high panel: a fourth would be centred at y 252, past the edge at 230.
Object* card(Object* grid, const std::string& name, int k, const std::string& picture, Almanac& almanac) {
    const float x = (static_cast<float>(k % kColumns) - (kColumns - 1) / 2.f) * kCardPitch;
    const float y = (static_cast<float>(k / kColumns) - 1) * kCardPitch;
    Object* b = menu::add_button(grid, name, "ui_card", {{kCard, kCard}, {x, y}});
    menu::add_image(b, "picture", picture, {{kCard - 24, kCard - 24}, {0, -4}})->raycast_target = false;
    // The listener holds a handle rather than the reference, so a tap after the almanac is gone
    // does nothing instead of reaching a dead object.
    Handle<Almanac> a(&almanac);
    b->get<Button>()->add_listener([a, k] {
        if (Almanac* al = a.get()) {
            play_sound(sounds::kClick);
            al->showUnit(k);
        }
    });
    return b;
}

// Each call appends one mark to tabMarks, so the order of the calls in build_almanac decides which
// index belongs to which tab.
Object* tabButton(Object* parent, const char* name, const char* word, Vec2 pos, int tab, Almanac& almanac) {
    Object* b = menu::add_button(parent, name, "ui_btn_blue", {{200, 66}, pos});
    Image* mark = menu::add_image(b, "chosen", "ui_slot_selected", {{214, 80}});
    mark->raycast_target = false;
    almanac.tabMarks.push_back(mark->object().handle());
    menu::add_text(b, "label", word, 30, {{190, 50}, {0, -4}});
    Handle<Almanac> a(&almanac);
    b->get<Button>()->add_listener([a, tab] {
        if (Almanac* al = a.get()) {
            play_sound(sounds::kClick);
            al->showTab(tab);
        }
    });
    return b;
}

// The picture of a monster's card: its template's own sprite.
std::string monsterPicture(const MonsterCollection::Kind& k) {
    // Looks for the sprite on the template's first child only; a missing template, child or Sprite
    // gives an empty name.
    const Object* t = k.monster.get();
    const Object* body = t ? t->child(0) : nullptr;
    const Sprite* s = body ? body->get<Sprite>() : nullptr;
    return s ? s->sprite : std::string();
}

}  // namespace

// Puts the Almanac on an object of its own, outside parent, and fills its fields as the widgets
// are made. The two catalogs are set first because the card loops below read them back through it.
Almanac* build_almanac(Object* parent) {
    auto* almanac = Engine::create("Almanac")->add<Almanac>();
    almanac->heroes = &Content::heroes();
    almanac->monsters = &Content::monsters();

    Object* page_root = menu::add_ui(parent, "almanac", {{1280, 720}});
    menu::add_ribbon(page_root, "Almanac", {{440, 100}, {0, -300}});
    // Hung on parent rather than on the page, so it keeps to parent's top left corner while the
    // page stays centred.
    Object* back = menu::add_icon_button(parent, "btBack", "ui_btn_round_red", "icon_back", {{100, 100}, {76, 72}, {0, 0}});
    menu::on_click(back, almanac, &Almanac::close);

    // The page: the portrait on the left, the name and the role beside it, the figures under them.
    Image* page = menu::add_image(page_root, "page", "ui_panel", {{600, 560}, {-300, 50}});
    // The panel takes the pointer itself, so a tap on its empty parts does not fall through to
    // what lies under the popup.
    page->raycast_target = true;
    Object* p = &page->object();
    almanac->txt_name = ink(p, "txt_name", 40, {{540, 56}, {0, -205}});
    almanac->txt_role = ink(p, "txt_role", 22, {{540, 36}, {0, -155}});
    almanac->portraitAt = menu::add_ui(p, "portrait_at", {{220, 180}, {0, -40}})->handle();
    almanac->txt_figures = ink(p, "txt_figures", 22, {{520, 140}, {0, 110}}, TextAlign::Left);
    almanac->txt_specials = ink(p, "txt_specials", 18, {{520, 60}, {0, 218}}, TextAlign::Left);
    almanac->txt_specials->color = Color::rgba8(150, 40, 30);

    // The cards, under their two tabs.
    Image* grid_face = menu::add_image(page_root, "cards", "ui_panel", {{560, 460}, {320, 100}});
    grid_face->raycast_target = true;
    Object* grid = &grid_face->object();
    tabButton(page_root, "tab_heroes", "Heroes", {220, -210}, Almanac::kHeroes, *almanac);
    tabButton(page_root, "tab_monsters", "Monsters", {430, -210}, Almanac::kMonsters, *almanac);
    const HeroCollection& heroes = *almanac->heroes;
    // Heroes and monsters are each numbered from 0 and share the same places: hero_2 and monster_2
    // sit on one spot and both call showUnit(2). So only one set can be shown at a time, and the
    // open tab has to tell which unit the number means.
    for (size_t i = 0; i < heroes.hero.size(); ++i)
        almanac->heroCards.push_back(card(grid, "hero_" + std::to_string(i), static_cast<int>(i), heroes.hero[i].icon, *almanac)->handle());
    const MonsterCollection& monsters = *almanac->monsters;
    for (size_t i = 0; i < monsters.kinds.size(); ++i)
        almanac->monsterCards.push_back(
            card(grid, "monster_" + std::to_string(i), static_cast<int>(i), monsterPicture(monsters.kinds[i]), *almanac)->handle());
    Image* mark = menu::add_image(grid, "card_chosen", "ui_slot_selected", {{kCard + 16, kCard + 16}});
    mark->raycast_target = false;
    almanac->cardMark = mark->object().handle();
    return almanac;
}

void register_almanac_scene(const LaunchOptions&) {
    Engine::register_scene(scene_names::kAlmanac, [] {
        GM_Sound::create_in_scene();
        menu::add_backdrop("menu_bg", Color::rgba8(40, 30, 60));
        Object* canvas = menu::add_canvas();
        Almanac* almanac = build_almanac(canvas);
        // Set before open, so that closing has somewhere to lead as soon as the page shows.
        almanac->onClose = [] { Engine::load_scene(scene_names::kHome); };
        almanac->open();
        menu::add_touch_effect();
    });
}

}  // namespace lw
