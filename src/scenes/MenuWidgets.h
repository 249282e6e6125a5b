#pragma once
// The pieces the menu scenes are laid out from, so the loading screen, the home menu and the level
// list share one look: a camera over a painted backdrop, a canvas, framed texts in DejaVu Sans
// Bold, buttons with press feedback and the touch ring under the finger.
#include <string>

#include "platform/render/graphics.h"
#include "platform/ui/ui.h"

namespace lw::menu {

// Placement on the parent's rectangle: size, offset from the anchor (canvas units, y down).
struct Place {
    Vec2 size;
    Vec2 pos{0, 0};
    Vec2 anchor{0.5f, 0.5f};
};

// The main camera over a 1280x720 backdrop painted as a world sprite, so touch rings show on it;
// the backdrop covers screens of other shapes. background: the colour before the first frame.
Sprite* add_backdrop(std::string sprite, Color background);
Object* add_canvas();
Object* add_ui(Object* parent, std::string name, const Place& at);
// A picture that lets the pointer through to what lies under it.
Image* add_image(Object* parent, std::string name, std::string sprite, const Place& at);
Text* add_text(Object* parent, std::string name, std::string text, float font_size, const Place& at);
// A button drawn with the sprite, with its press feedback.
Object* add_button(Object* parent, std::string name, std::string sprite, const Place& at);
// A round button with an icon on its face.
Object* add_icon_button(Object* parent, std::string name, std::string face, std::string icon, const Place& at);
// A full-canvas popup root, hidden at scale 0 until its menu shows it.
Object* add_popup(Object* canvas, std::string name);
// A title ribbon with its text on the band.
Text* add_ribbon(Object* parent, std::string text, const Place& at);
// The touch ring under every press of the scene.
void add_touch_effect();

template <class T>
void on_click(Object* button, T* target, void (T::*op)()) {
    Handle<T> h(target);
    button->get<Button>()->add_listener([h, op] {
        if (T* t = h.get()) (t->*op)();
    });
}

}  // namespace lw::menu
