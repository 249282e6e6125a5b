#pragma once
// Draws the current scene: the world through the main camera (sprites, lines and particles by
// drawing order), then every canvas on top in hierarchy order.
#include "platform/renderer.h"

namespace lw {

void draw_scene(Renderer& renderer);

// Where an object shows on screen, in window pixels: a UI object's rectangle, or a world object's
// sprite (else collider) bounds through the main camera. False when it has neither or is inactive.
bool screen_rect_of(const class Object& obj, Vec2 screen, Rect& out);

}  // namespace lw
