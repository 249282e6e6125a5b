#pragma once
// The SDL drawing backend, shared by the window and the offscreen image.
#include <memory>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/sdl/sdl_glyph_cache.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_sprite_cache.h"

namespace lw::sdl {

class SdlRenderer final : public Renderer {
public:
    // Draws into the window of renderer; frames go through a texture first, so the last finished
    // frame can still be read back after it was presented.
    SdlRenderer(RendererPtr renderer, const std::filesystem::path& assets_dir);
    // Draws into image, with renderer a software renderer made for it. With own_blend, whole
    // sprites are blended in by our own blender where it gives SDL's very pixels (a test draws
    // both ways to compare them).
    SdlRenderer(SurfacePtr image, RendererPtr renderer, const std::filesystem::path& assets_dir,
                bool own_blend = true);

    Vec2 output_size() const override;
    void begin_frame(Color clear) override;
    void draw_sprite(std::string_view name, Rect dst, float rotation_deg, Vec2 pivot, Color tint, bool flip_x,
                     FillMethod fill, float fill_amount) override;
    void draw_rect(Rect dst, Color color, float corner_radius_px) override;
    void draw_line(const Vec2* points, int count, float width_px, Color color) override;
    void draw_text(std::string_view utf8, Rect box, const TextStyle& style) override;
    Vec2 measure_text(std::string_view utf8, const TextStyle& style) override;
    float text_size_at_or_below(float px) override;
    void end_frame() override;
    bool save_png(const std::filesystem::path& file) override;
    bool sprite_exists(std::string_view name) override;
    std::size_t glyph_surfaces_created() const override { return glyphs_.surfaces_created(); }
    std::size_t sprite_rasters_created() const override { return sprites_.rasters_created(); }
    // The image drawn into offscreen, or null for a window.
    const SDL_Surface* image() const { return image_.get(); }
    // Whether whole sprites go through our own blender.
    bool own_blend() const { return sprites_.offscreen() == SpriteCache::Offscreen::OwnBlend; }
    bool own_turn() const { return own_turn_; }
    // How long the last present to the window took (what tells whether it waits for vsync).
    double last_present_seconds() const { return present_seconds_; }
    // An offscreen renderer whose finished frames are shown in window: each is copied into the
    // window's surface, for a window drawn in software (see Window::open).
    void present_to(SDL_Window* window);

private:
    // The five ways a sprite is drawn (see draw_sprite): a box for a missing one, our own blender
    // or SDL for an upright one, our own turn or SDL for a turned or mirrored one.
    struct SpritePart {
        SDL_Rect src;
        SDL_FRect to;
        SDL_FPoint centre;  // the pivot, from to's corner
    };
    static SpritePart part_of(const SpriteCache::Raster& image, Rect dst, Vec2 pivot, bool flip_x, FillMethod fill,
                              float amount);
    void draw_missing(Rect dst);
    bool blend_upright(SpriteCache::Raster& image, const SpritePart& p, SDL_Color t, bool flip_x, FillMethod fill);
    void copy_upright(SpriteCache::Raster& image, const SpritePart& p, SDL_Color t, FillMethod fill);
    bool blend_turned(SpriteCache::Raster& image, const SpritePart& p, float rotation_deg, bool flip_x, SDL_Color t);
    void copy_turned(SpriteCache::Raster& image, SpritePart p, float rotation_deg, bool flip_x, SDL_Color t, FillMethod fill);

    GlyphCache::Face text_face(const TextStyle& style);
    // Walks a line's characters, kerning included, calling at_pen(c, pen) with the pen (face pixels
    // from the line's start) where each is drawn; returns the pen past the last.
    template <class AtPen>
    int walk_line(const GlyphCache::Face& face, std::string_view line, AtPen&& at_pen);
    float line_width(const GlyphCache::Face& face, std::string_view line);
    void draw_glyphs(const GlyphCache::Face& face, std::string_view utf8, Rect box, TextAlign align, bool outline,
                     Color color);
    void ensure_frame_texture();
    void set_draw_color(Color c);

    // Members go in reverse order: the caches' textures before the renderer that made them, the
    // renderer before the image it draws into.
    SurfacePtr image_;
    RendererPtr renderer_;
    TexturePtr frame_;
    bool in_frame_ = false;
    bool has_frame_ = false;
    double present_seconds_ = 0;
    SDL_Window* shown_in_ = nullptr;
    bool present_failed_ = false;
    SpriteCache sprites_;
    GlyphCache glyphs_;
    // Turned sprites are made by our own turn where it gives SDL's pixels; turned_ holds the last.
    bool own_turn_ = false;
    SurfacePtr turned_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vec2> points_;
};

// An offscreen renderer drawing into a w x h ARGB8888 image; see the constructor for own_blend.
std::unique_ptr<SdlRenderer> make_offscreen(const std::filesystem::path& assets_dir, int w, int h, bool own_blend);

}  // namespace lw::sdl
