#pragma once
// The drawing backend as the engine sees it: everything in screen pixels (y down), no SDL types,
// so the scene walker and the game never learn which backend draws.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/core/math.h"

namespace lw {

enum class TextAlign { Left, Centre, Right };

struct TextStyle {
    float size_px = 24;
    bool bold = true;
    Color color = Color::white();
    Color outline = {0, 0, 0, 0.85f};
    float outline_px = 2;
    TextAlign align = TextAlign::Centre;
};

// Horizontal fills from the left, Vertical from the bottom.
enum class FillMethod { None, Horizontal, Vertical };

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual Vec2 output_size() const = 0;
    virtual void begin_frame(Color clear) = 0;

    // Sprite from assets/sprites/<name>.svg (or .png), rasterised at about the drawn pixel size and
    // cached by (name, size bucket), so an animated scale does not re-rasterise every frame.
    // dst: the top-left pixel rect before rotation; rotation in degrees counter-clockwise on screen
    // about the pivot (0..1 within dst, y down); tint multiplies; flip_x mirrors; fill clips the
    // source (fill_amount 0..1) for progress bars and cool-down images.
    // A sprite that does not exist draws as a magenta box and is reported once.
    virtual void draw_sprite(std::string_view name, Rect dst, float rotation_deg, Vec2 pivot, Color tint,
                             bool flip_x, FillMethod fill = FillMethod::None, float fill_amount = 1) = 0;
    virtual void draw_rect(Rect dst, Color color, float corner_radius_px = 0) = 0;  // filled
    // A polyline of count points with mitred joins.
    virtual void draw_line(const Vec2* points, int count, float width_px, Color color) = 0;

    // Text from a glyph cache (per size bucket, weight, outline and glyph), so a counter that
    // changes every tick costs no new surface. '\n' breaks lines. The text is laid out inside box,
    // aligned horizontally by style.align and centred vertically; it may overflow the box.
    virtual void draw_text(std::string_view utf8, Rect box, const TextStyle& style) = 0;
    // The size of the ink box draw_text lays out, outline included.
    virtual Vec2 measure_text(std::string_view utf8, const TextStyle& style) = 0;
    // The largest text size at or below px that is drawn from its own glyphs, unscaled; a text
    // shrunk to fit lands there, so it costs no scaled copy each frame.
    virtual float text_size_at_or_below(float px) { return px; }

    virtual void end_frame() = 0;  // presents in a window, finishes the image offscreen

    // Writes the last finished frame. False (and a warning) if there is none, if a frame is open,
    // or if the file cannot be written.
    virtual bool save_png(const std::filesystem::path& file) = 0;

    virtual bool sprite_exists(std::string_view name) = 0;

    // Cache counters, so tests can see that warm drawing rasterises nothing new. Backends without
    // these caches report 0.
    virtual std::size_t glyph_surfaces_created() const { return 0; }
    virtual std::size_t sprite_rasters_created() const { return 0; }
};

// A software renderer drawing into an image of w x h pixels; needs no video device.
// assets_dir: the game's assets folder (sprites under assets_dir/"sprites", the font setting in
// assets_dir/"fonts.json"). Throws ContentError if the fonts cannot be found.
std::unique_ptr<Renderer> make_offscreen_renderer(const std::filesystem::path& assets_dir, int w, int h);

}  // namespace lw
