#include "command/FloatingTextController.h"

#include "audio/Sounds.h"
#include "command/FloatingText.h"
#include "foundation/SmartPool.h"
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui.h"

namespace lw {

void FloatingTextController::start() {
    ins = this;
    BattleLink<BattleTexts>::announce<FloatingTextController>();
}

void FloatingTextController::update() {
    if (Input::key_down("B")) CreateFloatingText("coming soon");
}

void FloatingTextController::remap(const CloneMap& m) {
    Behaviour::remap(m);
    m(canvas);
    m(trans_txt);
    m(fieldTexts);
}

void FloatingTextController::CreateFloatingText(std::string_view text) {
    play_sound(sounds::kNope);
    Object* at = trans_txt.get();
    Object* ui = canvas.get();
    if (!popupText || !at || !ui) return;
    Object* message = SmartPool::Spawn(popupText, at->position(), 0);
    if (!message) return;
    // Born under its pool's container, a reused one already on the canvas: either way its local
    // placement is the spawn point's, since the spawn point sits directly on the canvas.
    if (message->parent() != ui) message->set_parent(ui, false);
    if (auto* ft = message->get<FloatingText>()) ft->SetText(text);
}

void FloatingTextController::CreateGoldText(Vec3 world, int coin) {
    Object* ui = fieldTexts ? fieldTexts.get() : canvas.get();
    const Camera* cam = Camera::main();
    if (coin <= 0 || !goldText || !ui || !cam) return;
    // The canvas and the world meet through the screen: a text placed there sits over the monster.
    const Vec2 screen = Canvas::screen();
    const Vec2 point = Canvas::to_canvas(cam->world_to_screen(world, screen), screen) - Canvas::size(screen) * 0.5f;
    Object* message = SmartPool::Spawn(goldText, {point, 0}, 0);
    if (!message) return;
    if (message->parent() != ui) message->set_parent(ui, false);
    message->set_local_position({point, 0});
    if (auto* ft = message->get<FloatingText>()) {
        char text[16];
        std::snprintf(text, sizeof text, "+%d", coin);
        ft->SetText(text);
    }
}

FloatingTextController* FloatingTextController::create_in_scene(Object& canvas_object, Vec2 spawn_at) {
    Object* point = Engine::create("trans_txt", &canvas_object);
    point->add<UIRect>(Vec2{10, 10});
    point->set_local_position({spawn_at.x, spawn_at.y, 0});
    auto* c = Engine::create("FloatingTextController")->add<FloatingTextController>();
    c->popupText = FloatingText::make_template();
    c->goldText = FloatingText::make_gold_template();
    c->canvas = canvas_object.handle();
    c->trans_txt = point->handle();
    return c;
}

}  // namespace lw
