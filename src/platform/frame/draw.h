#pragma once
// Draws the current scene: the world through the main camera (sprites, lines and particles by
// drawing order), then every canvas on top in hierarchy order.
#include "platform/render/renderer.h"

namespace lw {

// alpha: how far the frame lies between the last two ticks (0..1). The window passes the
// fraction of a tick that has gone by, so motion stays smooth at any display rate; headless
// pictures draw the last tick exactly (1).
void draw_scene(Renderer& renderer, float alpha = 1);

// Records where sprites and the camera stand after a tick, for drawing between ticks.
void snapshot_for_interpolation();

// Where an object shows on screen, in window pixels: a UI object's rectangle, or a world object's
// sprite (else collider) bounds through the main camera. False when it has neither or is inactive.
bool screen_rect_of(const class Object& obj, Vec2 screen, Rect& out);

}  // namespace lw
