#include "platform/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <SDL2/SDL_image.h>

#include "platform/core/log.h"

namespace lw::sdl {

namespace {

constexpr SDL_Color kMissingSprite{255, 0, 255, 255};
constexpr float kMiterLimit = 2;  // times the half width; sharper joins are cut short
constexpr char32_t kReplacement = 0xFFFD;

// NaN fails the comparison and gives 0, as negatives do, and values above 1 are capped before
// scaling. 0.5 gives 127.5, which rounds to 128.
Uint8 channel(float v) { return v > 0 ? Uint8(std::lround(std::min(v, 1.f) * 255)) : Uint8(0); }

SDL_Color to_sdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

void warn_once(bool& warned, const std::string& message) {
    if (warned) return;
    warned = true;
    Log::warning(message);
}

bool finite(Rect r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// Decodes one character at i and moves past it; a broken sequence reads as one replacement
// character per byte, so any text draws.
char32_t next_char(std::string_view s, std::size_t& i) {
    // The index passes the lead byte before anything is checked, so a caller's loop moves on even
    // over broken text.
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    std::size_t extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return kReplacement;
    }
    // A sequence cut off by the end of the text consumes its lead byte alone; what follows is
    // decoded afresh.
    if (i + extra > s.size()) return kReplacement;
    // Each continuation byte adds six bits. For E2 82 AC, c starts at 2, becomes 2 * 64 + 2 = 130,
    // then 130 * 64 + 44 = 8364, which is U+20AC. The index moves past these bytes once all of
    // them have proved good.
    for (std::size_t k = 0; k < extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return kReplacement;
        c = c << 6 | (b & 0x3F);
    }
    i += extra;
    // Four bytes can carry values up to 0x1FFFFF, beyond the last Unicode character.
    return c > 0x10FFFF ? kReplacement : c;
}

}  // namespace

// image_ stays null here, which sends every later choice down the window path. Both caches take
// the raw renderer pointer, so renderer_ must be declared before them in the class.
SdlRenderer::SdlRenderer(RendererPtr renderer, const std::filesystem::path& assets_dir)
    : renderer_(std::move(renderer)),
      sprites_(renderer_.get(), assets_dir / "sprites"),
      glyphs_(renderer_.get(), assets_dir) {}

// The initialisers lean on earlier members, so the declaration order matters: image_ is read for
// sprites_, and sprites_ for the last two. Our blender is chosen if the caller asks for it, the
// image is ARGB8888 and the check against SDL passes. The glyph cache and own_turn_ follow the
// mode the sprite cache got, so they cannot disagree with it.
SdlRenderer::SdlRenderer(SurfacePtr image, RendererPtr renderer, const std::filesystem::path& assets_dir,
                         bool own_blend)
    : image_(std::move(image)),
      renderer_(std::move(renderer)),
      sprites_(renderer_.get(), assets_dir / "sprites",
               own_blend && image_->format->format == SDL_PIXELFORMAT_ARGB8888 && blender_matches_sdl()
                   ? SpriteCache::Offscreen::OwnBlend
                   : SpriteCache::Offscreen::SdlBlend),
      glyphs_(renderer_.get(), assets_dir, sprites_.offscreen() == SpriteCache::Offscreen::OwnBlend),
      own_turn_(sprites_.offscreen() == SpriteCache::Offscreen::OwnBlend && turn_matches_sdl()) {}

void SdlRenderer::present_to(SDL_Window* window) {
    shown_in_ = window;
    // Copied over what the window held, not blended into it.
    if (image_) SDL_SetSurfaceBlendMode(image_.get(), SDL_BLENDMODE_NONE);
}

Vec2 SdlRenderer::output_size() const {
    if (image_) return {float(image_->w), float(image_->h)};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return {float(w), float(h)};
}

// Keeps the frame texture at the size of the output, making a new one after a resize. If creation
// fails, frame_ is null and the next frame tries again.
void SdlRenderer::ensure_frame_texture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    int fw = 0, fh = 0;
    if (frame_) SDL_QueryTexture(frame_.get(), nullptr, nullptr, &fw, &fh);
    if (frame_ && fw == w && fh == h) return;
    frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!frame_) Log::warning(std::string("drawing straight to the window, screenshots are off: ") + SDL_GetError());
    else SDL_SetTextureBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
}

void SdlRenderer::set_draw_color(Color c) {
    const SDL_Color s = to_sdl(c);
    SDL_SetRenderDrawColor(renderer_.get(), s.r, s.g, s.b, s.a);
}

void SdlRenderer::begin_frame(Color clear) {
    sprites_.next_frame();
    if (!image_) {
        ensure_frame_texture();
        // A null frame_ selects the window itself, so drawing goes on without the texture.
        SDL_SetRenderTarget(renderer_.get(), frame_.get());
    }
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    set_draw_color(clear);
    SDL_RenderClear(renderer_.get());
    // Fills and geometry without a texture use the renderer's blend mode, so translucent shapes
    // need it on again after the clear. Textures carry a mode of their own.
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    in_frame_ = true;
}

void SdlRenderer::end_frame() {
    if (!in_frame_) return;
    in_frame_ = false;
    // The present is timed on its own, after the frame's queued drawing is done: what it takes
    // then is the wait for the display, if the driver waits, and the copy.
    Uint64 start = 0;
    if (image_) {
        SDL_RenderFlush(renderer_.get());
        if (shown_in_) {
            start = SDL_GetPerformanceCounter();
            SDL_Surface* window = SDL_GetWindowSurface(shown_in_);
            if (!window || SDL_BlitSurface(image_.get(), nullptr, window, nullptr) != 0 ||
                SDL_UpdateWindowSurface(shown_in_) != 0)
                warn_once(present_failed_, std::string("cannot show the frame in the window: ") + SDL_GetError());
        }
    } else {
        if (frame_) {
            SDL_SetRenderTarget(renderer_.get(), nullptr);
            SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, nullptr);
        }
        SDL_RenderFlush(renderer_.get());
        start = SDL_GetPerformanceCounter();
        SDL_RenderPresent(renderer_.get());
    }
    if (start)
        present_seconds_ = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    has_frame_ = image_ || frame_;
}

// The part of a raster drawn and where: a fill shows only its share, from the left as seen or from
// the bottom, the pivot staying where it was in the whole sprite.
SdlRenderer::SpritePart SdlRenderer::part_of(const SpriteCache::Raster& image, Rect dst, Vec2 pivot, bool flip_x,
                                             FillMethod fill, float amount) {
    SpritePart p{{0, 0, image.w, image.h}, {dst.x, dst.y, dst.w, dst.h}, {pivot.x * dst.w, pivot.y * dst.h}};
    if (fill == FillMethod::Horizontal) {
        // From the left as seen, which is the source's right end when mirrored.
        p.src.w = int(std::lround(float(image.w) * amount));
        if (flip_x) p.src.x = image.w - p.src.w;
        p.to.w = dst.w * float(p.src.w) / float(image.w);
    } else if (fill == FillMethod::Vertical) {
        p.src.h = int(std::lround(float(image.h) * amount));
        p.src.y = image.h - p.src.h;
        p.to.h = dst.h * float(p.src.h) / float(image.h);
        p.to.y = dst.y + dst.h - p.to.h;
        p.centre.y -= p.to.y - dst.y;
    }
    return p;
}

void SdlRenderer::draw_missing(Rect dst) {
    SDL_SetRenderDrawColor(renderer_.get(), kMissingSprite.r, kMissingSprite.g, kMissingSprite.b, kMissingSprite.a);
    const SDL_FRect box{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderFillRectF(renderer_.get(), &box);
}

// Offscreen, an upright sprite (or an unmirrored part of one) is blended by our own blender, which
// gives SDL's very pixels without its allocations; false where it cannot.
bool SdlRenderer::blend_upright(SpriteCache::Raster& image, const SpritePart& p, SDL_Color t, bool flip_x, FillMethod fill) {
    // The software renderer cuts the drawn rect to whole pixels, toward zero.
    const int x = int(p.to.x), y = int(p.to.y), w = int(p.to.w), h = int(p.to.h);
    const SDL_Rect& clip = image_->clip_rect;
    // SDL cuts a stretched part at the image's edge in fractions of a pixel; ours does not.
    const bool inside = x >= clip.x && y >= clip.y && x + w <= clip.x + clip.w && y + h <= clip.y + clip.h;
    if (w <= 0 || h <= 0 || (fill != FillMethod::None && !inside)) return false;
    const BlendSource source =
        fill == FillMethod::None ? sprites_.blend_source(image, w, h, flip_x) : sprites_.blend_part(image, p.src, w, h);
    if (!source.pixels) return false;
    // What SDL still has queued goes under this sprite.
    SDL_RenderFlush(renderer_.get());
    blend_image(source, *image_, x, y, Modulation{t.r, t.g, t.b, t.a});
    return true;
}

// An upright, unmirrored sprite through SDL. The software renderer cuts the drawn rect to whole
// pixels; a whole raster drawn at a size it is kept at is copied, not stretched again.
void SdlRenderer::copy_upright(SpriteCache::Raster& image, const SpritePart& p, SDL_Color t, FillMethod fill) {
    const int w = int(p.to.w), h = int(p.to.h);
    SDL_Texture* sized = fill == FillMethod::None && (w != image.w || h != image.h) ? sprites_.stretched(image, w, h) : nullptr;
    SDL_Texture* texture = sized ? sized : image.texture.get();
    SDL_SetTextureColorMod(texture, t.r, t.g, t.b);
    SDL_SetTextureAlphaMod(texture, t.a);
    if (sized) {
        const SDL_FRect whole{p.to.x, p.to.y, float(w), float(h)};
        SDL_RenderCopyF(renderer_.get(), sized, nullptr, &whole);
        return;
    }
    SDL_RenderCopyF(renderer_.get(), texture, &p.src, &p.to);
}

// Turned, SDL stretches a whole raster to the drawn size (cut to whole pixels), turns that into a
// new image and blends it in. Ours turns the kept stretch into a kept scratch image the same way
// and blends it with our own blender; false where it cannot.
bool SdlRenderer::blend_turned(SpriteCache::Raster& image, const SpritePart& p, float rotation_deg, bool flip_x, SDL_Color t) {
    const BlendSource from = sprites_.turn_source(image, int(p.to.w), int(p.to.h));
    SDL_Rect placed{};
    if (!from.pixels || !turn_image(*from.pixels, from.w, from.h, -double(rotation_deg), p.centre, flip_x, turned_, placed))
        return false;
    SDL_RenderFlush(renderer_.get());
    blend_image({turned_.get(), nullptr, from.layout, placed.w, placed.h}, *image_, int(p.to.x) + placed.x, int(p.to.y) + placed.y,
                Modulation{t.r, t.g, t.b, t.a});
    return true;
}

// A turned or mirrored sprite through SDL. Offscreen, a whole raster is handed to it already
// stretched, so SDL turns it as it is, with the same pixels.
void SdlRenderer::copy_turned(SpriteCache::Raster& image, SpritePart p, float rotation_deg, bool flip_x, SDL_Color t,
                              FillMethod fill) {
    SDL_Texture* texture = image.texture.get();
    if (image_ && fill == FillMethod::None && rotation_deg != 0) {
        if (SDL_Texture* sized = sprites_.turnable(image, int(p.to.w), int(p.to.h))) {
            texture = sized;
            p.src = {0, 0, int(p.to.w), int(p.to.h)};
        }
    }
    SDL_SetTextureColorMod(texture, t.r, t.g, t.b);
    SDL_SetTextureAlphaMod(texture, t.a);
    // SDL turns clockwise on screen; ours turns counter-clockwise.
    SDL_RenderCopyExF(renderer_.get(), texture, &p.src, &p.to, -double(rotation_deg), &p.centre,
                      flip_x ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlRenderer::draw_sprite(std::string_view name, Rect dst, float rotation_deg, Vec2 pivot, Color tint,
                              bool flip_x, FillMethod fill, float fill_amount) {
    if (!finite(dst) || !(dst.w > 0) || !(dst.h > 0)) return;
    const float amount = fill == FillMethod::None ? 1.f : std::clamp(fill_amount, 0.f, 1.f);
    if (!(amount > 0)) return;
    SpriteCache::Raster* image = sprites_.raster(name, dst.w, dst.h);
    if (!image) return draw_missing(dst);
    const SpritePart part = part_of(*image, dst, pivot, flip_x, fill, amount);
    if (part.src.w <= 0 || part.src.h <= 0) return;

    const SDL_Color t = to_sdl(tint);
    const bool upright = rotation_deg == 0;
    if (upright && image_ && (fill == FillMethod::None || !flip_x) && blend_upright(*image, part, t, flip_x, fill)) return;
    if (upright && !flip_x) return copy_upright(*image, part, t, fill);
    if (!upright && image_ && fill == FillMethod::None && own_turn_ && blend_turned(*image, part, rotation_deg, flip_x, t)) return;
    copy_turned(*image, part, rotation_deg, flip_x, t, fill);
}

void SdlRenderer::draw_rect(Rect dst, Color color, float corner_radius_px) {
    if (!finite(dst) || !(dst.w > 0) || !(dst.h > 0) || !(color.a > 0)) return;
    // The radius is capped at half the shorter side, where the corners meet. A negative or
    // non-finite radius ends up in the plain rectangle below.
    const float radius = std::isfinite(corner_radius_px) ? std::min({corner_radius_px, dst.w / 2, dst.h / 2}) : 0.f;
    if (!(radius >= 0.5f)) {
        set_draw_color(color);
        const SDL_FRect box{dst.x, dst.y, dst.w, dst.h};
        SDL_RenderFillRectF(renderer_.get(), &box);
        return;
    }
    // A fan from the centre around four quarter circles; the shape is convex.
    const SDL_Color c = to_sdl(color);
    // More segments for larger corners: a radius of 12 gives 4 per quarter, while 3 is raised to 2
    // and 100 is held at 12.
    const int steps = std::clamp(int(std::ceil(radius / 3)), 2, 12);
    // The order must match the angles used below. Angle 0 points right and y grows downward, so
    // the first quarter runs from right to bottom and belongs to the lower right corner, then
    // lower left, upper left and upper right.
    const Vec2 centres[4] = {{dst.x + dst.w - radius, dst.y + dst.h - radius},
                             {dst.x + radius, dst.y + dst.h - radius},
                             {dst.x + radius, dst.y + radius},
                             {dst.x + dst.w - radius, dst.y + radius}};
    vertices_.clear();
    indices_.clear();
    const Vec2 middle = dst.centre();
    vertices_.push_back(SDL_Vertex{{middle.x, middle.y}, c, {0, 0}});
    constexpr float kQuarter = 1.5707964f;
    for (int corner = 0; corner < 4; ++corner) {
        // Both ends of each arc are included, and the straight sides come from joining one arc's
        // end to the next one's start. Four steps give 20 rim points.
        for (int s = 0; s <= steps; ++s) {
            const float a = kQuarter * (float(corner) + float(s) / float(steps));
            const Vec2 p = centres[corner] + Vec2{std::cos(a), std::sin(a)} * radius;
            vertices_.push_back(SDL_Vertex{{p.x, p.y}, c, {0, 0}});
        }
    }
    const int rim = int(vertices_.size()) - 1;
    for (int i = 0; i < rim; ++i) {
        indices_.push_back(0);
        indices_.push_back(1 + i);
        // The remainder leads the last rim point back to vertex 1 and closes the shape; vertex 0
        // is the centre.
        indices_.push_back(1 + (i + 1) % rim);
    }
    SDL_RenderGeometry(renderer_.get(), nullptr, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
}

// Builds a strip with two vertices per point, one on each side of the line, and two triangles per
// segment. One non-finite point drops the whole line.
void SdlRenderer::draw_line(const Vec2* points, int count, float width_px, Color color) {
    if (!points || count < 2 || !std::isfinite(width_px) || !(color.a > 0)) return;
    points_.clear();
    for (int i = 0; i < count; ++i) {
        const Vec2 p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        // Repeated points have no direction to build a join from.
        if (points_.empty() || (p - points_.back()).length() > 1e-3f) points_.push_back(p);
    }
    if (points_.size() < 2) return;

    // Widths under one pixel, zero and negative ones included, are drawn one pixel wide.
    const float half = std::max(width_px, 1.f) / 2;
    const SDL_Color c = to_sdl(color);
    vertices_.clear();
    indices_.clear();
    const std::size_t n = points_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = points_[i];
        Vec2 in = i > 0 ? (p - points_[i - 1]).normalized() : Vec2{};
        Vec2 out = i + 1 < n ? (points_[i + 1] - p).normalized() : Vec2{};
        // An end point has one segment, which stands in for both directions, so the line is cut
        // off square there.
        if (i == 0) in = out;
        if (i + 1 == n) out = in;
        const Vec2 normal_in{-in.y, in.x}, normal_out{-out.y, out.x};
        Vec2 miter = (normal_in + normal_out).normalized();
        float reach = half;
        if (miter == Vec2{}) {
            miter = normal_out;  // the line turns straight back
        } else {
            // The cosine is that of half the turn, and dividing by it keeps both segments at full
            // width up to the join. For a width of 4 and a right-angle turn, half is 2, the cosine
            // 0.707 and the reach 2.83. Turns beyond 120 degrees have a cosine under 0.5 and are
            // held at a reach of 4.
            const float cosine = miter.x * normal_out.x + miter.y * normal_out.y;
            reach = std::min(half / std::max(cosine, 1e-3f), half * kMiterLimit);
        }
        const Vec2 a = p + miter * reach, b = p - miter * reach;
        vertices_.push_back(SDL_Vertex{{a.x, a.y}, c, {0, 0}});
        vertices_.push_back(SDL_Vertex{{b.x, b.y}, c, {0, 0}});
    }
    for (int i = 0; i + 1 < int(n); ++i) {
        const int k = 2 * i;
        // Point i owns vertices 2i and 2i + 1, so neighbouring segments share the pair at their
        // join. Three points make 6 vertices and 12 indices.
        indices_.insert(indices_.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
    SDL_RenderGeometry(renderer_.get(), nullptr, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
}

// An outline with no alpha counts as none, so no outline font is opened for it and measuring adds
// no room.
GlyphCache::Face SdlRenderer::text_face(const TextStyle& style) {
    const bool outlined = style.outline_px > 0 && style.outline.a > 0;
    return glyphs_.face(style.size_px, style.bold, outlined ? style.outline_px : 0.f);
}

// Calls at_pen with each character and its pen position, and returns the final pen. Positions are
// in the face's own pixels, before scaling. Measuring and drawing both go through here, which
// keeps alignment in step with what is drawn.
template <class AtPen>
int SdlRenderer::walk_line(const GlyphCache::Face& face, std::string_view line, AtPen&& at_pen) {
    int pen = 0;
    char32_t previous = 0;
    for (std::size_t i = 0; i < line.size();) {
        const char32_t c = next_char(line, i);
        // Skipped before previous is set, so the characters on either side of it are still kerned
        // as neighbours.
        if (c == '\r') continue;
        if (previous) pen += glyphs_.kerning(face, previous, c);
        previous = c;
        at_pen(c, pen);
        // An outlined glyph advances as its fill does, so both passes of a text line up.
        pen += glyphs_.glyph(face, c, false).advance;
    }
    return pen;
}

float SdlRenderer::line_width(const GlyphCache::Face& face, std::string_view line) {
    return float(walk_line(face, line, [](char32_t, int) {})) * face.scale;
}

float SdlRenderer::text_size_at_or_below(float px) {
    for (int n = int(std::floor(px)); n > 1; --n)
        if (GlyphCache::size_bucket(float(n)) == n) return float(n);
    return px;
}

Vec2 SdlRenderer::measure_text(std::string_view utf8, const TextStyle& style) {
    const GlyphCache::Face face = text_face(style);
    if (!face.fill || utf8.empty()) return {};
    float widest = 0;
    int lines = 0;
    // The bound includes the size itself, so text ending in a newline counts an empty last line:
    // "a\n" gives two lines, as the newline count in draw_glyphs does. The min turns a failed find
    // into the end of the text.
    for (std::size_t start = 0; start <= utf8.size(); ++lines) {
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        widest = std::max(widest, line_width(face, utf8.substr(start, end - start)));
        start = end + 1;
    }
    // The stroke sticks out on both sides, so its width is added twice to each dimension: 2 face
    // pixels at scale 1 add 4.
    const float ring = 2 * float(face.outline_px) * face.scale;
    return {widest + ring, float(lines * face.line_skip) * face.scale + ring};
}

void SdlRenderer::draw_glyphs(const GlyphCache::Face& face, std::string_view utf8, Rect box, TextAlign align,
                              bool outline, Color color) {
    const SDL_Color tint = to_sdl(color);
    // Taken from the face in the fill pass as well, so fill and outline start from the same
    // origin.
    const float ring = float(face.outline_px) * face.scale;
    const float line_height = float(face.line_skip) * face.scale;
    const int lines = 1 + int(std::count(utf8.begin(), utf8.end(), '\n'));
    // Whole pixels for the line's origin, so text at its own size is not smeared by filtering.
    float top = std::round(box.y + (box.h - float(lines) * line_height) / 2);
    for (std::size_t start = 0; start <= utf8.size(); top += line_height) {
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        const std::string_view line = utf8.substr(start, end - start);
        start = end + 1;
        const float width = line_width(face, line);
        // Left and right alignment keep the stroke inside the box by moving in by its width;
        // centred text needs no such shift, as the stroke is equal on both sides.
        const float left = std::round(align == TextAlign::Left    ? box.x + ring
                                      : align == TextAlign::Right ? box.x + box.w - ring - width
                                                                  : box.x + (box.w - width) / 2);
        walk_line(face, line, [&](char32_t c, int pen) {
            const GlyphCache::Glyph& g = glyphs_.glyph(face, c, outline);
            if (!g.texture) return;
            // An outline glyph's offsets already include its stroke, reaching up and left of the
            // pen, so both passes use the same formula.
            const SDL_FRect to{left + float(pen + g.x) * face.scale, top + float(g.y) * face.scale,
                               float(g.w) * face.scale, float(g.h) * face.scale};
            // At its own size (SDL cuts the rect to whole pixels), a glyph is blended as it is.
            if (g.pixels && int(to.w) == g.w && int(to.h) == g.h) {
                SDL_RenderFlush(renderer_.get());
                blend_image({g.pixels.get(), &g.spans, g.layout}, *image_, int(to.x), int(to.y),
                            Modulation{tint.r, tint.g, tint.b, tint.a});
                // Leaves the callback alone; the walk goes on with the next character.
                return;
            }
            SDL_SetTextureColorMod(g.texture.get(), tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(g.texture.get(), tint.a);
            SDL_RenderCopyF(renderer_.get(), g.texture.get(), nullptr, &to);
        });
    }
}

void SdlRenderer::draw_text(std::string_view utf8, Rect box, const TextStyle& style) {
    if (utf8.empty() || !finite(box) || !(style.color.a > 0 || style.outline.a > 0)) return;
    const GlyphCache::Face face = text_face(style);
    if (!face.fill) return;
    // Every outline first, so no stroke covers a neighbour's fill.
    if (face.outline) draw_glyphs(face, utf8, box, style.align, true, style.outline);
    if (style.color.a > 0) draw_glyphs(face, utf8, box, style.align, false, style.color);
}

bool SdlRenderer::save_png(const std::filesystem::path& file) {
    // Refused inside a frame, since the picture is unfinished and reading back would also change
    // the render target under the draws.
    if (in_frame_ || !has_frame_) {
        Log::warning("no finished frame to save as " + file.string());
        return false;
    }
    SurfacePtr read_back;
    SDL_Surface* picture = image_.get();
    // Here has_frame_ implies that frame_ exists, as end_frame sets it from that.
    if (!image_) {
        int w = 0, h = 0;
        SDL_QueryTexture(frame_.get(), nullptr, nullptr, &w, &h);
        read_back.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        // SDL reads from the current target, so the frame texture is selected for the read. The
        // window is put back before the result is checked, so a failure leaves the same target as
        // a success.
        SDL_SetRenderTarget(renderer_.get(), frame_.get());
        const bool read = read_back && SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                            read_back->pixels, read_back->pitch) == 0;
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        if (!read) {
            Log::warning("cannot read the frame back for " + file.string() + ": " + SDL_GetError());
            return false;
        }
        // picture only borrows the surface; read_back is declared outside this block so that it
        // lives until the file is written.
        picture = read_back.get();
    }
    if (IMG_SavePNG(picture, file.string().c_str()) != 0) {
        Log::warning("cannot write " + file.string() + ": " + SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRenderer::sprite_exists(std::string_view name) { return sprites_.exists(name); }

std::unique_ptr<SdlRenderer> make_offscreen(const std::filesystem::path& assets_dir, int w, int h, bool own_blend) {
    // Sizes below one are raised to one pixel, so a zero or negative request still gives an image
    // to draw into.
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!image) throw std::runtime_error(std::string("offscreen image: ") + SDL_GetError());
    // The software renderer draws into this surface without owning it, so both move into the same
    // object. Moving the handle leaves the surface where it is.
    RendererPtr renderer(SDL_CreateSoftwareRenderer(image.get()));
    if (!renderer) throw std::runtime_error(std::string("offscreen renderer: ") + SDL_GetError());
    return std::make_unique<SdlRenderer>(std::move(image), std::move(renderer), assets_dir, own_blend);
}

}  // namespace lw::sdl

namespace lw {

std::unique_ptr<Renderer> make_offscreen_renderer(const std::filesystem::path& assets_dir, int w, int h) {
    // Asks for our own blender; the constructor still falls back to SDL's if the two do not match
    // here.
    return sdl::make_offscreen(assets_dir, w, h, true);
}

}  // namespace lw
