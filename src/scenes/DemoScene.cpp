/*
 * Builds a small scene in which sprites walk along six lanes and a button pops a floating text.
 * The builder leaves out walkers whose art is absent, draws plain shapes for a missing backdrop or
 * button, and hands the director handles to what it must move or find later. From then on start
 * sets the walkers' clips going, update moves and wraps them, and each tap starts its own
 * coroutine on a pooled text. Handles are checked before use, since an object may be gone by then.
 */
#include "scenes/DemoScene.h"

#include <array>

#include "audio/EffectButton.h"
#include "audio/EffectTemplates.h"
#include "audio/EffectTouch.h"
#include "audio/GM_Sound.h"
#include "audio/Sounds.h"
#include "battle/Field.h"
#include "foundation/SmartPool.h"
#include "platform/anim/animation.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui.h"

namespace lw {

namespace {

// One name drives three lookups: "runner" gives the sprite monster_runner, its second frame
// monster_runner_b and the clip walk_runner, so all have to be spelled alike.
struct WalkerKind {
    const char* name;
    float speed;
};
// One per lane, top to bottom.
constexpr std::array<WalkerKind, 6> kWalkers{{
    {"grunt", 0.8f}, {"runner", 1.4f}, {"brute", 0.5f}, {"blob", 0.6f}, {"shaman", 0.7f}, {"charger", 1.6f},
}};

// The backdrop is 12.8 x 7.2 world units; its six lane stripes lie below the sky band.
constexpr float kViewHalfWidth = 6.4f;
// The middle of the top stripe. Lane 5 is at 1.77 - 5 * 0.976 = -3.11, and half a stripe lower is
// -3.598, just about the backdrop's bottom edge at -3.6.
constexpr float kFirstLaneY = 1.77f;
constexpr float kLaneStep = 0.976f;
constexpr float kWalkerSize = 0.9f;

bool has_sprite(const std::filesystem::path& assets, const std::string& name) {
    const auto dir = assets / "sprites";
    return std::filesystem::exists(dir / (name + ".svg")) || std::filesystem::exists(dir / (name + ".png"));
}

void add_backdrop(const std::filesystem::path& assets) {
    Object* bg = Engine::create("Backdrop");
    if (has_sprite(assets, "bg_world0")) {
        auto* s = bg->add<Sprite>();
        s->sprite = "bg_world0";
        s->size = {2 * kViewHalfWidth, 7.2f};
        s->order = -100;
        return;
    }
    // Without the painted backdrop, plain stripes still show the lanes.
    for (int lane = 0; lane < 6; ++lane) {
        Object* stripe = Engine::create("Lane" + std::to_string(lane), bg);
        auto* line = stripe->add<LineRenderer>();
        const float y = kFirstLaneY - lane * kLaneStep;
        line->points[0] = {-kViewHalfWidth, y};
        line->points[1] = {kViewHalfWidth, y};
        line->width = kLaneStep;
        line->color = lane % 2 ? Color::rgba8(96, 150, 72) : Color::rgba8(118, 172, 86);
        line->order = -100;
    }
}

// Lanes without art are skipped, so walkers can be shorter than kWalkers and its index is not a
// lane number.
void add_walkers(const std::filesystem::path& assets, DemoScene& demo) {
    auto clips = Animations::get("demo_walker");
    for (size_t lane = 0; lane < kWalkers.size(); ++lane) {
        const WalkerKind& kind = kWalkers[lane];
        const std::string sprite = std::string("monster_") + kind.name;
        if (!has_sprite(assets, sprite)) continue;
        // Feet a little below the stripe's middle, so the figure stands inside its lane.
        const float y = kFirstLaneY - static_cast<float>(lane) * kLaneStep - 0.35f;
        // Scatters the start places so the figures do not march in a column: (lane * 5) % 6 runs
        // 0, 5, 4, 3, 2, 1, which gives x -4.5, 5.0, 3.1, 1.2, -0.7 and -2.6.
        const float x = -4.5f + static_cast<float>((lane * 5) % 6) * 1.9f;
        Object* w = Engine::create(sprite);
        w->set_local_position({x, y, 0});
        auto* s = w->add<Sprite>();
        s->sprite = sprite;
        s->size = {kWalkerSize, kWalkerSize};
        s->pivot = {0.5f, 0.05f};
        s->order = Field::MonsterOrder(y);
        w->add<Animator>()->controller = clips;
        // A monster drawn with one frame only bobs instead of swapping feet.
        std::string state = has_sprite(assets, sprite + "_b") ? std::string("walk_") + kind.name : "bob";
        demo.walkers.push_back({w->handle(), kind.speed, std::move(state)});
    }
}

Object* plus_one_template() {
    // A later build of the scene that finds the template already made takes it again instead of
    // creating another under the same name.
    if (Object* t = Engine::find_template("txt_plus_one")) return t;
    Object* t = Engine::create_template("txt_plus_one");
    t->add<UIRect>(Vec2{200, 90});
    auto* text = t->add<Text>();
    text->text = "+1";
    text->font_size = 64;
    text->color = Color::rgba8(255, 214, 64);
    return t;
}

Object* add_canvas(const std::filesystem::path& assets) {
    Object* canvas = Engine::create("Canvas");
    canvas->add<Canvas>();

    Object* title = Engine::create("Title", canvas);
    title->add<UIRect>(Vec2{900, 110}, Vec2{0.5f, 0}, Vec2{0.5f, 0});
    title->set_local_position({0, 24, 0});
    auto* text = title->add<Text>();
    text->text = "Last Wall";
    text->font_size = 84;
    text->outline_width = 5;

    Object* button = Engine::create("TapButton", canvas);
    button->add<UIRect>(Vec2{280, 110}, Vec2{0.5f, 1}, Vec2{0.5f, 1});
    button->set_local_position({0, -36, 0});
    auto* img = button->add<Image>();
    if (has_sprite(assets, "ui_btn_green")) {
        img->sprite = "ui_btn_green";
    } else {
        img->color = Color::rgba8(76, 175, 80);
        img->corner_radius = 24;
    }
    button->add<Button>();
    EffectButton::add_to(*button);

    Object* label = Engine::create("Label", button);
    label->add<UIRect>()->stretch = true;
    auto* lt = label->add<Text>();
    lt->text = "Tap me";
    lt->font_size = 44;
    return canvas;
}

void build_demo(const std::filesystem::path& assets) {
    // First, so every later object finds the manager published when it wakes.
    GM_Sound::create_in_scene();

    Object* cam = Engine::create("Main Camera");
    auto* camera = cam->add<Camera>();
    camera->min_half_width = kViewHalfWidth;

    add_backdrop(assets);

    Object* director = Engine::create("Demo");
    auto* demo = director->add<DemoScene>();
    add_walkers(assets, *demo);

    Object* canvas = add_canvas(assets);
    demo->canvas = canvas->handle();
    demo->button = canvas->find("TapButton")->handle();
    demo->plus_one = plus_one_template();
    Handle<DemoScene> tap_target(demo);
    canvas->find("TapButton")->get<Button>()->add_listener([tap_target] {
        if (DemoScene* d = tap_target.get()) d->OnTap();
    });

    Engine::create("EffectTouch")->add<EffectTouch>()->eff_touch = make_touch_effect_template();
}

}  // namespace

void register_demo_scene(std::filesystem::path assets) {
    Engine::register_scene("Demo", [assets = std::move(assets)] { build_demo(assets); });
}

void DemoScene::start() {
    play_music(sounds::kMusicMenu);
    for (auto& w : walkers)
        if (Object* o = w.object.get())
            if (auto* a = o->get<Animator>()) a->play(w.state);
}

// Steps scale with the frame time, so a walker's speed does not depend on the frame rate. The
// edges at 7.5 put a 0.9 wide walker fully outside a view of half width 6.4 when it jumps across.
void DemoScene::update() {
    const float dt = Time::delta_time();
    for (auto& w : walkers) {
        Object* o = w.object.get();
        if (!o) continue;
        Vec3 p = o->local_position();
        p.x -= w.speed * dt;
        if (p.x < left_edge) p.x = right_edge;
        o->set_local_position(p);
    }
}

// In a clone the handles still name the original's objects until m swaps them for the copies, so a
// new Handle field needs a line here. plus_one is left as it is, since the template is shared.
void DemoScene::remap(const CloneMap& m) {
    Behaviour::remap(m);
    for (auto& w : walkers) m(w.object);
    m(canvas);
    m(button);
}

void DemoScene::OnTap() {
    play_sound(sounds::kClick);
    start_routine(_floatPlusOne());
}

// Floats one text up from the button: 50 steps of 0.02 s raise it by 50 * 2.4 = 120 in about a
// second, then it goes back to the pool. Several can run at once, one per tap.
Routine DemoScene::_floatPlusOne() {
    Object* text = SmartPool::Spawn(plus_one, {0, 0, 0});
    Object* ui = canvas.get();
    Object* btn = button.get();
    if (!text || !ui || !btn) co_return;
    // Pooled objects are born under their pool's container; a UI text must live on the canvas.
    // A reused one is already there.
    if (text->parent() != ui) text->set_parent(ui, false);
    // canvas_rect counts from the canvas's top left corner, the text's position from its centre,
    // so half the canvas is taken off. On a 1280 x 720 canvas the button's top is at 720 - 36 -
    // 110 = 574, which puts the text at (0, 174), 40 above it.
    Rect r = btn->get<UIRect>()->canvas_rect();
    const Vec2 canvas_size = Canvas::size(Canvas::screen());
    Vec3 at{r.centre().x - canvas_size.x / 2, r.y - 40 - canvas_size.y / 2, 0};
    text->set_local_position(at);
    // A reused text still has the scale its last tween left, so it is shrunk again before growing.
    text->set_local_scale({0.2f, 0.2f, 1});
    Tween::scale(text, {1, 1, 1}, 0.35f, Ease::OutBounce);

    // The same text may be handed to another tap meanwhile; follow only this use of it.
    Handle<Object> h = text->handle();
    const uint64_t use = text->use_count();
    for (int step = 0; step < 50; ++step) {
        co_await wait(0.02f);
        Object* t = h.get();
        if (!t || t->use_count() != use) co_return;
        at.y -= 2.4f;
        t->set_local_position(at);
    }
    if (Object* t = h.get(); t && t->use_count() == use) SmartPool::Despawn(t);
}

}  // namespace lw
