#include "platform/sdl/sdl_glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/content/content_error.h"
#include "platform/core/log.h"

namespace lw::sdl {

namespace {

constexpr int kSmallestText = 4;
constexpr int kLargestText = 400;
constexpr int kLargestOutline = 15;  // fits the key's four bits
constexpr int kProbeSize = 16;

}  // namespace

GlyphCache::TtfLibrary::TtfLibrary() {
    // SDL_ttf counts its initialisations, so every renderer can hold one.
    if (TTF_Init() != 0) throw std::runtime_error(std::string("text library: ") + TTF_GetError());
}

GlyphCache::TtfLibrary::~TtfLibrary() { TTF_Quit(); }

GlyphCache::GlyphCache(SDL_Renderer* renderer, const std::filesystem::path& assets_dir, bool keep_pixels)
    : renderer_(renderer), keep_pixels_(keep_pixels), files_(locate_fonts(assets_dir)) {
    // Open both weights now, so a file that is not a font stops the start, not the first text.
    for (bool bold : {false, true}) {
        if (!font(kProbeSize, bold, 0)) {
            const auto& file = bold ? files_.bold : files_.regular;
            throw ContentError(assets_dir / "fonts.json", bold ? "/bold" : "/regular",
                               "cannot open font " + file.string() + ": " + TTF_GetError());
        }
    }
}

int GlyphCache::size_bucket(float px) {
    if (!(px > 0)) return kSmallestText;
    const int n = int(std::lround(std::clamp(px, float(kSmallestText), float(kLargestText))));
    const int step = n <= 20 ? 1 : n <= 48 ? 2 : n <= 96 ? 4 : 8;
    return std::clamp((n + step / 2) / step * step, kSmallestText, kLargestText);
}

std::uint32_t GlyphCache::font_key(int size, bool bold, int outline) {
    return std::uint32_t(size) << 5 | std::uint32_t(outline) << 1 | std::uint32_t(bold);
}

TTF_Font* GlyphCache::font(int size, bool bold, int outline) {
    const std::uint32_t key = font_key(size, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    const auto& file = bold ? files_.bold : files_.regular;
    FontPtr f(TTF_OpenFont(file.string().c_str(), size));
    if (f && outline > 0) TTF_SetFontOutline(f.get(), outline);
    if (!f) Log::warning("font " + file.string() + " does not open at " + std::to_string(size) + " px: " + TTF_GetError());
    // A failure is kept too, so it is reported once.
    return fonts_.emplace(key, std::move(f)).first->second.get();
}

GlyphCache::Face GlyphCache::face(float size_px, bool bold, float outline_px) {
    Face f;
    if (!(size_px > 0) || !std::isfinite(size_px)) return f;
    const int size = size_bucket(size_px);
    f.scale = size_px / float(size);
    f.fill = font(size, bold, 0);
    f.fill_key = font_key(size, bold, 0);
    if (!f.fill) return f;
    f.line_skip = TTF_FontLineSkip(f.fill);
    if (outline_px > 0 && std::isfinite(outline_px)) {
        f.outline_px = std::clamp(int(std::lround(outline_px / f.scale)), 1, kLargestOutline);
        f.outline = font(size, bold, f.outline_px);
        f.outline_key = font_key(size, bold, f.outline_px);
        if (!f.outline) f.outline_px = 0;
    }
    return f;
}

const GlyphCache::Glyph& GlyphCache::glyph(const Face& face, char32_t c, bool outline) {
    TTF_Font* font = outline ? face.outline : face.fill;
    const std::uint64_t key = std::uint64_t(outline ? face.outline_key : face.fill_key) << 21 | (c & 0x1FFFFF);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    TTF_GlyphMetrics32(face.fill, c, &minx, &maxx, &miny, &maxy, &g.advance);
    if (maxx > minx && maxy > miny) {
        // Rendered white and tinted when drawn, so one surface serves every colour.
        SurfacePtr surface(TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255}));
        if (surface) {
            ++surfaces_created_;
            g.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
            g.w = surface->w;
            g.h = surface->h;
        }
        if (g.texture) {
            SDL_SetTextureBlendMode(g.texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(g.texture.get(), SDL_ScaleModeLinear);
            // Only pixels the texture holds as they are: a conversion could round differently.
            Uint32 format = 0;
            SDL_QueryTexture(g.texture.get(), &format, nullptr, nullptr, nullptr);
            if (keep_pixels_ && format == surface->format->format && layout_of(*surface, g.layout)) {
                g.pixels = argb_copy(*surface);
                if (g.pixels) g.spans = find_spans(*g.pixels);
            }
        }
        // A glyph reaching left of the pen is rendered shifted right by that much.
        g.x = std::min(minx, 0);
        if (outline) {
            // The stroke grows the glyph by its width on every side.
            g.x -= face.outline_px;
            g.y = -face.outline_px;
        }
    }
    return glyphs_.emplace(key, std::move(g)).first->second;
}

int GlyphCache::kerning(const Face& face, char32_t previous, char32_t c) const {
    return TTF_GetFontKerningSizeGlyphs32(face.fill, previous, c);
}

}  // namespace lw::sdl
