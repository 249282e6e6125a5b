#pragma once
// Sprites rasterised from their SVG at about the size they are drawn, kept per size bucket so an
// animated scale does not rasterise again every frame.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdl/sdl_blend.h"
#include "platform/sdl/sdl_handles.h"

namespace lw::sdl {

class SpriteCache {
public:
    // A raster stretched once to a whole-pixel size it is drawn at, so drawing it is a plain copy:
    // a texture for SDL to blend, or pixels and their spans for our own blender.
    struct Stretched {
        int w = 0, h = 0;
        bool mirrored = false;
        TexturePtr texture;
        SurfacePtr pixels;  // in ARGB order, whatever the raster's layout
        Spans spans;
        SourceLayout layout = SourceLayout::Argb;
        std::uint64_t last_used = 0;
        TexturePtr turnable;  // pixels as a texture, made the first time the size is drawn turned
    };
    struct Raster {
        int bucket = 0;  // longer side in pixels; 0 for a bitmap kept at its own size
        TexturePtr texture;
        int w = 0, h = 0;
        std::uint64_t last_used = 0;
        SurfacePtr pixels;  // the texture's own pixels, kept only to stretch them from
        std::vector<Stretched> stretched;
    };
    // How rasters are drawn by a software renderer.
    enum class Offscreen {
        No,         // not at all: a window's renderer stretches on its own
        SdlBlend,   // kept stretched to the few sizes each is drawn at, as textures SDL blends in
        OwnBlend,   // the same, as pixels that our own blender draws
    };

    // Offscreen, each raster is also kept stretched to the few sizes it is drawn at: the blitter
    // would otherwise stretch it into a new surface every draw.
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path sprites_dir, Offscreen offscreen = Offscreen::No);

    // The image to draw name with at about w x h pixels, or nullptr if there is no such sprite.
    // The first miss of a name draws a warning.
    Raster* raster(std::string_view name, float w, float h);
    // The whole of r stretched to w x h exactly as the software blitter stretches it, or nullptr
    // when sizes are not kept or it cannot be made (the caller then lets SDL stretch).
    SDL_Texture* stretched(Raster& r, int w, int h);
    // For our own blender: the whole of r at w x h exactly as SDL would draw it, stretched as it
    // stretches and mirrored as it mirrors, or no pixels when that cannot be made.
    BlendSource blend_source(Raster& r, int w, int h, bool mirrored);
    // For our own blender: the part src of r stretched to w x h as SDL stretches a part, into a
    // scratch image that the next call overwrites; no pixels when that cannot be made.
    BlendSource blend_part(Raster& r, SDL_Rect src, int w, int h);
    // For a turned draw by our own blender's renderer: the whole of r stretched to w x h as SDL
    // stretches it before turning it, into the layout it stretches into, as a texture SDL turns as
    // it is. Without it SDL makes that stretched copy, and the surfaces it needs, every draw.
    // nullptr when SDL would not stretch (r is drawn at its own size) or it cannot be made.
    SDL_Texture* turnable(Raster& r, int w, int h);
    // For our own turn: the whole of r at w x h as SDL turns it (stretched as it stretches it, or
    // the raster itself at its own size), in ARGB order, with the layout SDL then blends it from;
    // no pixels when that cannot be made.
    BlendSource turn_source(Raster& r, int w, int h);
    bool exists(std::string_view name);
    // Marks the start of a frame: rasters drawn in the current frame are never evicted.
    void next_frame() { ++frame_; }
    std::size_t rasters_created() const { return rasters_created_; }
    Offscreen offscreen() const { return offscreen_; }

    // Rasterised sizes are rounded up to a step that grows with the size.
    static int size_bucket(float px);

private:
    struct Entry {
        enum class Kind { Missing, Svg, Bitmap } kind = Kind::Missing;
        std::vector<unsigned char> file;  // kept to rasterise further sizes, or again after eviction
        float natural_w = 0, natural_h = 0;
        std::vector<Raster> rasters;
        bool warned = false;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    Entry& entry(std::string_view name);
    Entry load(std::string_view name) const;
    Raster* rasterise(Entry& e, std::string_view name, int bucket);
    void keep_within_budget();
    Stretched* sized(Raster& r, int w, int h, bool mirrored);

    SDL_Renderer* renderer_;
    Offscreen offscreen_;
    std::filesystem::path sprites_dir_;
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
    std::uint64_t frame_ = 1;
    std::size_t pixels_ = 0;
    std::size_t rasters_created_ = 0;
    // Scratch images for parts, one per layout (a stretch keeps the layout), grown as needed.
    SurfacePtr scratch_argb_, scratch_abgr_;
};

}  // namespace lw::sdl
