/*
 * Tests a window from the outside: SDL events go into the queue by hand, one poll turns them into
 * an InputEvents, and the result is compared with what a player's action should mean. The
 * rendering tests draw a frame through the window's renderer and read pixels back, once from a
 * saved PNG and once from the window's own surface. Each test gets a fresh window and an emptied
 * event queue from the fixture, because SDL's queue is shared by the whole process.
 */
#include "platform/render/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace lw {
namespace {

using Kind = InputEvents::PointerEvent::Kind;

// A real window on SDL's offscreen video driver: no display needed, events pushed by hand.
class OffscreenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Log::set_quiet(true);
        // SDL reads this hint when its video subsystem starts, so it has to be set before the
        // window is opened.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        window = Window::open(LASTWALL_SOURCE_ASSETS, "test", 320, 200);
        // Skipping here keeps the test body from running, but TearDown still runs, with a null
        // window.
        if (!window) GTEST_SKIP() << "no offscreen video driver in this SDL";
        // Opening a window can queue events of its own; dropping them leaves each test with just
        // the events it pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Undoes SetUp in reverse, closing the window while the driver hint is still in place.
    void TearDown() override {
        window.reset();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        Log::set_quiet(false);
    }

    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error. A failed ASSERT here leaves this helper alone, so the calling test is marked
    // failed but carries on.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                                  Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
        return e;
    }
    static SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        return e;
    }
    // Touch positions are fractions of the window from 0 to 1, unlike the mouse helpers' pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // A nonzero repeat marks a keydown that comes from holding the key.
    static SDL_Event key(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.repeat = repeat;
        return e;
    }

    std::unique_ptr<Window> window;
};

TEST_F(OffscreenWindow, MouseAndFirstFingerAreOnePointerInPixels) {
    push(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 20));
    push(mouse_motion(15, 25));
    push(mouse_button(SDL_MOUSEBUTTONUP, 15, 25));
    // What SDL makes up from a touch, and buttons that are not the pointer.
    push(mouse_button(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    // SDL_TOUCH_MOUSEID marks mouse events that SDL derives from touches; counting them as well as
    // the finger events would report one touch twice.
    push(mouse_motion(2, 2, SDL_TOUCH_MOUSEID));
    push(mouse_button(SDL_MOUSEBUTTONDOWN, 3, 3, SDL_BUTTON_RIGHT));
    // A finger, with a second one landing while it is down.
    push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    // Finger 8 must stay silent through its down, motion and up, as finger 7 still holds the
    // pointer.
    push(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    push(finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
    push(finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
    push(finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
    push(finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
    // Once the first lifts, the next finger down is the pointer.
    push(finger(SDL_FINGERDOWN, 8, 1, 1));

    InputEvents events;
    window->poll(events);
    // Thirteen events go in and seven come out. Finger fractions are scaled by the 320x200 window:
    // 0.5 and 0.25 give 160 and 50, and 1 and 1 give 320 and 200. These fractions are exact in
    // binary, so comparing for equality is sound.
    const std::vector<std::pair<Kind, Vec2>> want = {
        {Kind::Down, {10, 20}}, {Kind::Move, {15, 25}}, {Kind::Up, {15, 25}},   {Kind::Down, {160, 50}},
        {Kind::Move, {80, 100}}, {Kind::Up, {80, 100}}, {Kind::Down, {320, 200}},
    };
    // Has to be an ASSERT, since the loop below indexes events.pointer by the length of want.
    ASSERT_EQ(events.pointer.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(events.pointer[i].kind, want[i].first) << i;
        EXPECT_EQ(events.pointer[i].pos, want[i].second) << i;
    }
    EXPECT_TRUE(events.keys_down.empty());
    EXPECT_FALSE(events.quit);
}

TEST_F(OffscreenWindow, KeysArriveByTheirGameNames) {
    // The first two rows share a scancode and differ in keycode, so letters must follow the
    // keyboard's layout and not the key's place. The AC_BACK row is the reverse: its keycode is
    // unknown, so only the scancode can identify it.
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        const char* name;  // nullptr: not reported
    } cases[] = {
        {SDLK_q, SDL_SCANCODE_Q, "Q"},
        {SDLK_a, SDL_SCANCODE_Q, "A"},  // an AZERTY keyboard's A
        {SDLK_7, SDL_SCANCODE_7, "7"},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, "0"},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, "9"},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, "Escape"},
        {SDLK_UNKNOWN, SDL_SCANCODE_AC_BACK, "Escape"},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, "Space"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, "Return"},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, "Return"},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, "Left"},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, "Right"},
        {SDLK_UP, SDL_SCANCODE_UP, "Up"},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, "Down"},
        {SDLK_F1, SDL_SCANCODE_F1, nullptr},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, nullptr},
    };
    for (const Case& c : cases) {
        push(key(c.sym, c.scancode));
        push(key(c.sym, c.scancode, 1));  // held keys repeat; a press counts once
        // A new InputEvents for each case keeps one key's names out of the next comparison.
        InputEvents events;
        window->poll(events);
        const std::vector<std::string> want = c.name ? std::vector<std::string>{c.name} : std::vector<std::string>{};
        EXPECT_EQ(events.keys_down, want) << "key code " << c.sym;
    }
}

TEST_F(OffscreenWindow, QuitAndFullScreenKeyAreReported) {
    push(key(SDLK_F11, SDL_SCANCODE_F11));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    InputEvents events;
    window->poll(events);
    EXPECT_EQ(events.keys_down, std::vector<std::string>{"F11"});
    EXPECT_TRUE(events.quit);
}

TEST_F(OffscreenWindow, ScreenshotIsTheLastPresentedFrame) {
    // The process id keeps test processes running at the same time from writing to the same file.
    const auto file = std::filesystem::path(::testing::TempDir()) /
                      ("lastwall-window-" + std::to_string(getpid()) + ".png");
    Renderer& r = window->renderer();
    EXPECT_EQ(r.output_size(), (Vec2{320, 200}));
    r.begin_frame(Color{0, 0, 1, 1});
    r.draw_rect({0, 0, 20, 20}, Color{1, 0, 0, 1});
    r.end_frame();
    // Present has happened; the screenshot still sees that frame.
    ASSERT_TRUE(r.save_png(file));
    SDL_Surface* shot = IMG_Load(file.string().c_str());
    ASSERT_NE(shot, nullptr);
    // Converting gives a known layout of 32 bits per pixel, 0xAARRGGBB, whatever format the PNG
    // was loaded in.
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(pixels->w, 320);
    EXPECT_EQ(pixels->h, 200);
    // The pitch is in bytes, so dividing by 4 gives the step between rows in pixels. With a pitch
    // of 1280, (10, 10) is index 3200 + 10 = 3210.
    const auto pixel = [&](int x, int y) { return static_cast<Uint32*>(pixels->pixels)[y * pixels->pitch / 4 + x]; };
    // The mask drops alpha. (10, 10) lies inside the red 20x20 square, and (100, 100) shows the
    // blue clear colour.
    EXPECT_EQ(pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixel(100, 100) & 0xFFFFFF, 0x0000FFu);
    SDL_FreeSurface(pixels);
    SDL_FreeSurface(shot);
    std::filesystem::remove(file);
}

// Without a GPU (as on this driver) the window is drawn in software: each presented frame is in
// the window's own surface, and the drawing follows the window's size.
TEST_F(OffscreenWindow, ASoftwareWindowShowsEachFrameAndFollowsItsSize) {
    // The SDL window is looked up by the title SetUp gave it. SDL numbers windows from 1 and
    // returns null for an id not in use, so the loop can try ids until one matches.
    SDL_Window* shown = nullptr;
    for (Uint32 id = 1; id < 1000 && !shown; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id); w && SDL_GetWindowTitle(w) == std::string("test")) shown = w;
    ASSERT_NE(shown, nullptr);
    if (SDL_GetRenderer(shown)) GTEST_SKIP() << "this SDL draws the window through a GPU renderer";
    // Polls before drawing so that a pending resize is handled first, and asks for the surface
    // anew each time because a resize invalidates the old one. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value; callers assert on the result.
    const auto frame = [&](Color clear) {
        InputEvents events;
        window->poll(events);
        Renderer& r = window->renderer();
        r.begin_frame(clear);
        r.draw_rect({0, 0, 20, 20}, Color{1, 0, 0, 1});
        r.end_frame();
        SDL_Surface* surface = SDL_GetWindowSurface(shown);
        EXPECT_NE(surface, nullptr);
        return surface;
    };
    // The surface's pixel format is up to the driver, so the pixel is found by pitch and bytes per
    // pixel and decoded by SDL_GetRGB, not masked as in the screenshot test.
    const auto pixel = [](SDL_Surface* s, int x, int y) {
        Uint32 p = 0;
        {
            const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            std::memcpy(&p, row + x * s->format->BytesPerPixel, sizeof p);
        }
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(p, s->format, &r, &g, &b);
        return std::vector<int>{r, g, b};
    };
    SDL_Surface* s = frame(Color{0, 0, 1, 1});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pixel(s, 10, 10), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(s, 100, 100), (std::vector<int>{0, 0, 255}));
    // The time taken varies by machine, so only its sign can be checked.
    EXPECT_GE(window->last_present_seconds(), 0);

    // The earlier surface pointer must not be used after this; frame() supplies its replacement.
    SDL_SetWindowSize(shown, 400, 300);
    s = frame(Color{0, 1, 0, 1});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 400);
    EXPECT_EQ(window->renderer().output_size(), (Vec2{float(s->w), float(s->h)}));
    // At a width of 400 this reads x = 395, beyond the old 320, so it is green only if drawing
    // covers the enlarged area.
    EXPECT_EQ(pixel(s, s->w - 5, s->h - 5), (std::vector<int>{0, 255, 0}));
}

}  // namespace
}  // namespace lw
