/*
 * Checks an offscreen renderer through what it leaves behind: a test draws a frame, saves it as
 * PNG, reads that file back as a Picture and compares pixels with colours worked out by hand. The
 * fixture gives a test its own assets directory, with small SVG sprites whose colour areas are
 * easy to locate, and collects logged warnings. Drawing goes between begin_frame and end_frame,
 * and save_png succeeds only once a frame has been finished. Caching is checked through the
 * renderer's counters of rasters and glyph surfaces, and faulty font settings through the
 * exception thrown while the renderer is made.
 */
#include "platform/render/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/content_error.h"
#include "platform/core/log.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

// Channels run from 0 to 255. The defaulted equality is exact, so it suits untouched background or
// colours that must come out unblended; use near() where blending or rasterising may round.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Lets failure messages show the colour found instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Each channel is compared on its own and the limit is inclusive: with a tolerance of 3, {103, 47,
// 25} is near {100, 50, 25}, but {104, 50, 25} is not.
bool near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

constexpr Rgb kBackground{0, 0, 0};
// The same colour as #c86432 in SetUp: c8 is 200, 64 is 100, 32 is 50. The two must change
// together.
constexpr Rgb kFill{200, 100, 50};  // the colour of the "solid" sprite
constexpr Rgb kMagenta{255, 0, 255};

// A saved frame, read back from its PNG file.
class Picture {
public:
    // A file that cannot be read leaves surface_ null, which loaded() reports. Converting to
    // ARGB8888 gives the four bytes per pixel that at() counts on, whatever format the PNG was
    // decoded to.
    explicit Picture(const fs::path& png) {
        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        if (loaded) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    // SDL_FreeSurface ignores null, so a picture that failed to load is destroyed without harm.
    // Copying is deleted because two owners would free the same surface twice.
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return surface_ != nullptr; }
    // The size and pixel readers dereference surface_ without a check, so they may be called only
    // when loaded() is true.
    int w() const { return surface_->w; }
    int h() const { return surface_->h; }
    // Rows are found by pitch, which is in bytes and can exceed four times the width. The pixel is
    // copied out with memcpy, which needs no alignment. There is no bounds check, and alpha is
    // dropped.
    Rgb at(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + x * 4, 4);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, surface_->format, &r, &g, &b);
        return {r, g, b};
    }
    // The columns and rows holding anything but the background; all -1 if there are none.
    struct Box {
        // Right and bottom are the last columns and rows with ink, not one past them, so a width
        // is right - left + 1.
        int left = -1, top = -1, right = -1, bottom = -1;
    };
    // The bounds start inside out, so the first ink pixel sets all four: on a 64 by 64 picture a
    // lone pixel at (10, 5) gives min(64, 10) = 10 and max(-1, 10) = 10. If right is still -1 at
    // the end, nothing was found. The tolerance of 8 makes (8, 8, 8) count as background and (9,
    // 0, 0) as ink.
    Box ink() const {
        int left = w(), top = h(), right = -1, bottom = -1;
        for (int y = 0; y < h(); ++y)
            for (int x = 0; x < w(); ++x)
                if (!near(at(x, y), kBackground, 8)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0) return {};
        return {left, top, right, bottom};
    }
    // Takes a plain function pointer, so a lambda passed here cannot capture anything.
    int count(bool (*match)(Rgb)) const {
        int n = 0;
        for (int y = 0; y < h(); ++y)
            for (int x = 0; x < w(); ++x) n += match(at(x, y)) ? 1 : 0;
        return n;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// The width and height equal the view box, so one unit in body is one pixel at the sprite's
// natural size. The body is inserted as it stands, without escaping.
std::string svg_rect(int view_w, int view_h, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(view_w) + " " +
           std::to_string(view_h) + "\" width=\"" + std::to_string(view_w) + "\" height=\"" +
           std::to_string(view_h) + "\">" + body + "</svg>";
}

class OffscreenRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        Log::set_quiet(true);
        // The sink holds a pointer to this fixture, so TearDown has to take it out before the
        // fixture is destroyed. Only warnings are kept; other levels are dropped.
        Log::set_sink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) warnings.emplace_back(text);
        });
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests that run in parallel out of each other's
        // directories. Process ids get reused, so a leftover directory of the same name is removed
        // first.
        assets = fs::path(::testing::TempDir()) /
                 ("lastwall-renderer-" + std::to_string(getpid()) + "-" + test->name());
        fs::remove_all(assets);
        // Has to come before the sprites are written, since an ofstream creates a file but not its
        // directory.
        fs::create_directories(assets / "sprites");
        write("sprites/solid.svg", svg_rect(100, 100, "<rect width=\"100\" height=\"100\" fill=\"#c86432\"/>"));
        write("sprites/halves.svg", svg_rect(100, 100,
                                             "<rect width=\"50\" height=\"100\" fill=\"#ff0000\"/>"
                                             "<rect x=\"50\" width=\"50\" height=\"100\" fill=\"#0000ff\"/>"));
        write("sprites/quadrants.svg", svg_rect(100, 100,
                                                "<rect width=\"50\" height=\"50\" fill=\"#ff0000\"/>"
                                                "<rect x=\"50\" width=\"50\" height=\"50\" fill=\"#0000ff\"/>"
                                                "<rect y=\"50\" width=\"50\" height=\"50\" fill=\"#00ff00\"/>"
                                                "<rect x=\"50\" y=\"50\" width=\"50\" height=\"50\" fill=\"#ffff00\"/>"));
        write("sprites/wide.svg", svg_rect(200, 100,
                                           "<rect width=\"200\" height=\"50\" fill=\"#ff0000\"/>"
                                           "<rect y=\"50\" width=\"200\" height=\"50\" fill=\"#0000ff\"/>"));
    }
    void TearDown() override {
        Log::set_sink(nullptr);
        Log::set_quiet(false);
        fs::remove_all(assets);
    }

    // Replaces a file that is already there. The stream is a temporary, so it is flushed and
    // closed at the end of the statement and the text is on disk before the caller goes on. Binary
    // mode keeps the bytes as given.
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(assets / relative, std::ios::binary) << text;
    }

    std::unique_ptr<Renderer> make(int w = 64, int h = 64) { return make_offscreen_renderer(assets, w, h); }

    // Saves the finished frame and reads it back.
    std::unique_ptr<Picture> picture(Renderer& r) {
        // The same file is overwritten for each picture. Earlier Pictures stay valid, as they hold
        // their pixels in memory; that is what lets one test compare two frames.
        const fs::path png = assets / "frame.png";
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(r.save_png(png));
        return std::make_unique<Picture>(png);
    }

    // One frame on a black background, made of what draw does.
    template <class Draw>
    std::unique_ptr<Picture> frame(Renderer& r, Draw&& draw) {
        // Clears to the colour of kBackground, which ink() and the checks for untouched pixels
        // depend on. The draw callback must not begin or end a frame itself.
        r.begin_frame(Color{0, 0, 0, 1});
        draw(r);
        r.end_frame();
        return picture(r);
    }

    fs::path assets;
    std::vector<std::string> warnings;
};

TEST_F(OffscreenRenderer, SpriteShowsItsFillTimesTheTint) {
    // Worked from kFill {200, 100, 50}: a tint of {0.5, 1, 0} gives 200 * 0.5 = 100, 100 * 1 = 100
    // and 50 * 0 = 0. An alpha of 0.5 over black halves the fill to {100, 50, 25}.
    struct Case {
        const char* what;
        Color tint;
        Rgb centre;
    } cases[] = {
        {"white leaves the fill", Color::white(), kFill},
        {"channels multiply", Color{0.5f, 1, 0, 1}, {100, 100, 0}},
        {"alpha blends over the background", Color{1, 1, 1, 0.5f}, {100, 50, 25}},
    };
    auto r = make();
    for (const Case& c : cases) {
        // The sprite covers pixels 8 to 55 both ways, so (32, 32) is well inside it and (4, 4) is
        // outside.
        auto pic = frame(*r, [&](Renderer& d) { d.draw_sprite("solid", {8, 8, 48, 48}, 0, {0.5f, 0.5f}, c.tint, false); });
        EXPECT_TRUE(near(pic->at(32, 32), c.centre)) << c.what << ": " << pic->at(32, 32);
        EXPECT_EQ(pic->at(4, 4), kBackground) << c.what << ": nothing drawn outside dst";
    }
}

// Drawn at 64 by 64, each quadrant is 32 pixels wide: red and blue on top, green and yellow below.
// A horizontal fill of 0.25 thus shows columns 0 to 15, and a vertical fill of 0.5 shows rows 32
// to 63, as it grows from the bottom.
TEST_F(OffscreenRenderer, SpriteFillClipsFromLeftOrBottom) {
    constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0};
    struct Case {
        const char* what;
        FillMethod method;
        float amount;
        bool flip;
        float rotation;
        // Output pixels and the colours they must have after clipping, mirroring and turning. In
        // the 180 degree case the visible bottom half turns about (32, 32), taking green from (16,
        // 48) to (48, 16). Turning the clipped part about its own middle would leave it in the
        // lower half.
        std::vector<std::pair<std::pair<int, int>, Rgb>> expect;
    } cases[] = {
        {"horizontal half", FillMethod::Horizontal, 0.5f, false, 0,
         {{{4, 16}, kRed}, {{28, 48}, kGreen}, {{36, 16}, kBackground}, {{60, 48}, kBackground}}},
        {"horizontal quarter", FillMethod::Horizontal, 0.25f, false, 0, {{{12, 16}, kRed}, {{20, 16}, kBackground}}},
        {"vertical half", FillMethod::Vertical, 0.5f, false, 0,
         {{{16, 36}, kGreen}, {{48, 60}, kYellow}, {{16, 28}, kBackground}, {{48, 4}, kBackground}}},
        {"from the left as seen when mirrored", FillMethod::Horizontal, 0.5f, true, 0,
         {{{16, 16}, kBlue}, {{16, 48}, kYellow}, {{48, 16}, kBackground}}},
        {"turned about the whole sprite's pivot", FillMethod::Vertical, 0.5f, false, 180,
         {{{48, 16}, kGreen}, {{16, 16}, kYellow}, {{32, 48}, kBackground}}},
        {"empty", FillMethod::Horizontal, 0, false, 0, {{{1, 16}, kBackground}, {{32, 32}, kBackground}}},
        {"over full is full", FillMethod::Vertical, 1.5f, false, 0, {{{16, 1}, kRed}, {{48, 62}, kYellow}}},
    };
    auto r = make();
    for (const Case& c : cases) {
        auto pic = frame(*r, [&](Renderer& d) {
            d.draw_sprite("quadrants", {0, 0, 64, 64}, c.rotation, {0.5f, 0.5f}, Color::white(), c.flip, c.method,
                          c.amount);
        });
        for (auto [at, colour] : c.expect)
            EXPECT_TRUE(near(pic->at(at.first, at.second), colour, 8))
                << c.what << " at " << at.first << "," << at.second << ": " << pic->at(at.first, at.second);
    }
}

// At {16, 16, 32, 32} the unturned sprite is red in columns 16 to 31 and blue in 32 to 47. A
// quarter turn moves the red point (20, 32), 12 left of the centre, to (32, 44), 12 below it. Half
// a turn about (16, 16) puts the pixel 8 right and 8 down of the corner at (8, 8), which is red,
// and leaves (32, 32) empty.
TEST_F(OffscreenRenderer, SpriteTurnsCounterClockwiseAboutItsPivotAndMirrors) {
    constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};
    struct Case {
        const char* what;
        float rotation;
        Vec2 pivot;
        bool flip;
        std::vector<std::pair<std::pair<int, int>, Rgb>> expect;
    } cases[] = {
        {"as authored", 0, {0.5f, 0.5f}, false, {{{20, 32}, kRed}, {{44, 32}, kBlue}}},
        {"mirrored", 0, {0.5f, 0.5f}, true, {{{20, 32}, kBlue}, {{44, 32}, kRed}}},
        // Counter-clockwise on screen takes the left half to the bottom.
        {"quarter turn", 90, {0.5f, 0.5f}, false, {{{32, 44}, kRed}, {{32, 20}, kBlue}}},
        // Half a turn about the top-left corner swings the sprite up and left of it.
        {"about a corner", 180, {0, 0}, false, {{{8, 8}, kRed}, {{32, 32}, kBackground}}},
    };
    auto r = make();
    for (const Case& c : cases) {
        auto pic = frame(*r, [&](Renderer& d) {
            d.draw_sprite("halves", {16, 16, 32, 32}, c.rotation, c.pivot, Color::white(), c.flip);
        });
        for (auto [at, colour] : c.expect)
            EXPECT_TRUE(near(pic->at(at.first, at.second), colour, 8))
                << c.what << " at " << at.first << "," << at.second << ": " << pic->at(at.first, at.second);
    }
}

TEST_F(OffscreenRenderer, SpriteFillsItsRectSharplyWhateverTheViewBoxAspect) {
    constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};
    auto r = make();
    // The wide sprite is red above its middle and blue below; squeezed or stretched, the colours
    // still reach every corner and the border stays sharp, as nothing is magnified.
    for (Rect dst : {Rect{0, 16, 64, 32}, Rect{0, 0, 64, 64}, Rect{24, 0, 16, 64}}) {
        auto pic = frame(*r, [&](Renderer& d) { d.draw_sprite("wide", dst, 0, {0.5f, 0.5f}, Color::white(), false); });
        // Samples lie one pixel in from the edges, to avoid blended border pixels. For Rect{24, 0,
        // 16, 64} this gives left 25, right 38, top 1, bottom 62 and middle 32.
        const int left = int(dst.x) + 1, right = int(dst.x + dst.w) - 2;
        const int top = int(dst.y) + 1, bottom = int(dst.y + dst.h) - 2, middle = int(dst.y + dst.h / 2);
        for (int x : {left, right}) {
            EXPECT_TRUE(near(pic->at(x, top), kRed, 8)) << dst.w << "x" << dst.h << ": " << pic->at(x, top);
            EXPECT_TRUE(near(pic->at(x, bottom), kBlue, 8)) << dst.w << "x" << dst.h << ": " << pic->at(x, bottom);
            // With the border at middle, rows middle - 3 and middle + 2 leave two rows free on
            // either side. Any blur reaching further than that fails the test.
            EXPECT_TRUE(near(pic->at(x, middle - 3), kRed, 8)) << dst.w << "x" << dst.h << ": " << pic->at(x, middle - 3);
            EXPECT_TRUE(near(pic->at(x, middle + 2), kBlue, 8)) << dst.w << "x" << dst.h << ": " << pic->at(x, middle + 2);
        }
    }
}

TEST_F(OffscreenRenderer, PngSpriteIsUsedWhenThereIsNoSvg) {
    SDL_Surface* bitmap = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    // SDL_MapRGB sets full alpha, so the bitmap is opaque and its colour should arrive unblended
    // although 8 pixels are stretched over 64.
    SDL_FillRect(bitmap, nullptr, SDL_MapRGB(bitmap->format, 10, 200, 90));
    ASSERT_EQ(IMG_SavePNG(bitmap, (assets / "sprites" / "bitmap.png").string().c_str()), 0);
    SDL_FreeSurface(bitmap);
    auto r = make();
    EXPECT_TRUE(r->sprite_exists("bitmap"));
    auto pic = frame(*r, [](Renderer& d) { d.draw_sprite("bitmap", {0, 0, 64, 64}, 0, {0.5f, 0.5f}, Color::white(), false); });
    EXPECT_TRUE(near(pic->at(32, 32), {10, 200, 90}));
}

// Counts rasters instead of looking at pixels. The renderer is made larger than usual so that the
// 100 pixel sprite fits in the frame.
TEST_F(OffscreenRenderer, SpriteRastersAreReusedWithinASizeBucket) {
    auto r = make(128, 128);
    auto draw = [&](float size) {
        r->begin_frame(Color{0, 0, 0, 1});
        r->draw_sprite("solid", {0, 0, size, size}, 0, {0.5f, 0.5f}, Color::white(), false);
        r->end_frame();
    };
    draw(41);
    // Exactly one raster after one draw; the later counts are measured against it.
    const std::size_t first = r->sprite_rasters_created();
    EXPECT_EQ(first, 1u);
    // A pulse between 41 and 48 pixels stays in one bucket, frame after frame.
    for (float size : {44.f, 47.5f, 41.f, 48.f}) draw(size);
    EXPECT_EQ(r->sprite_rasters_created(), first);
    draw(100);
    EXPECT_EQ(r->sprite_rasters_created(), first + 1);
    // Going back to a small size after the large one shows that a new bucket does not push out the
    // old one.
    draw(44);
    EXPECT_EQ(r->sprite_rasters_created(), first + 1) << "the smaller raster is still kept";
}

// Offscreen, a sprite drawn whole is copied from a copy kept at its drawn size; a fill of 1 still
// has SDL stretch it anew every draw, so the two must give the very same picture, frame after frame,
// at every size, position, tint and edge, and after older sizes made way for newer ones.
TEST_F(OffscreenRenderer, SpriteKeptAtItsDrawnSizeDrawsAsOneStretchedAnew) {
    // Curved edges and a half-transparent area, so that resampling and blending both show in the
    // result. A flat opaque sprite would hide small differences.
    write("sprites/soft.svg", svg_rect(90, 60,
                                       "<circle cx=\"45\" cy=\"30\" r=\"28\" fill=\"#3080e0\"/>"
                                       "<rect x=\"10\" y=\"5\" width=\"40\" height=\"30\" fill=\"#f0c020\" "
                                       "fill-opacity=\"0.5\"/>"));
    SDL_Surface* bitmap = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    // The pixels can be indexed as one run of 16 because a row of four 32-bit pixels is 16 bytes
    // and needs no padding. Red, blue and alpha vary from pixel to pixel, with alpha 255 at every
    // third one and 120 at the others.
    for (int i = 0; i < 16; ++i)
        static_cast<Uint32*>(bitmap->pixels)[i] = SDL_MapRGBA(bitmap->format, Uint8(i * 16), 90, Uint8(255 - i * 9),
                                                              Uint8(i % 3 == 0 ? 255 : 120));
    ASSERT_EQ(IMG_SavePNG(bitmap, (assets / "sprites" / "grain.png").string().c_str()), 0);
    SDL_FreeSurface(bitmap);
    struct Case {
        const char* sprite;
        Rect dst;
        Color tint;
    };
    // Positions and sizes are mostly fractional, to catch rounding that differs between the two
    // ways of drawing. On the 72 pixel output the third case ends at 40.6 + 33.8 = 74.4, below the
    // bottom edge, and the fourth at 30.1 + 44 = 74.1, past the right one.
    const Case cases[] = {
        {"soft", {3.7f, 5.2f, 41.9f, 27.3f}, Color::white()},
        {"soft", {10, 10, 45, 30}, Color{1, 0.5f, 0.25f, 0.6f}},
        {"soft", {-12.5f, 40.6f, 50.2f, 33.8f}, Color::white()},  // over the left and bottom edges
        {"soft", {30.1f, -7.9f, 44, 29}, Color{0.2f, 1, 1, 1}},   // over the top and right edges
        {"soft", {1, 1, 0.9f, 20}, Color::white()},               // narrower than a pixel
        {"grain", {2.5f, 3.5f, 37.6f, 51.1f}, Color{1, 1, 1, 0.8f}},  // a bitmap magnified
        {"halves", {44.3f, 44.8f, 20.6f, 19.5f}, Color::white()},
    };
    auto r = make(72, 72);
    // Both calls draw the same cases in the same order, so where sprites overlap the blending is
    // the same too and only the fill method differs.
    auto draw_all = [&](FillMethod fill) {
        return frame(*r, [&](Renderer& d) {
            for (const Case& c : cases) d.draw_sprite(c.sprite, c.dst, 0, {0.5f, 0.5f}, c.tint, false, fill, 1.f);
        });
    };
    // Repeated so that later rounds also compare copies already kept from earlier ones.
    for (int round = 0; round < 3; ++round) {
        auto stretched_anew = draw_all(FillMethod::Horizontal);
        auto kept = draw_all(FillMethod::None);
        int differing = 0;
        // Compared exactly, not with near(): even a rounding difference of one in a channel
        // counts.
        for (int y = 0; y < kept->h(); ++y)
            for (int x = 0; x < kept->w(); ++x) differing += kept->at(x, y) == stretched_anew->at(x, y) ? 0 : 1;
        EXPECT_EQ(differing, 0) << "round " << round;
        // Two blank frames would also be equal, so the frame must hold some ink.
        EXPECT_FALSE(kept->ink().right < 0);
    }
}

// Asking whether a sprite exists must not log. Drawing it three times in three frames must log
// once, so the renderer has to remember a failed lookup beyond the frame. The turn of 30 degrees
// is about the centre, which keeps (32, 32) covered.
TEST_F(OffscreenRenderer, MissingSpriteDrawsMagentaAndWarnsOnce) {
    auto r = make();
    EXPECT_FALSE(r->sprite_exists("no_such_sprite"));
    EXPECT_TRUE(r->sprite_exists("solid"));
    EXPECT_TRUE(warnings.empty()) << "asking is not a fault";
    std::unique_ptr<Picture> pic;
    for (int i = 0; i < 3; ++i)
        pic = frame(*r, [](Renderer& d) {
            d.draw_sprite("no_such_sprite", {16, 16, 32, 32}, 30, {0.5f, 0.5f}, Color::white(), false);
        });
    EXPECT_EQ(pic->at(32, 32), kMagenta);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no_such_sprite"), std::string::npos) << warnings[0];
}

// The file is there but does not parse, so existence depends on whether the sprite can be used,
// not on the file alone.
TEST_F(OffscreenRenderer, BrokenSvgCountsAsMissing) {
    write("sprites/broken.svg", "this is not svg at all");
    auto r = make();
    EXPECT_FALSE(r->sprite_exists("broken"));
    auto pic = frame(*r, [](Renderer& d) { d.draw_sprite("broken", {16, 16, 32, 32}, 0, {0.5f, 0.5f}, Color::white(), false); });
    EXPECT_EQ(pic->at(32, 32), kMagenta);
}

// With a radius of 12 the top-left corner's arc is centred on (12, 12). Pixel (1, 1) is about 15
// away, outside the arc, while (32, 1) and (1, 15) lie beside straight edges. The second rectangle
// is white at half alpha over black: 255 * 0.5 is about 128.
TEST_F(OffscreenRenderer, RectsFillWithRoundedCornersAndBlend) {
    auto r = make();
    auto pic = frame(*r, [](Renderer& d) {
        d.draw_rect({0, 0, 64, 30}, Color::rgba8(200, 100, 50), 12);
        d.draw_rect({0, 40, 64, 20}, Color{1, 1, 1, 0.5f});
    });
    EXPECT_TRUE(near(pic->at(32, 15), kFill));
    EXPECT_TRUE(near(pic->at(32, 1), kFill)) << "edges between the corners are straight";
    EXPECT_TRUE(near(pic->at(1, 15), kFill));
    EXPECT_EQ(pic->at(1, 1), kBackground) << "the corner is cut round";
    EXPECT_EQ(pic->at(62, 28), kBackground);
    EXPECT_TRUE(near(pic->at(32, 50), {128, 128, 128}, 4)) << pic->at(32, 50);
}

// A width of 6 reaches 3 to either side, so the upper stretch covers y from 5 to 11: 10 is inside
// and 14 is not. Point (58, 6) lies past the end of the first segment at x = 56 and above the
// start of the second at y = 8, so only a covered join can colour it.
TEST_F(OffscreenRenderer, LinesHaveTheirWidthAndCoverTheirJoins) {
    auto r = make();
    const Vec2 bend[] = {{8, 8}, {56, 8}, {56, 56}};
    auto pic = frame(*r, [&](Renderer& d) { d.draw_line(bend, 3, 6, Color::rgba8(200, 100, 50)); });
    EXPECT_TRUE(near(pic->at(32, 8), kFill));
    EXPECT_TRUE(near(pic->at(32, 10), kFill)) << "width reaches either side";
    EXPECT_EQ(pic->at(32, 14), kBackground);
    EXPECT_TRUE(near(pic->at(58, 6), kFill)) << "the outer corner of the join is filled";
    EXPECT_TRUE(near(pic->at(56, 40), kFill));
    EXPECT_EQ(pic->at(32, 32), kBackground);
}

TEST_F(OffscreenRenderer, TextDrawsInkInsideItsBoxByAlignment) {
    TextStyle style;
    style.size_px = 24;
    // Without an outline the ink is the glyphs alone, which can be held against the measured
    // width.
    style.outline_px = 0;
    const Rect box{10, 0, 180, 40};
    auto r = make(200, 40);
    const float width = r->measure_text("Wave 12", style).x;
    struct Case {
        TextAlign align;
        // The column where ink should begin. If the text measured 90 wide, it would be 10 on the
        // left, 10 + (180 - 90) / 2 = 55 centred and 190 - 90 = 100 on the right.
        float left;
    } cases[] = {
        {TextAlign::Left, box.x},
        {TextAlign::Centre, box.x + (box.w - width) / 2},
        {TextAlign::Right, box.x + box.w - width},
    };
    for (const Case& c : cases) {
        style.align = c.align;
        auto pic = frame(*r, [&](Renderer& d) { d.draw_text("Wave 12", box, style); });
        const auto ink = pic->ink();
        // Stops here on an empty frame, since the comparisons below would only be working with -1.
        ASSERT_GE(ink.left, 0) << "no ink for alignment " << int(c.align);
        // The tolerances leave room for the blank margin that glyphs carry at their sides and for
        // digits and letters not filling the line height evenly.
        EXPECT_NEAR(ink.left, c.left, 3) << int(c.align);
        EXPECT_NEAR(ink.right - ink.left + 1, width, 4) << "measured width matches the ink";
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, box.centre().y, 4) << "centred vertically";
    }
}

TEST_F(OffscreenRenderer, TextOutlineIsDrawnUnderTheFill) {
    TextStyle style;
    style.size_px = 32;
    style.color = Color{1, 1, 1, 1};
    style.outline = Color{1, 0, 0, 1};
    style.outline_px = 3;
    auto r = make(120, 50);
    auto pic = frame(*r, [&](Renderer& d) { d.draw_text("88", {0, 0, 120, 50}, style); });
    // Smoothed edge pixels between the two colours fall outside both counts. Asking for over 50
    // nearly pure pixels of each shows that neither colour hides the other.
    const int white = pic->count([](Rgb c) { return near(c, {255, 255, 255}, 10); });
    const int red = pic->count([](Rgb c) { return near(c, {255, 0, 0}, 10); });
    EXPECT_GT(white, 50);
    EXPECT_GT(red, 50);
}

TEST_F(OffscreenRenderer, MeasureGrowsWithLengthAndLines) {
    TextStyle style;
    auto r = make();
    const Vec2 one = r->measure_text("1", style), two = r->measure_text("11", style),
               three = r->measure_text("111", style);
    EXPECT_GT(one.x, 0);
    EXPECT_GT(two.x, one.x);
    EXPECT_GT(three.x, two.x);
    EXPECT_FLOAT_EQ(two.y, one.y);
    const Vec2 stacked = r->measure_text("11\n1", style);
    EXPECT_FLOAT_EQ(stacked.x, two.x) << "the widest line";
    // An outline adds to the size once per text, not once per line, so doubling the lines need not
    // double the height. Taking off twice the outline allows for that, and 1.8 instead of 2 leaves
    // room for line spacing. The width check below uses the same form for a larger font size.
    EXPECT_GT(stacked.y, 1.8f * one.y - 2 * style.outline_px);
    style.size_px = 48;
    EXPECT_GT(r->measure_text("1", style).x, 1.8f * one.x - 2 * style.outline_px);
    EXPECT_EQ(r->measure_text("", style).x, 0);
}

// The counter is compared before and after draws. Where new glyphs are due the checks ask only for
// growth, so they do not fix how many surfaces one character costs.
TEST_F(OffscreenRenderer, GlyphCacheServesRepeatedCharacters) {
    TextStyle style;
    auto r = make(200, 60);
    auto draw = [&](const char* text) {
        r->begin_frame(Color{0, 0, 0, 1});
        r->draw_text(text, {0, 0, 200, 60}, style);
        r->end_frame();
    };
    draw("12345");
    const std::size_t seen = r->glyph_surfaces_created();
    EXPECT_GT(seen, 0u);
    // A counter ticking over the same digits, at a size in the same bucket.
    for (const char* text : {"54321", "321", "12345", "1 2 3"}) draw(text);
    style.size_px = 24.3f;
    draw("4321");
    EXPECT_EQ(r->glyph_surfaces_created(), seen);
    draw("6");
    const std::size_t with_six = r->glyph_surfaces_created();
    EXPECT_GT(with_six, seen);
    // The same character at the same size needs new surfaces, so weight is part of what identifies
    // a cached glyph.
    style.bold = false;
    draw("6");
    EXPECT_GT(r->glyph_surfaces_created(), with_six) << "the regular weight is a face of its own";
}

TEST_F(OffscreenRenderer, SavedPngHasTheOutputSize) {
    auto r = make(96, 40);
    EXPECT_EQ(r->output_size(), (Vec2{96, 40}));
    EXPECT_FALSE(r->save_png(assets / "before.png")) << "no frame finished yet";
    r->begin_frame(Color{0, 0, 1, 1});
    EXPECT_FALSE(r->save_png(assets / "during.png")) << "the frame is not finished";
    r->end_frame();
    // A path that cannot be written gives false, not an exception, and the finished frame survives
    // it: the next save of the same frame must succeed.
    EXPECT_FALSE(r->save_png(assets / "no_such_dir" / "x.png"));
    auto pic = picture(*r);
    // Must hold before the size and pixels are read, as those would dereference a null surface.
    ASSERT_TRUE(pic->loaded());
    EXPECT_EQ(pic->w(), 96);
    EXPECT_EQ(pic->h(), 40);
    EXPECT_EQ(pic->at(50, 20), (Rgb{0, 0, 255}));
}

TEST_F(OffscreenRenderer, DegenerateDrawingIsIgnored) {
    // Comparisons with NaN are false, so a guard such as "width <= 0" does not stop it; it needs a
    // check of its own. It is tried here as position, size, fill amount, line point and font size.
    const float nan = std::nanf("");
    const Vec2 one_point[] = {{10, 10}};
    const Vec2 same_point[] = {{10, 10}, {10, 10}, {10, 10}};
    const Vec2 bad_point[] = {{10, 10}, {nan, 3}};
    TextStyle tiny;
    tiny.size_px = 0;
    TextStyle unreadable;
    unreadable.size_px = nan;
    auto r = make();
    // All these calls share one frame, so a single empty ink box clears them together. If it
    // fails, take calls out to find the one that drew.
    auto pic = frame(*r, [&](Renderer& d) {
        d.draw_sprite("solid", {nan, 0, 10, 10}, 0, {0.5f, 0.5f}, Color::white(), false);
        d.draw_sprite("solid", {0, 0, 0, 10}, 0, {0.5f, 0.5f}, Color::white(), false);
        d.draw_sprite("solid", {0, 0, -5, 10}, 0, {0.5f, 0.5f}, Color::white(), false);
        d.draw_sprite("solid", {0, 0, 10, 10}, 0, {0.5f, 0.5f}, Color::white(), false, FillMethod::Horizontal, nan);
        d.draw_rect({0, 0, 10, 10}, Color{1, 1, 1, 0});
        d.draw_rect({0, 0, nan, 10}, Color::white());
        d.draw_line(nullptr, 4, 3, Color::white());
        d.draw_line(one_point, 1, 3, Color::white());
        d.draw_line(same_point, 3, 3, Color::white());
        // One good point and one NaN point: the line has to be dropped as a whole.
        d.draw_line(bad_point, 2, 3, Color::white());
        d.draw_text("", {0, 0, 64, 64}, TextStyle{});
        d.draw_text("12", {0, 0, 64, 64}, tiny);
        d.draw_text("12", {0, 0, 64, 64}, unreadable);
        d.draw_text("12", {nan, 0, 64, 64}, TextStyle{});
    });
    EXPECT_EQ(pic->ink().left, -1) << "nothing was drawn";
    EXPECT_EQ(r->measure_text("12", unreadable), (Vec2{0, 0}));
}

// The bytes ff and fe never occur in valid UTF-8, and e2 82 is a three-byte sequence cut short.
// The second text is far larger than the output. Ink from either draw satisfies the check, so the
// test is mainly that both return normally.
TEST_F(OffscreenRenderer, BrokenUtf8AndHugeTextStillDraw) {
    TextStyle huge;
    huge.size_px = 1500;
    auto r = make();
    auto pic = frame(*r, [&](Renderer& d) {
        d.draw_text("\xff\xfe ok \xe2\x82", {0, 0, 64, 64}, TextStyle{});
        d.draw_text("W", {0, 0, 64, 64}, huge);
    });
    EXPECT_GE(pic->ink().left, 0);
}

TEST_F(OffscreenRenderer, FontSettingFaultsNameTheFileAndKey) {
    write("fonts/not_a_font.ttf", "plain text");
    struct Case {
        const char* setting;
        // Where in the settings the fault lies, as a JSON pointer. It is empty when the document
        // as a whole is at fault, being cut short or not an object.
        const char* pointer;
    } cases[] = {
        {"{\"regular\": ", ""},
        {"[1, 2]", ""},
        {"{\"regular\": 5}", "/regular"},
        {"{\"bold\": \"fonts/missing.ttf\"}", "/bold"},
        {"{\"regular\": \"fonts/not_a_font.ttf\"}", "/regular"},
    };
    for (const Case& c : cases) {
        write("fonts.json", c.setting);
        try {
            make();
            // Reached only if making the renderer did not throw. An exception of another type is
            // not caught here and fails the test through the framework.
            ADD_FAILURE() << c.setting << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, assets / "fonts.json") << c.setting;
            EXPECT_EQ(e.pointer, c.pointer) << c.setting;
        }
    }
}

TEST_F(OffscreenRenderer, FontSettingAcceptsPathsRelativeToTheAssets) {
    fs::create_directories(assets / "fonts");
    // Needs this font installed at this path; copy_file throws if it is absent. The setting names
    // only the bold face, so leaving out the regular one must be accepted.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", assets / "fonts" / "Bold.ttf");
    write("fonts.json", "{\"bold\": \"fonts/Bold.ttf\"}");
    auto r = make();
    EXPECT_GT(r->measure_text("1", TextStyle{}).x, 0);
}

// Uses no fixture: it runs on the game's own assets, whose path the build supplies as a macro. A
// font setting there that cannot be loaded makes the renderer throw, which fails the test.
TEST(GameFontSetting, NamesFontsThatExist) {
    auto r = make_offscreen_renderer(LASTWALL_SOURCE_ASSETS, 32, 32);
    EXPECT_GT(r->measure_text("Gold", TextStyle{}).x, 0);
}

}  // namespace
}  // namespace lw
