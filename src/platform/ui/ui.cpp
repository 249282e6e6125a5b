/*
 * Lays out canvas objects, routes the pointer to buttons and scrollbars, shrinks texts to their
 * boxes and decides what the back key closes. Rectangles are not stored: each query walks up the
 * parents to the canvas, so hit tests, drags and text fitting see the current placement. Pointer
 * state and the list of open popups live in two function-local statics shared by the whole kit.
 * The installed hook runs once per input phase: the pointer is routed first, then Escape is
 * handled, so a popup opened or closed by a click already counts for the key.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/engine.h"
#include "platform/core/input.h"

namespace lw {

namespace {
struct UIState {
    Vec2 screen{1280, 720};
    Handle<Object> pressed;      // the button or scrollbar object that took the pointer
    bool captured = false;
    bool dragging = false;
};
UIState& U() {
    static UIState s;
    return s;
}

struct BackEntry {
    Handle<Object> popup;
    std::function<void()> close;
};
struct BackState {
    BackState() { open.reserve(16); }
    std::vector<BackEntry> open;  // the last opened at the back
    Handle<Object> screen_owner;
    std::function<void()> screen_back;
};
BackState& B() {
    static BackState s;
    return s;
}
// A listed popup may have been hidden or destroyed without a call to closed(), so its entry counts
// only while the handle resolves to an active object not marked destroyed.
bool still_open(const BackEntry& e) {
    const Object* o = e.popup.get();
    return o && o->active_in_hierarchy() && !o->is_destroyed();
}

// The canvas is looked for on the root object only, as in UISystem::hit.
bool on_overlay(const BackEntry& e) {
    const Object* o = e.popup.get();
    while (o && o->parent()) o = o->parent();
    const Canvas* c = o ? o->get<Canvas>() : nullptr;
    return c && c->overlay;
}

struct Frame {
    Rect rect;    // scaled rect on the canvas
    Vec2 scale;   // accumulated scale
};

// Declared ahead because it and parent_frame call each other, one level up at a time, until a
// canvas or a parentless object ends the walk.
Frame frame_of(const Object* o);

Frame parent_frame(const Object* o) {
    const Object* p = o->parent();
    if (!p || p->get<Canvas>()) return {{0, 0, Canvas::size(Canvas::screen()).x, Canvas::size(Canvas::screen()).y}, {1, 1}};
    return frame_of(p);
}

// A canvas object's own position and scale are ignored: its frame is the whole canvas at scale 1.
Frame frame_of(const Object* o) {
    if (o->get<Canvas>()) return {{0, 0, Canvas::size(Canvas::screen()).x, Canvas::size(Canvas::screen()).y}, {1, 1}};
    Frame pf = parent_frame(o);
    Vec3 lp = o->local_position();
    Vec3 ls = o->local_scale();
    Vec2 scale{pf.scale.x * ls.x * o->anim_scale.x, pf.scale.y * ls.y * o->anim_scale.y};
    const UIRect* r = o->get<UIRect>();
    Vec2 anchor = r ? r->anchor : Vec2{0.5f, 0.5f};
    Vec2 pivot = r ? r->pivot : Vec2{0.5f, 0.5f};
    Vec2 size;
    if (!r || r->stretch) {
        // The parent's size before scaling, because the scale is multiplied back in below. A
        // parent 400 wide at scale 2 gives 200, which becomes 400 again when this object's own
        // scale is 1. A zero scale gives size 0 instead of a division by zero.
        size = {pf.scale.x != 0 ? pf.rect.w / pf.scale.x : 0, pf.scale.y != 0 ? pf.rect.h / pf.scale.y : 0};
        anchor = pivot = {0.5f, 0.5f};
    } else {
        size = r->size;
    }
    Vec2 a{pf.rect.x + anchor.x * pf.rect.w, pf.rect.y + anchor.y * pf.rect.h};
    // The offset is in the parent's units, hence the parent's scale. The animation offset counts y
    // upwards, against the canvas, so it is subtracted.
    Vec2 p{a.x + (lp.x + o->anim_offset.x) * pf.scale.x, a.y + (lp.y - o->anim_offset.y) * pf.scale.y};
    Rect rect{p.x - pivot.x * size.x * scale.x, p.y - pivot.y * size.y * scale.y, size.x * scale.x, size.y * scale.y};
    // A negative scale mirrors the rect; it is turned back to a positive width so that contains()
    // works. With centre pivot at 200, size 100 and scale -1, x 250 and width -100 become x 150
    // and width 100.
    if (rect.w < 0) rect = {rect.x + rect.w, rect.y, -rect.w, rect.h};
    if (rect.h < 0) rect = {rect.x, rect.y + rect.h, rect.w, -rect.h};
    return {rect, scale};
}

bool takes_pointer(const Object* o) {
    if (auto* img = o->get<Image>()) return img->enabled && img->raycast_target;
    return false;
}

// Later siblings win over earlier ones and children over their parent. Children are tested even
// when the point lies outside the parent's rect, so a child that sticks out can still be hit.
Object* hit_in(Object* o, Vec2 pt) {
    if (!o->active_in_hierarchy()) return nullptr;
    const auto& ch = o->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it)
        if (Object* h = hit_in(*it, pt)) return h;
    if (takes_pointer(o) && frame_of(o).rect.contains(pt)) return o;
    return nullptr;
}

// The hit object is often a label or picture within a control, so the nearest button or scrollbar
// at or above it is taken, going no higher than the canvas.
Object* control_of(Object* o) {
    for (Object* c = o; c; c = c->parent()) {
        if (c->get<Button>() || c->get<Scrollbar>()) return c;
        if (c->get<Canvas>()) break;
    }
    return nullptr;
}

bool is_inside(const Object* o, const Object* ancestor) {
    for (const Object* c = o; c; c = c->parent())
        if (c == ancestor) return true;
    return false;
}

// A bar at x 100 and 400 wide, pressed at 300, gets 0.5. Points beyond its ends are clamped by
// set_value.
void drag_scrollbar(Scrollbar* sb, Vec2 pt) {
    Rect r = frame_of(&sb->object()).rect;
    if (r.w <= 0) return;
    sb->set_value((pt.x - r.x) / r.w);
}

void route_pointer() {
    auto& s = U();
    Vec2 pt = Canvas::to_canvas(Input::pointer_pixels(), s.screen);
    if (Input::pointer_went_down()) {
        s.pressed.reset();
        s.dragging = false;
        Object* target = UISystem::hit(pt);
        // Any hit captures the pointer, even one with no control above it, so a plain panel keeps
        // the press from the world.
        s.captured = target != nullptr;
        if (Object* ctl = target ? control_of(target) : nullptr) {
            s.pressed = ctl->handle();
            if (auto* b = ctl->get<Button>()) {
                auto listeners = b->on_down;
                for (auto& f : listeners) f();
            } else if (auto* sb = ctl->get<Scrollbar>(); sb && sb->interactable) {
                s.dragging = true;
                drag_scrollbar(sb, pt);
            }
        }
    } else if (Input::pointer_held() && s.dragging) {
        if (Object* ctl = s.pressed.get())
            if (auto* sb = ctl->get<Scrollbar>()) drag_scrollbar(sb, pt);
    }
    // Not an else branch: a press and release within one tick must still make a complete tap.
    if (Input::pointer_went_up()) {
        Object* ctl = s.pressed.get();
        // The state is cleared before any listener runs or any early return, so no path leaves a
        // control held.
        s.pressed.reset();
        s.captured = false;
        bool was_dragging = s.dragging;
        s.dragging = false;
        if (!ctl || !ctl->active_in_hierarchy()) return;
        if (was_dragging) {
            if (auto* sb = ctl->get<Scrollbar>()) drag_scrollbar(sb, pt);
            return;
        }
        if (auto* b = ctl->get<Button>()) {
            // The up listeners may destroy the button, so it is held by handle and checked before
            // the click. The hit test is repeated after they ran, and a release elsewhere gives
            // the up event without a click.
            Handle<Button> bh(b);
            auto ups = b->on_up;
            for (auto& f : ups) f();
            Object* over = UISystem::hit(pt);
            if (bh && over && is_inside(over, ctl)) bh->click();
        }
    }
}

}  // namespace

Canvas* Canvas::main() {
    for (Object* r : Engine::roots()) {
        if (!r->active_in_hierarchy()) continue;
        if (auto* c = r->get<Canvas>(); c && !c->overlay) return c;
    }
    return nullptr;
}

// The smaller ratio keeps the reference layout wholly visible: 2560x1080 gives min(2, 1.5) = 1.5,
// and a canvas about 1707 by 720.
float Canvas::scale(Vec2 screen) { return std::min(screen.x / kRefWidth, screen.y / kRefHeight); }
Vec2 Canvas::size(Vec2 screen) {
    float s = scale(screen);
    // A screen with no area has scale 0; the reference size stands in for it, avoiding a division
    // by zero.
    return s > 0 ? Vec2{screen.x / s, screen.y / s} : Vec2{kRefWidth, kRefHeight};
}
Vec2 Canvas::to_pixels(Vec2 c, Vec2 screen) { return c * scale(screen); }
Vec2 Canvas::to_canvas(Vec2 px, Vec2 screen) {
    float s = scale(screen);
    return s > 0 ? Vec2{px.x / s, px.y / s} : px;
}
Vec2 Canvas::screen() { return U().screen; }
void Canvas::set_screen(Vec2 pixels) { U().screen = pixels; }

Rect UIRect::canvas_rect() const { return frame_of(&object()).rect; }
Vec2 UIRect::canvas_scale() const { return frame_of(&object()).scale; }

namespace {
TextMeasure* g_measure = nullptr;
}  // namespace

void Text::set_measure(TextMeasure* measure) { g_measure = measure; }

float Text::fitted_size() const {
    refit();
    return fitted_size_;
}

Vec2 Text::fitted_ink() const {
    refit();
    return fitted_ink_;
}

// Works out the fit, or returns at once while the cached inputs still match. Changing the measure
// also forces a new fit, since its pointer is among them.
void Text::refit() const {
    const UIRect* r = object().get<UIRect>();
    Vec2 box{};
    if (r) {
        const Rect cr = r->canvas_rect();
        const Vec2 sc = r->canvas_scale();
        // The parents' scale is divided out, so the box is in the same units as the font size. The
        // absolute value covers mirrored objects, whose rect has already been made positive.
        box = {std::fabs(sc.x) > 1e-6f ? cr.w / std::fabs(sc.x) : 0, std::fabs(sc.y) > 1e-6f ? cr.h / std::fabs(sc.y) : 0};
    }
    if (fitted_by_ == g_measure && fitted_font_ == font_size && fitted_box_.x == box.x && fitted_box_.y == box.y &&
        fitted_text_ == text)
        return;
    fitted_text_ = text;
    fitted_font_ = font_size;
    fitted_box_ = box;
    fitted_by_ = g_measure;
    fitted_size_ = font_size;
    fitted_ink_ = {};
    // With nothing to measure, the font size stands as it is and the ink keeps its default.
    if (!g_measure || text.empty() || font_size <= 0) return;
    const Vec2 ink = g_measure->measure(text, font_size, bold, outline_width);
    float k = 1;
    // Ink 250 wide in a box of 200 gives k 0.8, so font size 32 becomes 25.6. If the backend then
    // answers 24, k drops to 0.75 and the ink to 187.5. The height can only lower k further.
    if (r && ink.x > box.x && ink.x > 0) k = std::min(k, box.x / ink.x);
    if (r && ink.y > box.y && ink.y > 0) k = std::min(k, box.y / ink.y);
    // A shrunk text lands on a size the backend draws unscaled (at the reference scale), so it
    // costs no scaled copy of its glyphs each frame.
    if (k < 1) k = std::min(k, g_measure->size_at_or_below(font_size * k) / font_size);
    fitted_size_ = font_size * k;
    fitted_ink_ = {ink.x * k, ink.y * k};
}

void Button::click() {
    // Listeners may change the scene or this button; run a copy.
    auto listeners = interactable ? on_click : on_refused;
    for (auto& f : listeners) f();
}

// The knob is placed even when the value is unchanged, which corrects one that was moved or
// attached since. Listeners run last and find both value and knob up to date.
void Scrollbar::set_value(float v) {
    v = std::clamp(v, 0.f, 1.f);
    bool changed = v != value_;
    value_ = v;
    place_handle();
    if (changed) {
        auto listeners = on_value_changed;
        for (auto& f : listeners) f();
    }
}

void Scrollbar::place_handle() {
    Object* h = handle.get();
    auto* r = object().get<UIRect>();
    if (!h || !r) return;
    Vec3 p = h->local_position();
    // Offset from the bar's middle in its own units, for a knob anchored there: 0.75 on a bar 200
    // wide gives 50.
    h->set_local_position({(value_ - 0.5f) * r->size.x, p.y, p.z});
}

void UISystem::install() {
    BackKey::reset();
    Engine::systems().ui_events = [] {
        route_pointer();
        const bool back = Input::key_down("Escape");
        // Asked before the key is handled, so the press that closes an overlay still has the
        // tick's keys swallowed and none leaks to the game.
        if (BackKey::overlay_open()) {
            if (back) BackKey::press();
            Input::swallow_keys();
        } else if (back) {
            BackKey::press();
        }
    };
}

void BackKey::opened(Object* popup, std::function<void()> close) {
    if (!popup) return;
    // Opening a listed popup again moves it to the top with its new close action, leaving no
    // duplicate.
    closed(popup);
    B().open.push_back({popup->handle(), std::move(close)});
}

// Only forgets the popup; its close action is not run.
void BackKey::closed(Object* popup) {
    auto& open = B().open;
    open.erase(std::remove_if(open.begin(), open.end(), [popup](const BackEntry& e) { return e.popup.get() == popup; }),
               open.end());
}

bool BackKey::is_open(const Object* popup) {
    for (const BackEntry& e : B().open)
        if (e.popup.get() == popup && still_open(e)) return true;
    return false;
}

void BackKey::set_screen_back(Object* owner, std::function<void()> back) {
    B().screen_owner = owner ? owner->handle() : Handle<Object>();
    B().screen_back = std::move(back);
}

bool BackKey::overlay_open() {
    for (const BackEntry& e : B().open)
        if (still_open(e) && on_overlay(e)) return true;
    return false;
}

// Dead entries are dropped from the top only; those further down wait until they surface. One
// press runs at most one action: the top popup's close, or the screen's way back when no popup is
// left.
void BackKey::press() {
    auto& s = B();
    while (!s.open.empty() && !still_open(s.open.back())) s.open.pop_back();
    // An overlay is on top of whatever opened after it: it goes to the back of the list first.
    const auto overlay = std::find_if(s.open.rbegin(), s.open.rend(), [](const BackEntry& e) { return still_open(e) && on_overlay(e); });
    if (overlay != s.open.rend() && overlay != s.open.rbegin()) {
        BackEntry top = std::move(*overlay);
        // base() of a reverse iterator points one element later, so stepping on once first gives
        // the overlay's own position.
        s.open.erase(std::next(overlay).base());
        s.open.push_back(std::move(top));
    }
    if (!s.open.empty()) {
        if (!s.open.back().close) return;  // it has to be answered, not dismissed
        // Off the list before it runs: the close may open another popup.
        std::function<void()> close = std::move(s.open.back().close);
        s.open.pop_back();
        close();
        return;
    }
    if (s.screen_owner && s.screen_back) {
        std::function<void()> back = s.screen_back;  // it may change the screen
        back();
    }
}

void BackKey::reset() {
    B().open.clear();
    B().screen_owner.reset();
    B().screen_back = nullptr;
}

// Two passes over the roots, overlay canvases first, then the rest; within each pass the last root
// wins. Roots without a canvas are skipped.
Object* UISystem::hit(Vec2 pt) {
    const auto& roots = Engine::roots();
    for (bool overlays : {true, false}) {
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            Object* r = *it;
            const Canvas* c = r->get<Canvas>();
            if (!r->active_in_hierarchy() || !c || c->overlay != overlays) continue;
            if (Object* h = hit_in(r, pt)) return h;
        }
    }
    return nullptr;
}

bool UISystem::pointer_captured() { return U().captured; }
Object* UISystem::pressed() { return U().pressed.get(); }

}  // namespace lw
