#pragma once
// Glyphs rasterised once per (size bucket, weight, outline, character) and drawn from then on, so
// text that changes every frame creates no surfaces once its characters have been seen.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <unordered_map>

#include "platform/sdl/sdl_blend.h"
#include "platform/sdl/sdl_font_files.h"
#include "platform/sdl/sdl_handles.h"

namespace lw::sdl {

class GlyphCache {
public:
    // Metrics are in the face's own pixels; the drawer multiplies them by Face::scale.
    struct Glyph {
        TexturePtr texture;  // null for a glyph without ink (a space)
        // Offscreen, for our own blender: the texture's pixels in ARGB order and their spans.
        SurfacePtr pixels;
        Spans spans;
        SourceLayout layout = SourceLayout::Argb;
        int x = 0, y = 0;    // top-left of the texture from the pen position at the line's top
        int w = 0, h = 0;
        int advance = 0;
    };
    struct Face {
        TTF_Font* fill = nullptr;  // null if no font opens at this size
        TTF_Font* outline = nullptr;
        std::uint32_t fill_key = 0, outline_key = 0;
        int outline_px = 0;
        int line_skip = 0;
        float scale = 1;
    };

    // Finds and opens the fonts; throws ContentError if they are missing or not fonts. With
    // keep_pixels, each glyph also keeps its pixels for our own blender.
    GlyphCache(SDL_Renderer* renderer, const std::filesystem::path& assets_dir, bool keep_pixels = false);
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // outline_px <= 0 gives a face without outline.
    Face face(float size_px, bool bold, float outline_px);
    const Glyph& glyph(const Face& face, char32_t c, bool outline);
    int kerning(const Face& face, char32_t previous, char32_t c) const;
    std::size_t surfaces_created() const { return surfaces_created_; }

    // Text sizes are rounded to a bucket whose step grows with the size; drawing scales the rest.
    static int size_bucket(float px);

private:
    TTF_Font* font(int size, bool bold, int outline);
    static std::uint32_t font_key(int size, bool bold, int outline);

    struct TtfLibrary {
        TtfLibrary();
        ~TtfLibrary();
    } ttf_;
    SDL_Renderer* renderer_;
    bool keep_pixels_;
    FontFiles files_;
    std::unordered_map<std::uint32_t, FontPtr> fonts_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::size_t surfaces_created_ = 0;
};

}  // namespace lw::sdl
