#pragma once
// The user-interface kit: a canvas laid out at 1280x720 and scaled to the window, rectangles
// anchored in their parents, images with a fill amount, texts, buttons and scrollbars. The canvas
// takes the pointer before the world: the topmost control under the pointer gets it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace lw {

// Canvas coordinates: units of the 1280x720 reference layout, origin top left, y down.
class Canvas : public Component {
public:
    LW_CLONEABLE(Canvas)
    static constexpr float kRefWidth = 1280, kRefHeight = 720;
    // Drawn over every other canvas and given the pointer first, whatever the order of the roots
    // (a canvas that survives scene changes comes before the new scene's).
    bool overlay = false;
    // The canvas of the current scene (the first active one).
    static Canvas* main();
    // The canvas size for a screen: at least 1280x720, wider or taller to fill the screen.
    static Vec2 size(Vec2 screen);
    static float scale(Vec2 screen);  // pixels per canvas unit
    static Vec2 to_pixels(Vec2 canvas_point, Vec2 screen);
    static Vec2 to_canvas(Vec2 pixels, Vec2 screen);
    // The screen size the UI lays out for; the runner keeps it current.
    static Vec2 screen();
    static void set_screen(Vec2 pixels);
};

// Placement of a UI object in its parent's rectangle. The object's local position is the offset
// (canvas units, y down) from its anchor point; its local scale scales it about its pivot.
class UIRect : public Component {
public:
    LW_CLONEABLE(UIRect)
    UIRect() = default;
    UIRect(Vec2 size_, Vec2 anchor_ = {0.5f, 0.5f}, Vec2 pivot_ = {0.5f, 0.5f}) : size(size_), anchor(anchor_), pivot(pivot_) {}
    Vec2 size{100, 100};
    Vec2 anchor{0.5f, 0.5f};  // in the parent rect: (0,0) top left, (1,1) bottom right
    Vec2 pivot{0.5f, 0.5f};   // in this rect
    bool stretch = false;     // fill the parent's rect (size is then ignored)
    // The rect on the canvas after every parent's placement and scale.
    Rect canvas_rect() const;
    Vec2 canvas_scale() const;
};

class Image : public Component {
public:
    LW_CLONEABLE(Image)
    std::string sprite;  // empty: a plain rectangle of the colour
    Color color = Color::white();
    Color anim_color = Color::white();
    FillMethod fill_method = FillMethod::None;
    float fill_amount = 1;
    bool raycast_target = true;  // takes the pointer (a plain decorative image may pass it on)
    float corner_radius = 0;     // for plain rectangles
    bool enabled = true;
};

// How wide and tall a text is drawn at 1 pixel per canvas unit (outline included): the drawing
// backend's answer, given to the UI kit by whoever draws.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual Vec2 measure(std::string_view utf8, float font_size, bool bold, float outline_width) = 0;
    // The size a shrunk text is drawn at: the largest the backend draws unscaled at or below it.
    virtual float size_at_or_below(float font_size) { return font_size; }
};

// A text in its box (its UIRect). The kit's one rule for every label: a text wider or taller than
// its box is drawn smaller, just enough to fit, never larger than its font size. The fit is worked
// out again only when the text, its font size or its box changes, not every frame.
class Text : public Component {
public:
    LW_CLONEABLE(Text)
    std::string text;
    float font_size = 32;  // canvas units
    bool bold = true;
    Color color = Color::white();
    Color anim_color = Color::white();
    Color outline = {0.08f, 0.06f, 0.1f, 0.9f};
    float outline_width = 2.5f;  // canvas units
    TextAlign align = TextAlign::Centre;
    bool enabled = true;

    // The font size it is drawn at (font_size, or less to fit its box), and the size of its ink at
    // that size, in canvas units before the parents' scale. Without a measure, as drawn unfitted.
    float fitted_size() const;
    Vec2 fitted_ink() const;
    // The measure the fit asks; the drawing pass sets it (tests may set an offscreen one).
    static void set_measure(TextMeasure* measure);

private:
    void refit() const;
    mutable std::string fitted_text_;
    mutable float fitted_font_ = -1;
    mutable Vec2 fitted_box_{};
    mutable const TextMeasure* fitted_by_ = nullptr;
    mutable float fitted_size_ = 0;
    mutable Vec2 fitted_ink_{};
};

class Button : public Component {
public:
    LW_CLONEABLE(Button)
    bool interactable = true;
    // Listeners: click on release over the button; down and up for press feedback.
    std::vector<std::function<void()>> on_click;
    std::vector<std::function<void()>> on_down;
    std::vector<std::function<void()>> on_up;
    // Tapped while not interactable: the game may answer the refusal.
    std::vector<std::function<void()>> on_refused;
    void add_listener(std::function<void()> f) { on_click.push_back(std::move(f)); }
    // As if tapped: runs the click listeners when interactable, the refusal listeners otherwise.
    void click();
};

// A horizontal scrollbar: value 0..1; the handle jumps to where it is pressed and follows the drag.
class Scrollbar : public Component {
public:
    LW_CLONEABLE(Scrollbar)
    float value() const { return value_; }
    // Sets the value (clamped), moves the handle and tells the listeners when it changed.
    void set_value(float v);
    Handle<Object> handle;  // the knob object, moved along the bar
    std::vector<std::function<void()>> on_value_changed;
    bool interactable = true;
    void remap(const CloneMap& m) override { m(handle); }
    void place_handle();

private:
    float value_ = 1;
};

// The back key (Escape; the phone's back key arrives as Escape too) closes the top-most open
// popup that can be closed, or else takes the screen's own way back. A popup, panel or overlay
// joins with one call when it opens:
//     BackKey::opened(popup, [h = Handle<Thing>(this)] { if (h) h->close(); });
// and leaves by itself once it is hidden or destroyed (or at once through closed()). The last one
// opened is on top. One opened with no close action (a result that must be taken) cannot be
// closed, and the back key does nothing while it is on top. A popup on an overlay canvas (an
// advert) is above every other, whenever it opened, and takes every key while it is open: the
// back key does what its close does, and no other key reaches the game.
class BackKey {
public:
    static void opened(Object* popup, std::function<void()> close);
    static void closed(Object* popup);
    static bool is_open(const Object* popup);
    // A popup of an overlay canvas is open.
    static bool overlay_open();
    // What the back key does while no popup is open, for as long as owner (a screen's manager)
    // lives.
    static void set_screen_back(Object* owner, std::function<void()> back);
    // The key went down: the UI system calls this in the tick's input phase.
    static void press();
    static void reset();
};

// Pointer routing and the canvas hit test; install() registers it with the engine.
class UISystem {
public:
    static void install();
    // The topmost raycast-target UI object under a canvas point (nullptr: none, the world gets it).
    static Object* hit(Vec2 canvas_point);
    // True while the pointer went down on the canvas and is held (the world ignores it).
    static bool pointer_captured();
    // Object that got the pointer in this tick's down, if any.
    static Object* pressed();
};

}  // namespace lw
