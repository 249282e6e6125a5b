/*
 * Builds the menu scenes' shared widgets as engine objects with components attached. Every canvas
 * widget except the popup root goes through add_ui, which sets its rectangle and position; images,
 * texts and buttons add their components to that object, and icon buttons and ribbons combine
 * those in turn.
 */
#include "scenes/MenuWidgets.h"

#include "audio/EffectButton.h"
#include "audio/EffectTemplates.h"
#include "audio/EffectTouch.h"
#include "platform/core/engine.h"
#include "screens/FitBackdrop.h"

namespace lw::menu {

namespace {
// The backdrops are painted for the 1280x720 canvas: 100 canvas units to the world unit.
constexpr float kBackdropWidth = 12.8f, kBackdropHeight = 7.2f;
constexpr int kBackdropOrder = -100;
// The ribbon art leaves its band about 60 units tall, a little above the middle.
constexpr float kRibbonBandShift = -6;
}  // namespace

Sprite* add_backdrop(std::string sprite, Color background) {
    auto* camera = Engine::create("Main Camera")->add<Camera>();
    // Half extents of the painted area: 7.2 / 2 = 3.6 high and 12.8 / 2 = 6.4 wide, in world
    // units.
    camera->ortho_size = kBackdropHeight / 2;
    camera->min_half_width = kBackdropWidth / 2;
    camera->background = background;
    Object* backdrop = Engine::create("Backdrop");
    auto* s = backdrop->add<Sprite>();
    s->sprite = std::move(sprite);
    s->size = {kBackdropWidth, kBackdropHeight};
    s->order = kBackdropOrder;
    backdrop->add<FitBackdrop>()->painted_size = s->size;
    return s;
}

Object* add_canvas() {
    Object* canvas = Engine::create("Canvas");
    canvas->add<Canvas>();
    return canvas;
}

Object* add_ui(Object* parent, std::string name, const Place& at) {
    Object* o = Engine::create(std::move(name), parent);
    // The pivot is fixed at the middle, so pos places the centre: a 110-unit button at {84, 84}
    // from the top-left corner starts 84 - 55 = 29 units in.
    o->add<UIRect>(at.size, at.anchor, Vec2{0.5f, 0.5f});
    o->set_local_position({at.pos.x, at.pos.y, 0});
    return o;
}

Image* add_image(Object* parent, std::string name, std::string sprite, const Place& at) {
    auto* img = add_ui(parent, std::move(name), at)->add<Image>();
    img->sprite = std::move(sprite);
    img->raycast_target = false;
    return img;
}

Text* add_text(Object* parent, std::string name, std::string text, float font_size, const Place& at) {
    auto* t = add_ui(parent, std::move(name), at)->add<Text>();
    t->text = std::move(text);
    t->font_size = font_size;
    t->outline_width = font_size >= 48 ? 4 : 3;
    return t;
}

Object* add_button(Object* parent, std::string name, std::string sprite, const Place& at) {
    Object* b = add_ui(parent, std::move(name), at);
    // The face is added directly because add_image would turn its raycast_target off, and the
    // button needs to receive the press.
    b->add<Image>()->sprite = std::move(sprite);
    b->add<Button>();
    EffectButton::add_to(*b);
    return b;
}

Object* add_icon_button(Object* parent, std::string name, std::string face, std::string icon, const Place& at) {
    // The icon is 62% of the face and, with y running down, raised by 3% of its height: 68.2 and
    // 3.3 units for a 110-unit button.
    Object* b = add_button(parent, std::move(name), std::move(face), at);
    // The face's glossy top sits a little above its middle, and so does the icon.
    add_image(b, "icon", std::move(icon), {at.size * 0.62f, {0, -at.size.y * 0.03f}});
    return b;
}

Object* add_popup(Object* canvas, std::string name) {
    Object* p = Engine::create(std::move(name), canvas);
    p->add<UIRect>()->stretch = true;
    // Hidden twice over: whoever shows the popup must both activate it and bring its scale up from
    // 0.
    p->set_local_scale({0, 0, 0});
    p->set_active(false);
    return p;
}

Text* add_ribbon(Object* parent, std::string text, const Place& at) {
    Image* ribbon = add_image(parent, "ribbon", "ui_ribbon", at);
    // Returns the text, not the ribbon, so a caller can keep it and change the title later.
    return add_text(&ribbon->object(), "title", std::move(text), 44, {{400, 64}, {0, kRibbonBandShift}});
}

void add_touch_effect() { Engine::create("EffectTouch")->add<EffectTouch>()->eff_touch = make_touch_effect_template(); }

}  // namespace lw::menu
