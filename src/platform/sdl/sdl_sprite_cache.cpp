#include "platform/sdl/sdl_sprite_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <SDL2/SDL_image.h>

#include "platform/core/log.h"

namespace lw::sdl {

namespace {

// Rasters of every sprite together stay under this many pixels (64 MB of RGBA); the least
// recently drawn go first. A phone's texture memory is the limit this guards.
constexpr std::size_t kPixelBudget = std::size_t{16} << 20;
constexpr int kLargestBucket = 2048;
// Stretched sizes kept per raster: a sprite is drawn at a handful of sizes, while one animated in
// scale would otherwise keep a size for every frame of the animation.
constexpr std::size_t kStretchedPerRaster = 4;

std::vector<unsigned char> read_file(const std::filesystem::path& file) {
    std::size_t size = 0;
    // SDL's reader, not std::ifstream: on a phone the assets live inside the package.
    void* data = SDL_LoadFile(file.string().c_str(), &size);
    if (!data) return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> out(bytes, bytes + size);
    SDL_free(data);
    return out;
}

SDL_RWops* open_bytes(const std::vector<unsigned char>& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path sprites_dir, Offscreen offscreen)
    : renderer_(renderer), offscreen_(offscreen), sprites_dir_(std::move(sprites_dir)) {}

int SpriteCache::size_bucket(float px) {
    if (!(px > 0)) return 8;
    const int n = static_cast<int>(std::ceil(std::min(px, float(kLargestBucket))));
    const int step = n <= 64 ? 8 : n <= 256 ? 16 : 32;
    return std::clamp((n + step - 1) / step * step, step, kLargestBucket);
}

SpriteCache::Entry SpriteCache::load(std::string_view name) const {
    Entry e;
    const std::string stem(name);
    bool svg = true;
    e.file = read_file(sprites_dir_ / (stem + ".svg"));
    if (e.file.empty()) {
        svg = false;
        e.file = read_file(sprites_dir_ / (stem + ".png"));
    }
    if (e.file.empty()) return e;

    // The natural size gives the aspect that every sized rasterisation keeps.
    SurfacePtr natural(IMG_Load_RW(open_bytes(e.file), 1));
    if (!natural || natural->w <= 0 || natural->h <= 0) {
        Log::warning("sprite '" + stem + "' cannot be read: " + SDL_GetError());
        e.file.clear();
        e.warned = true;
        return e;
    }
    e.kind = svg ? Entry::Kind::Svg : Entry::Kind::Bitmap;
    e.natural_w = float(natural->w);
    e.natural_h = float(natural->h);
    return e;
}

SpriteCache::Entry& SpriteCache::entry(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) it = entries_.emplace(std::string(name), load(name)).first;
    return it->second;
}

bool SpriteCache::exists(std::string_view name) { return entry(name).kind != Entry::Kind::Missing; }

SpriteCache::Raster* SpriteCache::raster(std::string_view name, float w, float h) {
    Entry& e = entry(name);
    if (e.kind == Entry::Kind::Missing) {
        if (!e.warned) {
            Log::warning("sprite '" + std::string(name) + "' not found in " + sprites_dir_.string());
            e.warned = true;
        }
        return nullptr;
    }
    int bucket = 0;
    if (e.kind == Entry::Kind::Svg) {
        // Cover the drawn rect on both axes, so a stretched sprite is never magnified.
        const float scale = std::max(w / e.natural_w, h / e.natural_h);
        bucket = size_bucket(std::max(e.natural_w, e.natural_h) * scale);
    }
    for (Raster& r : e.rasters) {
        if (r.bucket == bucket) {
            r.last_used = frame_;
            return &r;
        }
    }
    return rasterise(e, name, bucket);
}

SpriteCache::Raster* SpriteCache::rasterise(Entry& e, std::string_view name, int bucket) {
    SurfacePtr surface;
    if (e.kind == Entry::Kind::Svg) {
        const bool wide = e.natural_w >= e.natural_h;
        // Unlike IMG_Load_RW, the sized loader leaves its source open.
        SDL_RWops* source = open_bytes(e.file);
        surface.reset(IMG_LoadSizedSVG_RW(source, wide ? bucket : 0, wide ? 0 : bucket));
        SDL_RWclose(source);
    } else {
        surface.reset(IMG_Load_RW(open_bytes(e.file), 1));
    }
    TexturePtr texture(surface ? SDL_CreateTextureFromSurface(renderer_, surface.get()) : nullptr);
    if (!texture) {
        if (!e.warned) {
            Log::warning("sprite '" + std::string(name) + "' cannot be drawn: " + SDL_GetError());
            e.warned = true;
        }
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    SurfacePtr pixels;
    if (offscreen_ != Offscreen::No) {
        // In the texture's format, as the blitter holds it, so a stretch reads the same bytes.
        Uint32 format = 0;
        SDL_QueryTexture(texture.get(), &format, nullptr, nullptr, nullptr);
        pixels.reset(SDL_ConvertSurfaceFormat(surface.get(), format, 0));
    }
    ++rasters_created_;
    // Evict before adding, so the eviction cannot move the raster handed back.
    pixels_ += std::size_t(surface->w) * std::size_t(surface->h);
    keep_within_budget();
    e.rasters.push_back(Raster{bucket, std::move(texture), surface->w, surface->h, frame_, std::move(pixels), {}});
    return &e.rasters.back();
}

SpriteCache::Stretched* SpriteCache::sized(Raster& r, int w, int h, bool mirrored) {
    if (!r.pixels || w <= 0 || h <= 0) return nullptr;
    for (Stretched& s : r.stretched) {
        if (s.w == w && s.h == h && s.mirrored == mirrored) {
            s.last_used = frame_;
            return &s;
        }
    }
    const Uint32 format = r.pixels->format->format;
    SurfacePtr sized(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    if (!sized) return nullptr;
    if (w == r.w && h == r.h) {
        // At its own size SDL blends or mirrors the raster without stretching it.
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<Uint8*>(sized->pixels) + y * sized->pitch,
                        static_cast<const Uint8*>(r.pixels->pixels) + y * r.pixels->pitch, std::size_t(w) * 4);
    } else if (SDL_SoftStretchLinear(r.pixels.get(), nullptr, sized.get(), nullptr) != 0) {
        // The blitter stretches a blended sprite into a surface of the drawn size with this very
        // call and then blends that surface in; doing the first half once keeps every pixel the same.
        return nullptr;
    }
    if (mirrored) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(sized->pixels) + y * sized->pitch);
            std::reverse(row, row + w);
        }
    }
    Stretched made{w, h, mirrored, nullptr, nullptr, {}, SourceLayout::Argb, frame_, nullptr};
    if (offscreen_ == Offscreen::OwnBlend) {
        // Reordered once here, so drawing copies opaque runs as they are; the layout it came in
        // still decides how it is blended.
        if (!layout_of(*sized, made.layout)) return nullptr;
        // To mirror a stretched raster SDL stretches it into a surface of its own layout first,
        // and blends that; at the raster's own size it mirrors the raster as it is.
        if (mirrored && (w != r.w || h != r.h)) made.layout = SourceLayout::Argb;
        made.pixels = argb_copy(*sized);
        if (!made.pixels) return nullptr;
        made.spans = find_spans(*made.pixels);
    } else {
        made.texture.reset(SDL_CreateTextureFromSurface(renderer_, sized.get()));
        Uint32 texture_format = 0;
        if (made.texture) SDL_QueryTexture(made.texture.get(), &texture_format, nullptr, nullptr, nullptr);
        // A texture in another format would be converted, and a conversion could round
        // differently. Either way this raster is left to SDL from now on, rather than failing
        // again every draw.
        if (!made.texture || texture_format != format) {
            r.pixels.reset();
            return nullptr;
        }
        SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
    }
    if (r.stretched.size() < kStretchedPerRaster) {
        r.stretched.push_back(std::move(made));
        return &r.stretched.back();
    }
    Stretched& oldest = *std::min_element(r.stretched.begin(), r.stretched.end(),
                                          [](const Stretched& a, const Stretched& b) { return a.last_used < b.last_used; });
    oldest = std::move(made);
    return &oldest;
}

SDL_Texture* SpriteCache::stretched(Raster& r, int w, int h) {
    if (offscreen_ != Offscreen::SdlBlend) return nullptr;
    Stretched* s = sized(r, w, h, false);
    return s ? s->texture.get() : nullptr;
}

BlendSource SpriteCache::blend_source(Raster& r, int w, int h, bool mirrored) {
    SourceLayout layout{};
    if (offscreen_ != Offscreen::OwnBlend || !r.pixels || !layout_of(*r.pixels, layout)) return {};
    Stretched* s = sized(r, w, h, mirrored);
    return s ? BlendSource{s->pixels.get(), &s->spans, s->layout} : BlendSource{};
}

BlendSource SpriteCache::turn_source(Raster& r, int w, int h) {
    SourceLayout layout{};
    if (offscreen_ != Offscreen::OwnBlend || !r.pixels || !layout_of(*r.pixels, layout)) return {};
    Stretched* s = sized(r, w, h, false);
    if (!s || !s->pixels) return {};
    // SDL stretches into ARGB8888 and turns and blends from there; at its own size it turns the
    // raster in the raster's layout.
    return {s->pixels.get(), nullptr, w == r.w && h == r.h ? layout : SourceLayout::Argb, w, h};
}

SDL_Texture* SpriteCache::turnable(Raster& r, int w, int h) {
    SourceLayout layout{};
    if (offscreen_ != Offscreen::OwnBlend || !r.pixels || !layout_of(*r.pixels, layout) || (w == r.w && h == r.h))
        return nullptr;
    Stretched* s = sized(r, w, h, false);
    if (!s || !s->pixels) return nullptr;
    if (!s->turnable) {
        TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, s->pixels.get()));
        Uint32 format = 0;
        if (texture) SDL_QueryTexture(texture.get(), &format, nullptr, nullptr, nullptr);
        // SDL stretches into ARGB8888 whatever the raster's layout, and turns and blends from there.
        if (!texture || format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        // The raster's scale mode, which decides whether SDL turns it smoothly.
        SDL_ScaleMode mode = SDL_ScaleModeLinear;
        SDL_GetTextureScaleMode(r.texture.get(), &mode);
        SDL_SetTextureScaleMode(texture.get(), mode);
        s->turnable = std::move(texture);
    }
    return s->turnable.get();
}

BlendSource SpriteCache::blend_part(Raster& r, SDL_Rect src, int w, int h) {
    SourceLayout layout{};
    if (offscreen_ != Offscreen::OwnBlend || !r.pixels || !layout_of(*r.pixels, layout) || w <= 0 || h <= 0 ||
        src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > r.w || src.y + src.h > r.h)
        return {};
    SurfacePtr& scratch = layout == SourceLayout::Argb ? scratch_argb_ : scratch_abgr_;
    if (!scratch || scratch->w < w || scratch->h < h) {
        const int sw = std::max(w, scratch ? scratch->w : 0), sh = std::max(h, scratch ? scratch->h : 0);
        scratch.reset(SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, r.pixels->format->format));
        if (!scratch) return {};
    }
    SDL_Rect to{0, 0, w, h};
    if (w == src.w && h == src.h) {
        // Unstretched, SDL blends the part straight from the raster.
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<Uint8*>(scratch->pixels) + y * scratch->pitch,
                        static_cast<const Uint8*>(r.pixels->pixels) + (src.y + y) * r.pixels->pitch + src.x * 4,
                        std::size_t(w) * 4);
    } else if (SDL_SoftStretchLinear(r.pixels.get(), &src, scratch.get(), &to) != 0) {
        // Stretched, SDL stretches the part into a surface of the drawn size with this very call
        // and blends that in.
        return {};
    }
    if (layout == SourceLayout::Abgr) reorder_to_argb(*scratch, w, h);
    r.last_used = frame_;
    return {scratch.get(), nullptr, layout, w, h};
}

void SpriteCache::keep_within_budget() {
    while (pixels_ > kPixelBudget) {
        Entry* oldest_entry = nullptr;
        std::size_t oldest = 0;
        std::uint64_t oldest_use = std::numeric_limits<std::uint64_t>::max();
        for (auto& [name, e] : entries_) {
            for (std::size_t i = 0; i < e.rasters.size(); ++i) {
                if (e.rasters[i].last_used < oldest_use) {
                    oldest_use = e.rasters[i].last_used;
                    oldest_entry = &e;
                    oldest = i;
                }
            }
        }
        // Everything left is on screen this frame; going over beats drawing holes.
        if (!oldest_entry || oldest_use >= frame_) return;
        const Raster& r = oldest_entry->rasters[oldest];
        pixels_ -= std::size_t(r.w) * std::size_t(r.h);
        oldest_entry->rasters.erase(oldest_entry->rasters.begin() + std::ptrdiff_t(oldest));
    }
}

}  // namespace lw::sdl
