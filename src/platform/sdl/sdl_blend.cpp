#include "platform/sdl/sdl_blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the compiler can build one function for AVX2 alone, the blend also runs eight pixels at a
// time on processors that have it, chosen when the program runs; the build itself stays SSE2.
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define LW_BLEND_AVX2 1
#include <immintrin.h>
#endif

#include "platform/sdl/sdl_handles.h"

namespace lw::sdl {

namespace {

// A clear gap this short inside a run is blended over (alpha 0 keeps the pixel under it) rather
// than splitting the run; an opaque stretch this long is copied rather than blended.
constexpr int kBridgedGap = 16;
constexpr int kCopiedStretch = 16;

Uint32 alpha_of(Uint32 p) { return p >> 24; }

// Repeatable noise for the start-up checks against SDL.
struct Noise {
    Uint32 seed;
    Uint32 operator()() { return seed = seed * 1664525u + 1013904223u; }
};

const Uint32* row_of(const SDL_Surface& s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + std::ptrdiff_t(y) * s.pitch);
}

Uint32* row_of(SDL_Surface& s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + std::ptrdiff_t(y) * s.pitch);
}

// SDL's blend of one pixel of its own layout: each channel is the sum of the source and
// destination shares, each rounded down on its own; the source's alpha counts as a channel of 255.
// Alpha 0 and 255 are exact.
Uint32 blend_same_order(Uint32 s, Uint32 d) {
    const Uint32 a = alpha_of(s);
    if (a == 0) return d;
    if (a == 255) return s;
    const Uint32 keep = 255 - a;
    Uint32 out = ((255 * a) >> 8) + ((alpha_of(d) * keep) >> 8);
    for (int shift = 16; shift >= 0; shift -= 8) {
        const Uint32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out = out << 8 | (((sc * a) >> 8) + ((dc * keep) >> 8));
    }
    return out;
}

// SDL's blend of one pixel from the other layout (s already put in ARGB order): each channel moves
// from the destination toward the source by alpha/256 of the way, rounded down, which is
// (s * a + d * (256 - a)) / 256; the alpha is the source's plus the destination's share.
Uint32 blend_reordered(Uint32 s, Uint32 d) {
    const Uint32 a = alpha_of(s);
    if (a == 0) return d;
    if (a == 255) return s;
    const Uint32 towards = 256 - a;
    Uint32 out = a + ((alpha_of(d) * (255 - a)) >> 8);
    for (int shift = 16; shift >= 0; shift -= 8) {
        const Uint32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out = out << 8 | ((sc * a + dc * towards) >> 8);
    }
    return out;
}

// With a modulation SDL blends channel by channel instead, for either layout: modulate,
// premultiply, then add the destination's share, each step divided by 255 and rounded down.
Uint32 blend_modulated(Uint32 s, Uint32 d, Modulation m) {
    const Uint32 sa = alpha_of(s) * m.a / 255;
    Uint32 sr = ((s >> 16) & 0xFF) * m.r / 255, sg = ((s >> 8) & 0xFF) * m.g / 255, sb = (s & 0xFF) * m.b / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    const Uint32 keep = 255 - sa;
    const Uint32 da = sa + keep * alpha_of(d) / 255;
    const Uint32 dr = sr + keep * ((d >> 16) & 0xFF) / 255;
    const Uint32 dg = sg + keep * ((d >> 8) & 0xFF) / 255;
    const Uint32 db = sb + keep * (d & 0xFF) / 255;
    return da << 24 | dr << 16 | dg << 8 | db;
}

#if defined(__SSE2__)
// Two pixels widened to 16 bits a channel, blended as blend_same_order does for alphas 1 to 254.
[[gnu::always_inline]] inline __m128i same_order_pair(__m128i s16, __m128i d16) {
    const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i src = _mm_or_si128(s16, alpha_lanes);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(src, a), 8), _mm_srli_epi16(_mm_mullo_epi16(d16, keep), 8));
}

// The same as blend_reordered does; the colour sum stays below 65,536, so 16 bits hold it.
[[gnu::always_inline]] inline __m128i reordered_pair(__m128i s16, __m128i d16) {
    const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m128i towards = _mm_sub_epi16(_mm_set1_epi16(256), a);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i colour = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, towards)), 8);
    const __m128i alpha = _mm_add_epi16(a, _mm_srli_epi16(_mm_mullo_epi16(d16, keep), 8));
    return _mm_or_si128(_mm_andnot_si128(alpha_lanes, colour), _mm_and_si128(alpha_lanes, alpha));
}

template <__m128i (*Pair)(__m128i, __m128i)>
[[gnu::always_inline]] inline __m128i blend_four(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha_mask = _mm_set1_epi32(int(0xFF000000u));
    // Alpha 255 takes the source and alpha 0 keeps the destination, exactly.
    const __m128i a = _mm_and_si128(s, alpha_mask);
    const __m128i opaque = _mm_cmpeq_epi32(a, alpha_mask);
    const __m128i clear = _mm_cmpeq_epi32(a, zero);
    const int opaque_bits = _mm_movemask_epi8(opaque);
    if (opaque_bits == 0xFFFF) return s;
    if ((opaque_bits | _mm_movemask_epi8(clear)) == 0xFFFF) return _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, d));
    const __m128i lo = Pair(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = Pair(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    const __m128i blended = _mm_andnot_si128(_mm_or_si128(opaque, clear), mixed);
    return _mm_or_si128(blended, _mm_or_si128(_mm_and_si128(opaque, s), _mm_and_si128(clear, d)));
}

// Blends a row of at least four pixels four at a time. The last four are blended first, from the
// destination as it was, and stored last, so a row that is not a multiple of four needs no pixel
// by pixel tail: the pixels both cover come out the same from either.
template <__m128i (*Pair)(__m128i, __m128i)>
void blend_fours(Uint32* dst, const Uint32* src, int n) {
    auto load = [](const Uint32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i last = blend_four<Pair>(load(src + n - 4), load(dst + n - 4));
    for (int i = 0; i + 4 < n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blend_four<Pair>(load(src + i), load(dst + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 4), last);
}
#if defined(LW_BLEND_AVX2)
#define LW_AVX2 __attribute__((target("avx2"), always_inline)) inline
// The pair blends above, on four pixels at once in two 128-bit halves; unpacking and packing work
// within each half, so the pixels come back in their order.
LW_AVX2 __m256i same_order_quad(__m256i s16, __m256i d16) {
    const __m256i alpha_lanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const __m256i src = _mm256_or_si256(s16, alpha_lanes);
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(src, a), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(d16, keep), 8));
}

LW_AVX2 __m256i reordered_quad(__m256i s16, __m256i d16) {
    const __m256i alpha_lanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m256i towards = _mm256_sub_epi16(_mm256_set1_epi16(256), a);
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const __m256i colour =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s16, a), _mm256_mullo_epi16(d16, towards)), 8);
    const __m256i alpha = _mm256_add_epi16(a, _mm256_srli_epi16(_mm256_mullo_epi16(d16, keep), 8));
    return _mm256_or_si256(_mm256_andnot_si256(alpha_lanes, colour), _mm256_and_si256(alpha_lanes, alpha));
}

template <__m256i (*Quad)(__m256i, __m256i)>
LW_AVX2 __m256i blend_eight(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha_mask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i a = _mm256_and_si256(s, alpha_mask);
    const __m256i opaque = _mm256_cmpeq_epi32(a, alpha_mask);
    const __m256i clear = _mm256_cmpeq_epi32(a, zero);
    const int opaque_bits = _mm256_movemask_epi8(opaque);
    if (opaque_bits == -1) return s;
    if ((opaque_bits | _mm256_movemask_epi8(clear)) == -1)
        return _mm256_or_si256(_mm256_and_si256(opaque, s), _mm256_andnot_si256(opaque, d));
    const __m256i lo = Quad(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    const __m256i hi = Quad(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    const __m256i mixed = _mm256_packus_epi16(lo, hi);
    const __m256i blended = _mm256_andnot_si256(_mm256_or_si256(opaque, clear), mixed);
    return _mm256_or_si256(blended, _mm256_or_si256(_mm256_and_si256(opaque, s), _mm256_and_si256(clear, d)));
}

// As blend_fours, eight at a time, for rows of at least eight pixels.
template <__m256i (*Quad)(__m256i, __m256i)>
__attribute__((target("avx2"))) void blend_eights(Uint32* dst, const Uint32* src, int n) {
    const auto* s = reinterpret_cast<const __m256i*>(src);
    auto* d = reinterpret_cast<__m256i*>(dst);
    const __m256i last = blend_eight<Quad>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + n - 8)),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + n - 8)));
    for (int i = 0; i + 8 < n; i += 8, ++s, ++d) _mm256_storeu_si256(d, blend_eight<Quad>(_mm256_loadu_si256(s), _mm256_loadu_si256(d)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 8), last);
}

// Asked before main may run, so the processor is looked at first.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

// x / 255 rounded down, exact for every x up to 255 * 255, in each 16-bit lane.
[[gnu::always_inline]] inline __m128i div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels widened to 16 bits a channel, blended as blend_modulated does; mod holds the
// modulation in both pixels' lanes. Premultiplying the alpha by itself is skipped by multiplying
// it by 255 instead, and premultiplying an opaque pixel changes nothing, so no pixel is special.
[[gnu::always_inline]] inline __m128i modulated_pair(__m128i s16, __m128i d16, __m128i mod) {
    const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i s = div255(_mm_mullo_epi16(s16, mod));
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i by = _mm_or_si128(_mm_andnot_si128(alpha_lanes, a), _mm_and_si128(alpha_lanes, _mm_set1_epi16(255)));
    const __m128i premultiplied = div255(_mm_mullo_epi16(s, by));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(premultiplied, div255(_mm_mullo_epi16(d16, keep)));
}
#endif

}  // namespace

void blend_row(Uint32* dst, const Uint32* src, int n, SourceLayout layout) {
#if defined(LW_BLEND_AVX2)
    if (n >= 8 && kHasAvx2) {
        if (layout == SourceLayout::Argb) blend_eights<same_order_quad>(dst, src, n);
        else blend_eights<reordered_quad>(dst, src, n);
        return;
    }
#endif
#if defined(__SSE2__)
    if (n >= 4) {
        if (layout == SourceLayout::Argb) blend_fours<same_order_pair>(dst, src, n);
        else blend_fours<reordered_pair>(dst, src, n);
        return;
    }
#endif
    if (layout == SourceLayout::Argb) {
        for (int i = 0; i < n; ++i) dst[i] = blend_same_order(src[i], dst[i]);
    } else {
        for (int i = 0; i < n; ++i) dst[i] = blend_reordered(src[i], dst[i]);
    }
}

void blend_row_modulated(Uint32* dst, const Uint32* src, int n, Modulation mod) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i m = _mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = modulated_pair(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), m);
        const __m128i hi = modulated_pair(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), m);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) dst[i] = blend_modulated(src[i], dst[i], mod);
}

bool layout_of(const SDL_Surface& image, SourceLayout& layout) {
    if (image.format->format == SDL_PIXELFORMAT_ARGB8888) layout = SourceLayout::Argb;
    else if (image.format->format == SDL_PIXELFORMAT_ABGR8888) layout = SourceLayout::Abgr;
    else return false;
    return true;
}

void reorder_to_argb(SDL_Surface& image, int w, int h) {
    for (int y = 0; y < h; ++y) {
        Uint32* row = row_of(image, y);
        for (int x = 0; x < w; ++x) {
            const Uint32 p = row[x];
            row[x] = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
        }
    }
}

SurfacePtr argb_copy(const SDL_Surface& image) {
    SourceLayout layout{};
    if (!layout_of(image, layout)) return nullptr;
    SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, image.w, image.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!copy) return nullptr;
    for (int y = 0; y < image.h; ++y) {
        const Uint32* from = row_of(image, y);
        Uint32* to = row_of(*copy, y);
        std::memcpy(to, from, std::size_t(image.w) * 4);
    }
    if (layout == SourceLayout::Abgr) reorder_to_argb(*copy, image.w, image.h);
    return copy;
}

Spans find_spans(const SDL_Surface& image) {
    Spans spans;
    spans.rows.reserve(std::size_t(image.h) + 1);
    const int w = image.w;
    for (int y = 0; y < image.h; ++y) {
        spans.rows.push_back(std::uint32_t(spans.runs.size()));
        const Uint32* row = row_of(image, y);
        int x = 0;
        while (x < w) {
            while (x < w && alpha_of(row[x]) == 0) ++x;
            if (x == w) break;
            // The run goes on over short clear gaps, up to its last pixel with ink.
            int end = x, last_ink = x;
            while (end < w) {
                if (alpha_of(row[end]) != 0) {
                    last_ink = end++;
                } else if (end - last_ink > kBridgedGap) {
                    break;
                } else {
                    ++end;
                }
            }
            end = last_ink + 1;
            // Long opaque stretches inside it are copied; the rest is blended.
            int start = x;
            for (int i = x; i < end;) {
                if (alpha_of(row[i]) != 255) {
                    ++i;
                    continue;
                }
                int j = i;
                while (j < end && alpha_of(row[j]) == 255) ++j;
                if (j - i >= kCopiedStretch) {
                    if (i > start) spans.runs.push_back({start, i - start, false});
                    spans.runs.push_back({i, j - i, true});
                    start = j;
                }
                i = j;
            }
            if (end > start) spans.runs.push_back({start, end - start, false});
            x = end;
        }
    }
    spans.rows.push_back(std::uint32_t(spans.runs.size()));
    return spans;
}

void blend_image(const BlendSource& from, SDL_Surface& onto, int x, int y, Modulation mod) {
    const SDL_Surface& src = *from.pixels;
    const int w = from.w > 0 ? std::min(from.w, src.w) : src.w, h = from.h > 0 ? std::min(from.h, src.h) : src.h;
    const SDL_Rect& clip = onto.clip_rect;
    // The part of the image inside the clip, in the image's own pixels.
    const int left = std::max(clip.x - x, 0), right = std::min(clip.x + clip.w - x, w);
    const int top = std::max(clip.y - y, 0), bottom = std::min(clip.y + clip.h - y, h);
    if (left >= right || top >= bottom) return;
    const bool modulated = mod.any();
    if (!from.spans) {
        for (int row = top; row < bottom; ++row) {
            const Uint32* s = row_of(src, row) + left;
            Uint32* d = row_of(onto, y + row) + x + left;
            if (modulated) blend_row_modulated(d, s, right - left, mod);
            else blend_row(d, s, right - left, from.layout);
        }
        return;
    }
    const Spans& spans = *from.spans;
    for (int row = top; row < bottom; ++row) {
        const Uint32* s = row_of(src, row);
        Uint32* d = row_of(onto, y + row) + x;
        for (std::uint32_t k = spans.rows[std::size_t(row)]; k < spans.rows[std::size_t(row) + 1]; ++k) {
            const Spans::Run& run = spans.runs[k];
            const int a = std::max(run.x, left), b = std::min(run.x + run.n, right);
            if (a >= b) continue;
            if (modulated) blend_row_modulated(d + a, s + a, b - a, mod);
            else if (run.opaque) std::memcpy(d + a, s + a, std::size_t(b - a) * sizeof(Uint32));
            else blend_row(d + a, s + a, b - a, from.layout);
        }
    }
}

bool blender_matches_sdl() {
    static const bool matches = [] {
        constexpr int kW = 256, kH = 48;
        // Every alpha on every row, with clear and opaque stretches between, over random colours.
        Noise next{12345};
        const Modulation mods[] = {{}, {255, 255, 255, 128}, {200, 100, 50, 255}, {17, 250, 128, 200}, {0, 0, 0, 1}};
        for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
            SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
            SurfacePtr theirs(SDL_CreateRGBSurfaceWithFormat(0, kW + 3, kH, 32, SDL_PIXELFORMAT_ARGB8888));
            SurfacePtr ours(SDL_CreateRGBSurfaceWithFormat(0, kW + 3, kH, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!src || !theirs || !ours) return false;
            for (int y = 0; y < kH; ++y) {
                Uint32* row = row_of(*src, y);
                for (int x = 0; x < kW; ++x) {
                    const int kind = (x / (3 + y % 5)) % 4;
                    const Uint32 alpha = kind == 0 ? 0 : kind == 1 ? 255 : Uint32(x + y * 7) & 0xFF;
                    row[x] = alpha << 24 | (next() & 0xFFFFFF);
                }
            }
            SourceLayout layout{};
            SurfacePtr copy = argb_copy(*src);
            if (!copy || !layout_of(*src, layout)) return false;
            const Spans spans = find_spans(*copy);
            SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
            for (const Modulation& m : mods) {
                for (int y = 0; y < kH; ++y) {
                    Uint32* a = row_of(*theirs, y);
                    Uint32* b = row_of(*ours, y);
                    for (int x = 0; x < kW + 3; ++x) a[x] = b[x] = next();
                }
                SDL_SetSurfaceColorMod(src.get(), m.r, m.g, m.b);
                SDL_SetSurfaceAlphaMod(src.get(), m.a);
                SDL_Rect at{3, 0, kW, kH};
                if (SDL_BlitSurface(src.get(), nullptr, theirs.get(), &at) != 0) return false;
                blend_image({copy.get(), &spans, layout}, *ours, 3, 0, m);
                for (int y = 0; y < kH; ++y)
                    if (std::memcmp(row_of(*theirs, y), row_of(*ours, y), std::size_t(kW + 3) * 4) != 0) return false;
            }
        }
        return true;
    }();
    return matches;
}

bool turn_image(const SDL_Surface& from, int w, int h, double degrees, SDL_FPoint centre, bool flip, SurfacePtr& into,
                SDL_Rect& placed) {
    if (w < 2 || h < 2 || w > from.w || h > from.h || !std::isfinite(degrees)) return false;
    if (degrees / 90 == std::floor(degrees / 90)) return false;
    const double radians = degrees * (M_PI / 180.0);
    const double sine = std::sin(radians), cosine = std::cos(radians);
    // The picture's extent is found from the centres of its corner pixels, not their outer edges.
    const double cx = centre.x, cy = centre.y;
    const double xs[4] = {-cx + 0.5, (double(w) - cx) - 0.5, -cx + 0.5, (double(w) - cx) - 0.5};
    const double ys[4] = {-cy + 0.5, -cy + 0.5, (double(h) - cy) - 0.5, (double(h) - cy) - 0.5};
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (int i = 0; i < 4; ++i) {
        const double x = xs[i] * cosine - ys[i] * sine, y = xs[i] * sine + ys[i] * cosine;
        left = std::fmin(left, x);
        right = std::fmax(right, x);
        top = std::fmin(top, y);
        bottom = std::fmax(bottom, y);
    }
    const int x0 = int(std::floor(left + cx)), y0 = int(std::floor(top + cy));
    const int tw = int(std::ceil(right + cx)) - x0, th = int(std::ceil(bottom + cy)) - y0;
    if (tw <= 0 || th <= 0) return false;
    if (!into || into->w < tw || into->h < th) {
        into.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(tw, into ? into->w : 0), std::max(th, into ? into->h : 0), 32,
                                                  SDL_PIXELFORMAT_ARGB8888));
        if (!into) return false;
    }
    // Sixteen bits of fraction, stepping along a row by whole units: the rounding is SDL's.
    const int step_x = int(cosine * 65536), step_y = int(-sine * 65536);
    const int origin_x = int(cx * 65536.0), origin_y = int(cy * 65536.0);
    constexpr int kHalf = 1 << 15;
    const int last_x = w - 1, last_y = h - 1;
    for (int y = 0; y < th; ++y) {
        const double sx = (x0 + 0.5) - cx, sy = (y0 + y + 0.5) - cy;
        int ux = int((step_x * sx - step_y * sy) + origin_x - kHalf);
        int uy = int((step_y * sx + step_x * sy) + origin_y - kHalf);
        Uint32* out = row_of(*into, y);
        for (int x = 0; x < tw; ++x, ux += step_x, uy += step_y) {
            int dx = ux >> 16;
            const int dy = uy >> 16;
            if (flip) dx = last_x - dx;
            if (dx < 0 || dy < 0 || dx >= last_x || dy >= last_y) {
                out[x] = 0;
                continue;
            }
            const Uint32* top_row = row_of(from, dy) + dx;
            const Uint32* bottom_row = row_of(from, dy + 1) + dx;
            Uint32 c00 = top_row[0], c01 = top_row[1], c10 = bottom_row[0], c11 = bottom_row[1];
            if (flip) {
                std::swap(c00, c01);
                std::swap(c10, c11);
            }
            const int ex = ux & 0xFFFF, ey = uy & 0xFFFF;
            Uint32 pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int a0 = int(c00 >> shift & 0xFF), a1 = int(c01 >> shift & 0xFF);
                const int b0 = int(c10 >> shift & 0xFF), b1 = int(c11 >> shift & 0xFF);
                const int upper = ((((a1 - a0) * ex) >> 16) + a0) & 0xFF;
                const int lower = ((((b1 - b0) * ex) >> 16) + b0) & 0xFF;
                pixel |= Uint32(((((lower - upper) * ey) >> 16) + upper) & 0xFF) << shift;
            }
            out[x] = pixel;
        }
    }
    placed = {x0, y0, tw, th};
    return true;
}

bool turn_matches_sdl() {
    static const bool matches = [] {
        constexpr int kW = 96, kH = 80;
        Noise noise{777};
        auto next = [&noise] { return noise() >> 8; };  // the low bits of the noise repeat soonest
        SurfacePtr theirs(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
        SurfacePtr ours(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!theirs || !ours) return false;
        RendererPtr renderer(SDL_CreateSoftwareRenderer(theirs.get()));
        if (!renderer) return false;
        SurfacePtr turned;
        for (int round = 0; round < 24; ++round) {
            const int w = 2 + int(next() % 40), h = 2 + int(next() % 40);
            SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!src) return false;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) row_of(*src, y)[x] = (next() % 3 == 0 ? 0xFF000000u : next() << 24) | (next() & 0xFFFFFF);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) row_of(*theirs, y)[x] = row_of(*ours, y)[x] = next();
            TexturePtr texture(SDL_CreateTextureFromSurface(renderer.get(), src.get()));
            if (!texture) return false;
            SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
            const double degrees = double(int(next() % 72000)) / 100 - 360;
            const SDL_FRect to{float(int(next() % 120) - 30) + float(next() % 4) / 4, float(int(next() % 100) - 30) + float(next() % 4) / 4,
                               float(w), float(h)};
            const SDL_FPoint centre{float(next() % 100) / 100 * float(w), float(next() % 100) / 100 * float(h)};
            const bool flip = round % 3 == 1;
            SDL_RenderCopyExF(renderer.get(), texture.get(), nullptr, &to, degrees, &centre,
                              flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            SDL_RenderFlush(renderer.get());
            SDL_Rect placed{};
            if (turn_image(*src, w, h, degrees, centre, flip, turned, placed))
                blend_image({turned.get(), nullptr, SourceLayout::Argb, placed.w, placed.h}, *ours, int(to.x) + placed.x,
                            int(to.y) + placed.y, {});
            for (int y = 0; y < kH; ++y)
                if (std::memcmp(row_of(*theirs, y), row_of(*ours, y), std::size_t(kW) * 4) != 0) return false;
        }
        return true;
    }();
    return matches;
}

}  // namespace lw::sdl
