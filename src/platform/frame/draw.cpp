/*
 * Draws a frame in layers. The active object tree is walked to gather sprites, lines and particles
 * into two lists, which are sorted and drawn through the main camera; the canvases go between the
 * two, so overlay sprites land on top of the UI. For motion between ticks, a snapshot taken after
 * a tick stores positions on the sprites and the camera, and the next draw blends them by the
 * shared g_alpha. The snapshot counts only while its tick number equals the current frame count. A
 * separate query gives an object's rectangle on screen without drawing.
 */
#include "platform/frame/draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui.h"

namespace lw {

namespace {

// The transform as drawn: the logical transform plus the animation player's offsets.
struct Visual {
    Vec2 pos;
    float rot;
    Vec2 scale;
};

// Recurses up to the root, then applies each parent on the way back: scale, rotate, add. With a
// parent at (10, 0), turned 90 degrees and scaled by 2, a child at local (1, 0) becomes (2, 0),
// turns to (0, 2) and lands at (10, 2). Rotations add and scales multiply per axis, so a parent's
// uneven scale never skews a turned child.
Visual visual_of(const Object* o) {
    Vec3 lp = o->local_position();
    Vec3 ls = o->local_scale();
    Visual local{{lp.x + o->anim_offset.x, lp.y + o->anim_offset.y}, o->local_rotation() + o->anim_rotation,
                 {ls.x * o->anim_scale.x, ls.y * o->anim_scale.y}};
    if (!o->parent()) return local;
    Visual p = visual_of(o->parent());
    float r = p.rot * 3.14159265f / 180.f;
    float c = std::cos(r), s = std::sin(r);
    Vec2 sc{local.pos.x * p.scale.x, local.pos.y * p.scale.y};
    return {{p.pos.x + sc.x * c - sc.y * s, p.pos.y + sc.x * s + sc.y * c}, p.rot + local.rot, {p.scale.x * local.scale.x, p.scale.y * local.scale.y}};
}

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// One world component to draw, sorted by order, then seq, then walk. It only borrows the
// component, so the lists are refilled for each frame before they are read.
struct Item {
    int order;
    uint64_t seq;
    enum Kind { SpriteItem, LineItem, ParticleItem } kind;
    const Component* c;
    uint32_t walk = 0;
};

// Static so that the vector keeps its capacity from frame to frame; collect_world clears it before
// filling.
std::vector<Item>& items() {
    static std::vector<Item> v;
    return v;
}
// Receives sprites only; collect sends lines and particles to items() whatever their order.
std::vector<Item>& overlay_items() {
    static std::vector<Item> v;
    return v;
}

// The blend factor of the frame being drawn. draw_scene sets it and puts it back to 1, which means
// no blending.
float g_alpha = 1;

Vec2 lerp(Vec2 a, Vec2 b, float k) { return a + (b - a) * k; }

// The drawn position: between the last two ticks when the window interpolates and the sprite
// stood at both of them, else where it stands now.
Vec2 drawn_position(const Sprite& s, Vec2 now) {
    if (g_alpha >= 1 || s.drawn_tick != Time::frame_count()) return now;
    return lerp(s.drawn_prev, s.drawn_last, g_alpha);
}

void snapshot(const Object* o, uint64_t tick) {
    if (!o->active_in_hierarchy() || o->get<Canvas>()) return;
    for (auto& comp : o->components())
        if (auto* s = component_cast<Sprite>(comp.get())) {
            Vec2 pos = visual_of(o).pos;
            // Blends only across consecutive ticks. A sprite last recorded at tick 7 keeps that
            // position as its start at tick 8; one last recorded at tick 5 starts at its present
            // place, so it does not slide in from where it was before the gap.
            s->drawn_prev = s->drawn_tick + 1 == tick ? s->drawn_last : pos;
            s->drawn_last = pos;
            s->drawn_tick = tick;
        }
    for (Object* ch : o->children()) snapshot(ch, tick);
}

void collect(const Object* o) {
    // An inactive object or a canvas ends the walk for its whole subtree; canvases are drawn by
    // draw_ui instead.
    if (!o->active_in_hierarchy() || o->get<Canvas>()) return;
    for (auto& comp : o->components()) {
        const Component* c = comp.get();
        if (auto* s = component_cast<Sprite>(c)) {
            if (s->enabled && !s->sprite.empty())
                (s->overlay ? overlay_items() : items()).push_back({s->order, o->creation_order(), Item::SpriteItem, c});
        } else if (auto* l = component_cast<LineRenderer>(c)) {
            if (l->enabled) items().push_back({l->order, o->creation_order(), Item::LineItem, c});
        } else if (auto* p = component_cast<ParticleRenderer>(c)) {
            if (p->alive()) items().push_back({p->order, o->creation_order(), Item::ParticleItem, c});
        }
    }
    for (Object* ch : o->children()) collect(ch);
}

void collect_world() {
    items().clear();
    overlay_items().clear();
    for (Object* root : Engine::roots()) collect(root);
}

void draw_items(Renderer& r, const Camera& cam, Vec2 screen, std::vector<Item>& list) {
    // The camera's own motion between ticks shifts everything it shows.
    Vec2 cam_now = cam.object().position().xy();
    Vec2 cam_shift{};
    // If the camera went from x 0 to 1 and alpha is 0.25, the shift is 0.25 - 1 = -0.75.
    // Subtracting it moves the world by +0.75, just as if the camera still stood at 0.25.
    if (g_alpha < 1 && cam.drawn_tick == Time::frame_count()) cam_shift = lerp(cam.drawn_prev, cam.drawn_last, g_alpha) - cam_now;
    // Ties keep the walk's order (an object's components, in their order). std::sort with the
    // walk position as the last key does that without the buffer a stable sort allocates.
    for (size_t i = 0; i < list.size(); ++i) list[i].walk = static_cast<uint32_t>(i);
    std::sort(list.begin(), list.end(), [](const Item& a, const Item& b) {
        // Lower orders are drawn first and end up underneath; within one order, the object with
        // the lower creation number does.
        if (a.order != b.order) return a.order < b.order;
        if (a.seq != b.seq) return a.seq < b.seq;
        return a.walk < b.walk;
    });
    float ppu = cam.pixels_per_unit(screen);
    for (const Item& it : list) {
        const Object& o = it.c->object();
        if (it.kind == Item::SpriteItem) {
            auto* s = static_cast<const Sprite*>(it.c);
            Visual v = visual_of(&o);
            // Sizes use the absolute scale because a negative x scale is turned into a mirrored
            // picture below.
            float w = s->size.x * std::fabs(v.scale.x) * ppu, h = s->size.y * std::fabs(v.scale.y) * ppu;
            if (w < 0.5f || h < 0.5f) continue;
            Vec2 p = drawn_position(*s, v.pos) - cam_shift;
            Vec2 at = cam.world_to_screen({p.x, p.y, 0}, screen);
            // The sprite's pivot counts y from the bottom, the screen rectangle from the top. A
            // pivot of (0.5, 0) becomes (0.5, 1), so the rectangle ends at the point and the
            // sprite stands on it.
            Vec2 pivot{s->pivot.x, 1 - s->pivot.y};
            // Two mirrorings cancel out: flip_x together with a negative x scale draws the picture
            // unflipped.
            bool flip = s->flip_x != (v.scale.x < 0);
            // The pivot is mirrored along with the picture, so the same spot of the artwork stays
            // on the object's position.
            if (flip) pivot.x = 1 - pivot.x;
            Rect dst{at.x - pivot.x * w, at.y - pivot.y * h, w, h};
            r.draw_sprite(s->sprite, dst, v.rot, pivot, mul(s->color, s->anim_color), flip);
        } else if (it.kind == Item::LineItem) {
            auto* l = static_cast<const LineRenderer*>(it.c);
            Vec2 pts[LineRenderer::kMaxPoints];
            // Capped to the size of the array above, which point_count could otherwise overrun.
            int n = std::min(l->point_count, LineRenderer::kMaxPoints);
            for (int i = 0; i < n; ++i) pts[i] = cam.world_to_screen({l->points[static_cast<size_t>(i)] - cam_shift, 0}, screen);
            r.draw_line(pts, n, std::max(1.f, l->width * ppu), l->color);
        } else {
            auto* p = static_cast<const ParticleRenderer*>(it.c);
            Visual v = visual_of(&o);
            for (auto& pt : p->particles) {
                // Skipping spent particles keeps k below 1, and a lifetime of 0 never reaches the
                // division for ages from 0 up.
                if (pt.age >= p->lifetime) continue;
                float k = pt.age / p->lifetime;
                // At age 0.5 of a lifetime of 2, k is 0.25, so a size going from 4 to 0 stands at
                // 3 units before scaling to pixels.
                float size = (p->size_start + (p->size_end - p->size_start) * k) * ppu;
                Color c{p->color_start.r + (p->color_end.r - p->color_start.r) * k,
                        p->color_start.g + (p->color_end.g - p->color_start.g) * k,
                        p->color_start.b + (p->color_end.b - p->color_start.b) * k,
                        p->color_start.a + (p->color_end.a - p->color_start.a) * k};
                // Particle positions are offsets from the object's drawn position; its rotation
                // and scale do not apply to them.
                Vec2 at = cam.world_to_screen({v.pos.x + pt.pos.x - cam_shift.x, v.pos.y + pt.pos.y - cam_shift.y, 0}, screen);
                // Without a sprite, a corner radius of half the side makes the square a round dot.
                if (p->sprite.empty())
                    r.draw_rect({at.x - size / 2, at.y - size / 2, size, size}, c, size / 2);
                else
                    r.draw_sprite(p->sprite, {at.x - size / 2, at.y - size / 2, size, size}, pt.rotation, {0.5f, 0.5f}, c, false);
            }
        }
    }
}

// Draws an object before its children and its image before its text, so later siblings and deeper
// objects cover earlier ones. An inactive object hides its subtree.
void draw_ui(Renderer& r, const Object* o, Vec2 screen) {
    if (!o->active_in_hierarchy()) return;
    float px = Canvas::scale(screen);
    if (!o->get<Canvas>()) {
        auto* ui = o->get<UIRect>();
        // Without a UIRect the rectangle stays empty, and the size test below then drops the
        // image.
        Rect cr = ui ? ui->canvas_rect() : Rect{};
        Rect pr{cr.x * px, cr.y * px, cr.w * px, cr.h * px};
        if (auto* img = o->get<Image>(); img && img->enabled && pr.w >= 0.5f && pr.h >= 0.5f) {
            Color c = mul(img->color, img->anim_color);
            if (img->sprite.empty())
                r.draw_rect(pr, c, img->corner_radius * px * (ui ? ui->canvas_scale().y : 1));
            else
                r.draw_sprite(img->sprite, pr, 0, {0.5f, 0.5f}, c, false, img->fill_method, img->fill_amount);
        }
        if (auto* t = o->get<Text>(); t && t->enabled && !t->text.empty() && ui) {
            float s = std::fabs(ui->canvas_scale().y);
            if (s > 0.05f) {
                TextStyle st;
                st.size_px = t->fitted_size() * s * px;
                st.bold = t->bold;
                st.color = mul(t->color, t->anim_color);
                st.outline = t->outline;
                // The outline fades with the text: an outline alpha of 0.8 under a text alpha of
                // 0.5 is drawn at 0.4.
                st.outline.a *= st.color.a;
                st.outline_px = t->outline_width * s * px;
                st.align = t->align;
                r.draw_text(t->text, pr, st);
            }
        }
    }
    for (Object* ch : o->children()) draw_ui(r, ch, screen);
}

}  // namespace

namespace {
// The UI kit's texts fit their boxes by the drawing backend's own measure of a text.
class RendererMeasure final : public TextMeasure {
public:
    Renderer* r = nullptr;
    Vec2 measure(std::string_view utf8, float font_size, bool bold, float outline_width) override {
        if (!r) return {};
        TextStyle st;
        st.size_px = font_size;
        st.bold = bold;
        st.outline_px = outline_width;
        return r->measure_text(utf8, st);
    }
    float size_at_or_below(float font_size) override { return r ? r->text_size_at_or_below(font_size) : font_size; }
};
}  // namespace

void draw_scene(Renderer& r, float alpha) {
    static RendererMeasure measure;
    measure.r = &r;
    Text::set_measure(&measure);
    g_alpha = std::clamp(alpha, 0.f, 1.f);
    Vec2 screen = r.output_size();
    // Set before any canvas rectangle or fitted text size is asked for in this frame.
    Canvas::set_screen(screen);
    Camera* cam = Camera::main();
    // Without a main camera the world is left out, but the canvases are still drawn over a plain
    // background.
    r.begin_frame(cam ? cam->background : Color::rgba8(20, 20, 28));
    collect_world();
    if (cam) draw_items(r, *cam, screen, items());
    // Two passes put overlay canvases above the others, each pass in root order. The canvas is
    // looked for on the root objects themselves.
    for (bool overlays : {false, true})
        for (Object* root : Engine::roots())
            if (const Canvas* c = root->get<Canvas>(); c && c->overlay == overlays && root->active_in_hierarchy())
                draw_ui(r, root, screen);
    if (cam && !overlay_items().empty()) draw_items(r, *cam, screen, overlay_items());
    r.end_frame();
    g_alpha = 1;
}

// Call after the tick has run, since it files the positions under the current frame count, which
// drawing compares against.
void snapshot_for_interpolation() {
    uint64_t tick = Time::frame_count();
    for (Object* root : Engine::roots()) snapshot(root, tick);
    if (Camera* cam = Camera::main()) {
        Vec2 pos = cam->object().position().xy();
        cam->drawn_prev = cam->drawn_tick + 1 == tick ? cam->drawn_last : pos;
        cam->drawn_last = pos;
        cam->drawn_tick = tick;
    }
}

// Uses the logical transform, without animation offsets, rotation or blending between ticks. When
// it returns false, out is left untouched.
bool screen_rect_of(const Object& o, Vec2 screen, Rect& out) {
    if (!o.active_in_hierarchy()) return false;
    if (auto* ui = o.get<UIRect>()) {
        Rect cr = ui->canvas_rect();
        float px = Canvas::scale(screen);
        out = {cr.x * px, cr.y * px, cr.w * px, cr.h * px};
        return true;
    }
    Camera* cam = Camera::main();
    if (!cam) return false;
    Rect wb;
    if (auto* s = o.get<Sprite>()) {
        Vec3 p = o.position();
        Vec2 sc = o.lossy_scale();
        float w = s->size.x * std::fabs(sc.x), h = s->size.y * std::fabs(sc.y);
        wb = {p.x - s->pivot.x * w, p.y - s->pivot.y * h, w, h};
    } else if (auto* c = o.get<Collider>()) {
        wb = c->bounds();
    } else {
        return false;
    }
    // World y grows upward and screen y downward, so the box's top left corner is at y + h: a box
    // at y 1 with height 2 starts from y 3.
    Vec2 a = cam->world_to_screen({wb.x, wb.y + wb.h, 0}, screen);
    Vec2 b = cam->world_to_screen({wb.x + wb.w, wb.y, 0}, screen);
    out = {a.x, a.y, b.x - a.x, b.y - a.y};
    return true;
}

}  // namespace lw
