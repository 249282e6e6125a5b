#include "platform/sdl/sdl_blend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/sdl/sdl_renderer.h"
#include "support/pixels.h"

namespace lw::sdl {
namespace {

Uint32* row_of(SDL_Surface& s, int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + y * s.pitch); }

SurfacePtr make_surface(int w, int h, Uint32 format) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    EXPECT_TRUE(s) << SDL_GetError();
    return s;
}

// An image whose rows mix clear, opaque and partly transparent stretches of every length, so the
// runs found in it start and end everywhere, over random colours.
void fill_mixed(SDL_Surface& s, std::mt19937& rng) {
    std::uniform_int_distribution<int> stretch(1, 24), kind(0, 3), byte(0, 255);
    for (int y = 0; y < s.h; ++y) {
        Uint32* row = row_of(s, y);
        for (int x = 0; x < s.w;) {
            const int k = kind(rng), n = stretch(rng);
            for (int i = 0; i < n && x < s.w; ++i, ++x) {
                const Uint32 a = k == 0 ? 0 : k == 1 ? 255 : Uint32(byte(rng));
                row[x] = a << 24 | (Uint32(rng()) & 0xFFFFFF);
            }
        }
    }
}

void fill_random(SDL_Surface& s, std::mt19937& rng) {
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) row_of(s, y)[x] = Uint32(rng());
}

TEST(OwnBlender, IsInUseOnThisMachine) {
    // Were it not, every comparison below and in the renderer's tests would compare SDL with itself.
    EXPECT_TRUE(blender_matches_sdl());
    auto r = make_offscreen(LASTWALL_SOURCE_ASSETS, 8, 8, true);
    EXPECT_TRUE(r->own_blend());
    EXPECT_FALSE(make_offscreen(LASTWALL_SOURCE_ASSETS, 8, 8, false)->own_blend());
    EXPECT_TRUE(r->own_turn());
    EXPECT_FALSE(make_offscreen(LASTWALL_SOURCE_ASSETS, 8, 8, false)->own_turn());
}

// Random source and destination pixels, every alpha, both source layouts, with and without
// modulation, blitted by SDL and by ours at every width and offset and partly over the edges:
// every pixel must come out the same.
TEST(OwnBlender, GivesSdlsPixelsForEveryAlphaLayoutAndModulation) {
    struct Case {
        const char* what;
        Uint32 format;
        Modulation mod;
    };
    const Case cases[] = {
        {"own layout", SDL_PIXELFORMAT_ARGB8888, {}},
        {"other layout", SDL_PIXELFORMAT_ABGR8888, {}},
        {"own layout, alpha", SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 77}},
        {"other layout, alpha", SDL_PIXELFORMAT_ABGR8888, {255, 255, 255, 200}},
        {"own layout, colour", SDL_PIXELFORMAT_ARGB8888, {255, 40, 0, 255}},
        {"other layout, colour", SDL_PIXELFORMAT_ABGR8888, {90, 255, 254, 255}},
        {"other layout, both", SDL_PIXELFORMAT_ABGR8888, {10, 200, 128, 1}},
        {"own layout, fully faded", SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 0}},
    };
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> width(1, 61), height(1, 5), at(-20, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto theirs = make_surface(64, 64, SDL_PIXELFORMAT_ARGB8888);
        auto ours = make_surface(64, 64, SDL_PIXELFORMAT_ARGB8888);
        for (int round = 0; round < 120; ++round) {
            const int w = width(rng), h = height(rng), x = at(rng), y = at(rng);
            auto src = make_surface(w, h, c.format);
            // Mixed stretches half the time, pure noise the other, so every alpha meets every colour.
            if (round % 2) fill_mixed(*src, rng);
            else fill_random(*src, rng);
            fill_random(*theirs, rng);
            std::memcpy(ours->pixels, theirs->pixels, std::size_t(theirs->pitch) * 64);

            SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceColorMod(src.get(), c.mod.r, c.mod.g, c.mod.b);
            SDL_SetSurfaceAlphaMod(src.get(), c.mod.a);
            SDL_Rect to{x, y, w, h};
            ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, theirs.get(), &to), 0);

            SourceLayout layout{};
            ASSERT_TRUE(layout_of(*src, layout));
            auto copy = argb_copy(*src);
            const Spans spans = find_spans(*copy);
            blend_image({copy.get(), &spans, layout}, *ours, x, y, c.mod);

            std::string where;
            ASSERT_EQ(test::differing_pixels(*theirs, *ours, &where), 0) << w << "x" << h << " at " << x << "," << y << ": " << where;
        }
    }
}

TEST(OwnBlender, RowBlendMatchesSdlOverLongNoisyRows) {
    // A few hundred thousand pairs through the four-at-a-time loops and their tails.
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        std::mt19937 rng(format);
        auto src = make_surface(1023, 160, format);
        auto theirs = make_surface(1023, 160, SDL_PIXELFORMAT_ARGB8888);
        fill_random(*src, rng);
        fill_random(*theirs, rng);
        auto ours = argb_copy(*theirs);
        auto copy = argb_copy(*src);
        SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
        ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, theirs.get(), nullptr), 0);
        SourceLayout layout{};
        ASSERT_TRUE(layout_of(*src, layout));
        for (int y = 0; y < 160; ++y) blend_row(row_of(*ours, y), row_of(*copy, y), 1023 - y % 4, layout);
        for (int y = 0; y < 160; ++y) {
            const int n = 1023 - y % 4;
            ASSERT_EQ(std::memcmp(row_of(*theirs, y), row_of(*ours, y), std::size_t(n) * 4), 0) << "row " << y;
        }
    }
}

TEST(OwnBlender, SpansCoverEveryInkedPixelAndCopyOnlyOpaqueOnes) {
    std::mt19937 rng(99);
    auto image = make_surface(300, 40, SDL_PIXELFORMAT_ARGB8888);
    fill_mixed(*image, rng);
    // A row with no ink and a row that is all ink.
    for (int x = 0; x < 300; ++x) row_of(*image, 0)[x] = 0x00FFFFFF;
    for (int x = 0; x < 300; ++x) row_of(*image, 1)[x] = 0xFF102030;
    const Spans spans = find_spans(*image);
    ASSERT_EQ(spans.rows.size(), 41u);
    EXPECT_EQ(spans.rows[0], spans.rows[1]) << "a clear row has no runs";
    ASSERT_EQ(spans.rows[2] - spans.rows[1], 1u);
    EXPECT_TRUE(spans.runs[spans.rows[1]].opaque);
    EXPECT_EQ(spans.runs[spans.rows[1]].n, 300);
    for (int y = 0; y < 40; ++y) {
        std::vector<int> covered(300, 0);
        int end = 0;
        for (std::uint32_t k = spans.rows[std::size_t(y)]; k < spans.rows[std::size_t(y) + 1]; ++k) {
            const Spans::Run& run = spans.runs[k];
            ASSERT_GE(run.x, end) << "runs go left to right without overlapping, row " << y;
            ASSERT_LE(run.x + run.n, 300);
            end = run.x + run.n;
            for (int x = run.x; x < end; ++x) {
                ++covered[std::size_t(x)];
                if (run.opaque) {
                    ASSERT_EQ(row_of(*image, y)[x] >> 24, 255u) << x << "," << y;
                }
            }
        }
        for (int x = 0; x < 300; ++x)
            if (row_of(*image, y)[x] >> 24) {
                ASSERT_EQ(covered[std::size_t(x)], 1) << "inked pixel " << x << "," << y;
            }
    }
}

// The game's own sprites drawn by a renderer with our blender and by one that leaves blending to
// SDL, frame after frame: at their raster's size and stretched, mirrored, tinted, faded, filled
// part way, across every edge and at more sizes than are kept per raster, among rects and text
// that SDL draws.
TEST(OwnBlender, RealSpritesDrawTheSameAsSdlDrawsThem) {
    const char* looks[] = {"hero_archer", "hero_knight_attack", "bg_world0", "fx_explosion", "monster_grunt",
                           "cell", "icon_bet", "ui_bar_fill"};
    auto ours = make_offscreen(LASTWALL_SOURCE_ASSETS, 320, 200, true);
    auto theirs = make_offscreen(LASTWALL_SOURCE_ASSETS, 320, 200, false);
    ASSERT_TRUE(ours->own_blend());
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-60, 300), size(0.6f, 140), unit(0, 1);
    struct Draw {
        const char* look;
        Rect dst;
        Color tint;
        bool flip;
        FillMethod fill;
        float amount;
    };
    const FillMethod fills[] = {FillMethod::None, FillMethod::Horizontal, FillMethod::None, FillMethod::Vertical};
    for (int frame = 0; frame < 12; ++frame) {
        std::vector<Draw> draws;
        for (int i = 0; i < 40; ++i) {
            Color tint = Color::white();
            if (i % 5 == 1) tint.a = unit(rng);
            if (i % 7 == 2) tint = Color{unit(rng), unit(rng), 1, 1};
            const float s = size(rng);
            draws.push_back({looks[std::size_t(i) % std::size(looks)], {pos(rng), pos(rng), s, s * (0.5f + unit(rng))},
                             tint, i % 3 == 0, fills[std::size_t(i) % 4], unit(rng)});
        }
        // A sprite at a size its raster is kept at, so it is blended without a stretch, whole and
        // filled to a whole number of its pixels.
        draws.push_back({"cell", {10.5f, 20.25f, 64, 64}, Color::white(), false, FillMethod::None, 1});
        draws.push_back({"cell", {100.5f, 20.25f, 64, 64}, Color::white(), false, FillMethod::Horizontal, 0.5f});
        draws.push_back({"hero_archer", {180.5f, 90.75f, 64, 64}, Color::white(), true, FillMethod::None, 1});
        // A bar filling up, as the wave bar does.
        draws.push_back({"ui_bar_fill", {18, 150, 300, 26}, Color::white(), false, FillMethod::Horizontal,
                         float(frame + 1) / 12});
        for (Renderer* r : {static_cast<Renderer*>(ours.get()), static_cast<Renderer*>(theirs.get())}) {
            r->begin_frame(Color::rgba8(30, 40, 50));
            r->draw_rect({5, 5, 100, 60}, Color{1, 0, 0, 0.5f}, 8);
            for (const Draw& d : draws) {
                r->draw_sprite(d.look, d.dst, 0, {0.5f, 0.5f}, d.tint, d.flip, d.fill, d.amount);
                if (&d == &draws[20]) r->draw_text("Wave 3/5 +120", {0, 80, 320, 40}, TextStyle{});
            }
            r->end_frame();
        }
        std::string where;
        EXPECT_EQ(test::differing_pixels(*ours->image(), *theirs->image(), &where), 0) << "frame " << frame << ": " << where;
    }
}

// Our turn against SDL's software renderer turning the same image onto the same picture, over
// random sizes, angles (tiny ones and ones just off a right angle among them), pivots, mirrorings
// and places partly or wholly off the picture, from both channel orders.
TEST(OwnBlender, TurnGivesSdlsPixels) {
    constexpr int kW = 160, kH = 120;
    SurfacePtr theirs(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
    SurfacePtr ours(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(theirs.get()));
    ASSERT_TRUE(renderer);
    std::mt19937 rng(3);
    auto below = [&rng](int n) { return int(rng() % unsigned(n)); };
    SurfacePtr turned;
    int drawn = 0;
    for (int round = 0; round < 600; ++round) {
        const Uint32 format = round % 2 ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
        const int w = 2 + below(60), h = 2 + below(60);
        SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                row_of(*src, y)[x] = (below(3) == 0 ? 0xFF000000u : Uint32(below(256)) << 24) | (rng() & 0xFFFFFF);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) row_of(*theirs, y)[x] = row_of(*ours, y)[x] = rng();
        TexturePtr texture(SDL_CreateTextureFromSurface(renderer.get(), src.get()));
        ASSERT_TRUE(texture);
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
        const double angles[] = {below(200000) / 100.0 - 1000, below(400) / 100.0 - 2, 90 * (below(9) - 4) + 0.01 * (below(3) - 1)};
        const double degrees = angles[round % 3];
        const SDL_FRect to{float(below(240) - 60) + float(below(4)) / 4, float(below(200) - 60) + float(below(4)) / 4,
                           float(w), float(h)};
        const SDL_FPoint centre = round % 4 == 0 ? SDL_FPoint{float(w) / 2, float(h) / 2}
                                                 : SDL_FPoint{float(below(101)) / 100 * float(w), float(below(101)) / 100 * float(h)};
        const bool flip = below(3) == 0;
        SDL_RenderCopyExF(renderer.get(), texture.get(), nullptr, &to, degrees, &centre, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        SDL_RenderFlush(renderer.get());
        SourceLayout layout{};
        ASSERT_TRUE(layout_of(*src, layout));
        SurfacePtr copy = argb_copy(*src);
        SDL_Rect placed{};
        if (!turn_image(*copy, w, h, degrees, centre, flip, turned, placed)) continue;  // a right angle: SDL's own
        ++drawn;
        blend_image({turned.get(), nullptr, layout, placed.w, placed.h}, *ours, int(to.x) + placed.x, int(to.y) + placed.y, {});
        std::string where;
        ASSERT_EQ(test::differing_pixels(*ours, *theirs, &where), 0)
            << "round " << round << ": " << w << "x" << h << " at " << to.x << "," << to.y << " turned " << degrees
            << " about " << centre.x << "," << centre.y << (flip ? " mirrored" : "") << ": " << where;
    }
    EXPECT_GT(drawn, 500);
}

// Turned sprites, as a hero's attack wobbles: ours hands SDL the raster already stretched to the
// drawn size, which must turn and blend to SDL's own pixels at every angle, pivot, mirroring,
// tint and fractional place, partly off the image, and at the raster's own size, where SDL does
// not stretch at all.
TEST(OwnBlender, TurnedSpritesDrawTheSameAsSdlDrawsThem) {
    const char* looks[] = {"hero_archer", "hero_knight_attack", "monster_grunt", "fx_explosion", "cell"};
    auto ours = make_offscreen(LASTWALL_SOURCE_ASSETS, 320, 200, true);
    auto theirs = make_offscreen(LASTWALL_SOURCE_ASSETS, 320, 200, false);
    ASSERT_TRUE(ours->own_blend());
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-50, 290), size(2, 120), unit(0, 1), angle(-400, 400);
    for (int frame = 0; frame < 8; ++frame) {
        for (Renderer* r : {static_cast<Renderer*>(ours.get()), static_cast<Renderer*>(theirs.get())}) {
            std::mt19937 same = rng;
            auto draw = [&](const char* look, Rect dst, float degrees, Vec2 pivot, Color tint, bool flip) {
                r->draw_sprite(look, dst, degrees, pivot, tint, flip);
            };
            r->begin_frame(Color::rgba8(30, 40, 50));
            for (int i = 0; i < 30; ++i) {
                Color tint = Color::white();
                if (i % 4 == 1) tint.a = unit(same);
                if (i % 5 == 2) tint = Color{unit(same), unit(same), 1, 1};
                const float s = size(same);
                const Rect dst{pos(same), pos(same), s, s * (0.5f + unit(same))};
                const Vec2 pivot = i % 3 == 0 ? Vec2{0.5f, 0.5f} : Vec2{unit(same), unit(same)};
                draw(looks[std::size_t(i) % std::size(looks)], dst, i % 6 == 5 ? 4 * unit(same) - 2 : angle(same), pivot,
                     tint, i % 3 == 1);
            }
            // At the size its raster is kept at, SDL turns the raster itself.
            draw("cell", {40.5f, 60.25f, 64, 64}, 12.5f, {0.5f, 1}, Color::white(), false);
            r->end_frame();
            if (r == theirs.get()) rng = same;
        }
        std::string where;
        EXPECT_EQ(test::differing_pixels(*ours->image(), *theirs->image(), &where), 0) << "frame " << frame << ": " << where;
    }
}

}  // namespace
}  // namespace lw::sdl
