#include "scenes/GameScene.h"

#include <algorithm>
#include <array>
#include <string>

#include "audio/EffectButton.h"
#include "battle/Field.h"
#include "battle/GM_Map.h"
#include "content/Content.h"
#include "foundation/Data.h"
#include "foundation/SceneNames.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui.h"
#include "scenes/EconomyWidgets.h"
#include "scenes/GameSceneRefs.h"

namespace lw {

namespace {

// Behind the walls, at the left edge of the painting.
constexpr float kTowerX = -3.6f;
constexpr Vec3 kCameraAt{0, -0.45f, 0};
constexpr float kOrthoSize = 3.45f;
constexpr float kMinHalfWidth = 4.6f;

// The backdrops are 1600 x 900 with six lane stripes of 122 from y = 168. A stripe's middle lies
// a little above where the lane's combatants stand, so their feet are on the stripe's lower half.
constexpr float kBackdropUnit = 0.67f / 122.f;
constexpr float kStripeAboveLane = 0.1f;
constexpr float kBackdropTop = Field::kLaneY[0] + kStripeAboveLane + (168.f + 61.f) * kBackdropUnit;
constexpr float kBackdropHeight = 900.f * kBackdropUnit;
// The painted backdrop runs from behind the castle to just past where the monsters enter;
// mirrored copies carry its plain edges on to either side for wide screens and the intro's pan.
constexpr float kBackdropLeft = -4.2f;
constexpr float kBackdropWidth = 11.2f;
// The mirrored copies reach this far under the painting's edges: two sprites that only touch
// leave their rounded, half-covered edge pixels side by side, a dark line down the field at some
// window widths. A mirror's edge is the painting's own edge, so the overlap does not show.
constexpr float kMirrorOverlap = 0.03f;

struct WorldLook {
    Color sky;     // above the painted backdrop
    Color ground;  // below it, behind the hero bar
};
constexpr std::array<WorldLook, 5> kLooks{{
    {Color::rgba8(110, 195, 242), Color::rgba8(78, 128, 46)},
    {Color::rgba8(191, 227, 194), Color::rgba8(98, 122, 58)},
    {Color::rgba8(62, 26, 42), Color::rgba8(58, 42, 40)},
    {Color::rgba8(18, 24, 56), Color::rgba8(42, 50, 86)},
    {Color::rgba8(106, 74, 168), Color::rgba8(130, 100, 54)},
}};

Object* add_sprite(const std::string& name, Object* parent, Vec3 at, const std::string& sprite, Vec2 size, Vec2 pivot,
                   int order) {
    Object* o = Engine::create(name, parent);
    o->set_local_position(at);
    auto* s = o->add<Sprite>();
    s->sprite = sprite;
    s->size = size;
    s->pivot = pivot;
    s->order = order;
    return o;
}

void add_backdrop(int world) {
    Object* root = Engine::create("Backdrop");
    const std::string bg = "bg_world" + std::to_string(world);
    const float top = kBackdropTop;
    add_sprite("backdrop", root, {kBackdropLeft, top, 0}, bg, {kBackdropWidth, kBackdropHeight}, {0, 1}, -100);
    // A flipped sprite mirrors its pivot too: these copies end (left) and begin (right) at the
    // painting's edges.
    add_sprite("backdrop_left", root, {kBackdropLeft + kMirrorOverlap, top, 0}, bg, {kBackdropWidth, kBackdropHeight}, {0, 1}, -100)
        ->get<Sprite>()
        ->flip_x = true;
    add_sprite("backdrop_right", root, {kBackdropLeft + kBackdropWidth - kMirrorOverlap, top, 0}, bg, {kBackdropWidth, kBackdropHeight},
               {1, 1}, -100)
        ->get<Sprite>()
        ->flip_x = true;
    // The sky goes on above the painting, up past the top of the tallest view.
    Object* sky = Engine::create("sky", root);
    auto* line = sky->add<LineRenderer>();
    line->points[0] = {kBackdropLeft - 2 * kBackdropWidth, top + 1.0f};
    line->points[1] = {kBackdropLeft + 3 * kBackdropWidth, top + 1.0f};
    line->width = 2.0f;
    line->color = kLooks[static_cast<size_t>(world)].sky;
    line->order = -101;
    add_sprite("castle_tower", root, {kTowerX, Field::kLaneY[5] - 0.25f, 0}, "castle_tower", {1.0f, 4.0f}, {0.5f, 0}, -60);
}

void add_cells(Object* field, GameSceneRefs& refs) {
    Object* cells = Engine::create("Cells", field);
    refs.cells_root = cells;
    for (size_t lane = 0; lane < Field::kLaneY.size(); ++lane)
        for (size_t col = 0; col < Field::kCellX.size(); ++col) {
            Object* c = add_sprite("cell_" + std::to_string(lane) + "_" + std::to_string(col), cells,
                                   {Field::kCellX[col], Field::kLaneY[lane], 0}, "cell", {0.66f, 0.62f}, {0.5f, 0.42f}, -50);
            auto* box = c->add<Collider>();
            box->set_layer("box");
            box->size = {0.68f, 0.64f};
            box->offset = {0, 0.1f};
        }
}

void add_walls(Object* field, GameSceneRefs& refs, GM_Map& map) {
    Object* walls = Engine::create("Walls", field);
    Object* sensors = Engine::create("Sensors", field);
    refs.walls_root = walls;
    // Child 0 is where the heap of a fallen wall lands; the others where its stones come down.
    constexpr std::array<Vec2, 4> kMarks{{{0, 0}, {-0.22f, 0.18f}, {0.08f, 0.3f}, {0.28f, 0.12f}}};
    for (size_t lane = 0; lane < Field::kLaneY.size(); ++lane) {
        const std::string n = std::to_string(lane);
        Object* wall = add_sprite("wall_" + n, walls, {Field::kWallX, Field::kLaneY[lane], 0}, "wall_intact", {0.9f, 0.75f},
                                  {0.5f, 0.1f}, Field::eff_thanhsap_order[lane] - 11);
        for (size_t i = 0; i < kMarks.size(); ++i) {
            Object* mark = Engine::create(i == 0 ? "collapse" : "stone_" + std::to_string(i), wall);
            mark->set_local_position({kMarks[i], 0});
        }
        map.thanh_sap.push_back(wall->handle());

        Object* sensor = Engine::create("sensor_" + n, sensors);
        sensor->set_local_position({Field::kSensorX, Field::kLaneY[lane] + Field::kSensorRise, 0});
        auto* box = sensor->add<Collider>();
        box->set_layer("defeat");
        box->size = {0.3f, 0.6f};
        map.sensors.push_back(sensor->handle());
    }
}

void add_markers(Object* field, GameSceneRefs& refs, GM_Map& map) {
    Object* spawns = Engine::create("SpawnPoints", field);
    for (size_t lane = 0; lane < Field::kLaneY.size(); ++lane) {
        Object* p = Engine::create("spawn_" + std::to_string(lane), spawns);
        p->set_local_position({Field::kSpawnX, Field::kLaneY[lane], 0});
        map.trans_enemy.push_back(p->handle());
    }
    Object* drops = Engine::create("DropColumns", field);
    for (size_t i = 0; i < static_cast<size_t>(Field::kDropColumns); ++i)
        Engine::create("drop_" + std::to_string(i), drops)
            ->set_local_position({Field::kCellX[Field::kColumns - Field::kDropColumns + i], 0, 0});
    map.trans_drop_to = drops->handle();
    Object* preview = Engine::create("EnemyPreview", field);
    for (size_t i = 0; i < Field::kPreview.size(); ++i)
        Engine::create("preview_" + std::to_string(i), preview)->set_local_position({Field::kPreview[i], 0});
    refs.enemy_preview = preview;
}

Object* ui(const std::string& name, Object* parent, Vec2 size, Vec2 anchor, Vec2 pivot, Vec2 at) {
    Object* o = Engine::create(name, parent);
    o->add<UIRect>(size, anchor, pivot);
    o->set_local_position({at, 0});
    return o;
}

Text* add_text(Object* o, const std::string& text, float size, TextAlign align = TextAlign::Centre) {
    auto* t = o->add<Text>();
    t->text = text;
    t->font_size = size;
    t->align = align;
    return t;
}

Image* add_image(Object* o, const std::string& sprite, bool takes_pointer) {
    auto* img = o->add<Image>();
    img->sprite = sprite;
    img->raycast_target = takes_pointer;
    return img;
}

void add_map_hud(Object* canvas, GM_Map& map) {
    Object* wave_box = ui("WaveBox", canvas, {300, 60}, {0, 0}, {0, 0}, {18, 14});
    add_image(wave_box, "ui_wave_box", false);
    Object* wave = ui("txt_wave", wave_box, {300, 60}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    map.txt_wave = add_text(wave, "Wave 1/1", 32);

    Object* bar = ui("scroll_bar_enemy", canvas, {300, 26}, {0, 0}, {0, 0}, {18, 80});
    add_image(bar, "ui_bar_frame", false);
    Object* fill = ui("fill", bar, {300, 26}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    Image* fill_image = add_image(fill, "ui_bar_fill", false);
    fill_image->fill_method = FillMethod::Horizontal;
    fill_image->fill_amount = 0;
    map.scroll_bar_enemy = fill_image;

    Object* left = ui("txt_monster_left", canvas, {150, 34}, {0, 0}, {0, 0}, {326, 76});
    map.txt_monster_left = add_text(left, "", 26, TextAlign::Left);

    // In the top bar between the gold and the help button, where it covers no cell and no hero.
    Object* time = ui("txt_time", canvas, {290, 60}, {0.5f, 0}, {0.5f, 0}, {138, 16});
    map.txt_time = add_text(time, "Start - 0", 44);
    time->set_active(false);

    // Over the castle at the left: no cell the player may want to touch during the countdown lies
    // under it, nor any button of the hero bar, at every window shape from 4:3 to 21:9.
    Object* start = ui("btStartGame", canvas, {200, 84}, {0, 0.5f}, {0, 0.5f}, {24, -20});
    add_image(start, "ui_btn_green", true);
    map.btStartGame = start->add<Button>();
    EffectButton::add_to(*start);
    add_text(ui("label", start, {240, 84}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -4}), "Start", 40);
    start->set_active(false);

    Object* banner = ui("img_final_wave", canvas, {600, 120}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60});
    add_image(banner, "final_banner", false);
    add_text(ui("label", banner, {600, 90}, {0.5f, 0}, {0.5f, 0}, {0, 4}), "Final Wave", 52);
    banner->set_active(false);
    map.img_final_wave = banner->handle();

    Object* fallen = ui("img_wall_fallen", canvas, {760, 100}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -170});
    add_image(fallen, "wall_banner", false);
    map.txt_wall_fallen = add_text(ui("label", fallen, {700, 70}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -2}), "", 38);
    fallen->set_active(false);
    map.img_wall_fallen = fallen->handle();
}

// A red glow over each lane's first cells, by the wall: lit when that lane's wall falls.
void add_lane_flashes(Object* field, GM_Map& map) {
    Object* flashes = Engine::create("LaneFlashes", field);
    for (size_t lane = 0; lane < Field::kLaneY.size(); ++lane) {
        Object* f = add_sprite("flash_" + std::to_string(lane), flashes, {Field::kWallX - 0.2f, Field::kLaneY[lane], 0}, "lane_flash",
                               {2.2f, 0.66f}, {0, 0.42f}, Field::eff_thanhsap_order[lane] + 5);
        f->set_active(false);
        map.lane_flash.push_back(f->handle());
    }
}

void build_game(const LaunchOptions& launch) {
    if (launch.battleBegins) launch.battleBegins();
    economy::add_ads_manager(launch);
    GameSceneRefs refs;
    refs.launch = &launch;
    const int worlds = std::max(1, Content::world_count());
    refs.world = std::clamp(Data::getMap(), 0, worlds - 1);
    const int levels = std::max(1, static_cast<int>(Content::world(refs.world).level.size()));
    refs.level = std::clamp(Data::getCurLevel(), 0, levels - 1);
    const WorldLook& look = kLooks[static_cast<size_t>(std::min(refs.world, static_cast<int>(kLooks.size()) - 1))];

    Object* cam = Engine::create("Main Camera");
    cam->set_local_position(kCameraAt);
    auto* camera = cam->add<Camera>();
    camera->ortho_size = kOrthoSize;
    camera->min_half_width = kMinHalfWidth;
    camera->background = look.ground;
    refs.camera = cam;

    add_backdrop(std::min(refs.world, static_cast<int>(kLooks.size()) - 1));

    Object* field = Engine::create("Field");
    Object* gm = Engine::create("GM_Map");
    auto* map = gm->add<GM_Map>();
    map->map_data = &Content::worlds();
    map->isTest = launch.presetHeroes;
    map->super_bullet = Content::get_template("wall_shot");
    map->eff_thanh_sap = Content::get_template("eff_wall_collapse");
    map->eff_da_roi = Content::get_template("eff_wall_stone");
    refs.map = map;
    add_cells(field, refs);
    add_walls(field, refs, *map);
    add_markers(field, refs, *map);
    add_lane_flashes(field, *map);

    Object* canvas = Engine::create("Canvas");
    canvas->add<Canvas>();
    refs.canvas = canvas;
    refs.field_touch = Engine::create("FieldTouch", canvas);
    refs.field_touch->add<UIRect>()->stretch = true;
    refs.field_texts = Engine::create("FieldTexts", canvas);
    refs.field_texts->add<UIRect>()->stretch = true;
    add_map_hud(canvas, *map);

    build_game_command(refs);
}

}  // namespace

void register_game_scene(const LaunchOptions& launch) {
    Engine::register_scene(scene_names::kGame, [launch] { build_game(launch); });
}

}  // namespace lw
