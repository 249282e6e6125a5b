#pragma once
// Our own alpha blender for drawing into an offscreen image, giving to the last bit what SDL's
// software blitter gives for an ARGB8888 surface blended onto an ARGB8888 one, but without its
// per-pixel cost where the picture lets us skip it: opaque stretches of a sprite are copied and
// clear ones skipped, found once per raster rather than every draw.
#include <cstdint>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/sdl/sdl_handles.h"

namespace lw::sdl {

// The stretches of each row of an image that are not fully transparent.
struct Spans {
    struct Run {
        std::int32_t x = 0, n = 0;
        bool opaque = false;  // every pixel of the run has alpha 255, so it is copied as it is
    };
    std::vector<Run> runs;
    std::vector<std::uint32_t> rows;  // row y's runs are runs[rows[y]] up to runs[rows[y + 1]]
};

// The colour and alpha modulation of a draw; all 255 is none.
struct Modulation {
    Uint8 r = 255, g = 255, b = 255, a = 255;
    bool colour() const { return (r & g & b) != 255; }
    bool any() const { return colour() || a != 255; }
};

// SDL picks a different blitter, which rounds differently, by the layout of the source.
enum class SourceLayout {
    Argb,  // ARGB8888, the target's own
    Abgr,  // ABGR8888, red and blue the other way round (what SVG rasters come in)
};

// An image to blend from, held in ARGB8888 whatever it came in, with its spans and the layout it
// came in, which decides the arithmetic.
struct BlendSource {
    const SDL_Surface* pixels = nullptr;
    const Spans* spans = nullptr;  // without spans, every pixel of every row is blended
    SourceLayout layout = SourceLayout::Argb;
    int w = 0, h = 0;  // the part of pixels to draw from its top-left; 0 for the whole
};

// The layout of a surface our blender can draw from, or none.
bool layout_of(const SDL_Surface& image, SourceLayout& layout);
// A copy of an ARGB8888 or ABGR8888 surface in ARGB8888, bit for bit the same channels.
SurfacePtr argb_copy(const SDL_Surface& image);
// Puts the top-left w x h of an ABGR8888 surface's pixels in ARGB order where they are.
void reorder_to_argb(SDL_Surface& image, int w, int h);

// Finds the spans of an ARGB8888 surface.
Spans find_spans(const SDL_Surface& image);

// Blends n ARGB pixels of src onto dst as SDL blends a surface of that layout with per-pixel alpha.
void blend_row(Uint32* dst, const Uint32* src, int n, SourceLayout layout);
// The same with a colour or alpha modulation, as SDL does it (the same for both layouts).
void blend_row_modulated(Uint32* dst, const Uint32* src, int n, Modulation mod);

// Blends from onto the ARGB8888 surface onto with its top-left at (x, y), cut to
// onto's clip rect: what SDL_BlitSurface does with SDL_BLENDMODE_BLEND and the modulation.
void blend_image(const BlendSource& from, SDL_Surface& onto, int x, int y, Modulation mod);

// SDL's smooth turn of the top-left w x h of from (32-bit, any channel order, which it keeps), as
// its software renderer makes it before blending it in: turned by degrees clockwise around centre
// (from from's top-left) and mirrored first if flip, into into, which is grown as needed and holds
// the turned image at its top-left, clear outside the picture. placed is where that image goes,
// from the top-left of the drawn rect. False, with nothing made, where SDL takes another way: a
// right angle, or an image under two pixels wide or high.
bool turn_image(const SDL_Surface& from, int w, int h, double degrees, SDL_FPoint centre, bool flip, SurfacePtr& into,
                SDL_Rect& placed);

// Whether turn_image gives SDL's pixels here, checked once on a sample of angles, sizes, pivots,
// mirrorings and places partly off the image.
bool turn_matches_sdl();

// Whether this blender gives SDL's result here, pixel for pixel, checked once on a sample of
// every alpha with and without modulation: SDL picks its blitter by the processor it runs on, so
// where another one rounds differently, drawing is left to SDL.
bool blender_matches_sdl();

}  // namespace lw::sdl
