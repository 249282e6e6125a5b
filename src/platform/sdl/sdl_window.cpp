#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/render/window.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_renderer.h"

namespace lw::sdl {

namespace {

// The video subsystem for as long as a window lives; audio holds its own.
struct VideoSubsystem {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~VideoSubsystem() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

const char* key_name(const SDL_Keysym& key) {
    static constexpr const char* kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                               "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static constexpr const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // The phone's back key arrives as a scancode with no useful key code on some devices.
    if (key.scancode == SDL_SCANCODE_AC_BACK) return "Escape";
    const SDL_Keycode k = key.sym;
    // Letters by key code, so they follow the keyboard's layout.
    if (k >= SDLK_a && k <= SDLK_z) return kLetters[k - SDLK_a];
    if (k >= SDLK_0 && k <= SDLK_9) return kDigits[k - SDLK_0];
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return kDigits[1 + (k - SDLK_KP_1)];
    switch (k) {
        case SDLK_KP_0: return "0";
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return "Escape";
        case SDLK_F11: return "F11";
        case SDLK_SPACE: return "Space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Return";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        default: return nullptr;
    }
}

#ifndef __EMSCRIPTEN__
// Whether the GL behind an accelerated renderer is a rasteriser running on the processor (a
// machine without a GPU driver, a virtual display): drawing through it costs more than our own
// software drawing, by far, as every sprite goes through an emulated GPU. (A browser's canvas is
// always drawn through its WebGL.)
bool software_gl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0 ||
        !SDL_GL_GetCurrentContext())
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string gl = reinterpret_cast<const char*>(name);
    Log::info("GL renderer: " + gl);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
        if (gl.find(soft) != std::string::npos) return true;
    return false;
}
#endif

class SdlWindow final : public Window {
public:
    SdlWindow(std::unique_ptr<VideoSubsystem> video, WindowPtr window, std::unique_ptr<SdlRenderer> renderer)
        : video_(std::move(video)), window_(std::move(window)), renderer_(std::move(renderer)) {}
    // A window drawn in software: each frame is drawn into an image of the window's size by the
    // offscreen drawing, then copied to the window's surface.
    SdlWindow(std::unique_ptr<VideoSubsystem> video, WindowPtr window, std::filesystem::path assets_dir)
        : video_(std::move(video)), window_(std::move(window)), assets_dir_(std::move(assets_dir)) {
        fit_software_image();
    }

    Renderer& renderer() override { return *renderer_; }

    Vec2 size() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_.get(), &w, &h);
        return {float(w), float(h)};
    }

    double refresh_hz() const override {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_.get());
        if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
        return mode.refresh_rate;
    }

    double last_present_seconds() const override { return renderer_->last_present_seconds(); }
    bool presents_may_wait() const override { return assets_dir_.empty(); }

    void toggle_fullscreen() override {
        const bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN;
        // Desktop full screen keeps the display mode, so switching is instant and windows survive.
        if (SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Log::warning(std::string("cannot switch full screen: ") + SDL_GetError());
    }

    void poll(InputEvents& out) override {
        if (!assets_dir_.empty()) fit_software_image();
        // Events come in window units; the game draws and hit-tests in the renderer's pixels,
        // which a high-density screen has more of.
        const Vec2 window = size(), pixels = renderer_->output_size();
        to_pixels_ = {window.x > 0 ? pixels.x / window.x : 1, window.y > 0 ? pixels.y / window.y : 1};
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: out.quit = true; break;
                case SDL_KEYDOWN: key(e.key, out); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // Touches also come as made-up mouse events; the finger events report them.
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEvents::PointerEvent::Down
                                                          : InputEvents::PointerEvent::Up,
                            {float(e.button.x), float(e.button.y)}, out);
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    pointer(InputEvents::PointerEvent::Move, {float(e.motion.x), float(e.motion.y)}, out);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: finger(e.tfinger, out); break;
                default: break;
            }
        }
    }

private:
    // A window drawn in software draws into an image as large as the window: made anew when the
    // window's size changed (its rasters are kept by drawn size, so they would be made anew anyway).
    void fit_software_image() {
        // The surface has the window's size in pixels (and is made anew by SDL when it changed).
        const SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
        const int w = std::max(surface ? surface->w : 1, 1), h = std::max(surface ? surface->h : 1, 1);
        if (renderer_ && renderer_->output_size().x == float(w) && renderer_->output_size().y == float(h)) return;
        renderer_.reset();
        renderer_ = make_offscreen(assets_dir_, w, h, true);
        renderer_->present_to(window_.get());
    }

    void key(const SDL_KeyboardEvent& e, InputEvents& out) {
        if (e.repeat) return;
        const char* name = key_name(e.keysym);
        if (!name) return;
        if (e.keysym.sym == SDLK_F11) toggle_fullscreen();
        out.keys_down.emplace_back(name);
    }

    void pointer(InputEvents::PointerEvent::Kind kind, Vec2 pos, InputEvents& out) const {
        out.pointer.push_back({kind, {pos.x * to_pixels_.x, pos.y * to_pixels_.y}});
    }

    // The first finger down is the pointer until it lifts; other fingers are ignored, so a
    // second touch cannot press a second button.
    void finger(const SDL_TouchFingerEvent& e, InputEvents& out) {
        // Finger positions are fractions of the window.
        const Vec2 window = size();
        const Vec2 pixels{e.x * window.x, e.y * window.y};
        if (e.type == SDL_FINGERDOWN) {
            if (finger_) return;
            finger_ = e.fingerId;
            pointer(InputEvents::PointerEvent::Down, pixels, out);
            return;
        }
        if (!finger_ || *finger_ != e.fingerId) return;
        if (e.type == SDL_FINGERUP) {
            finger_.reset();
            pointer(InputEvents::PointerEvent::Up, pixels, out);
        } else {
            pointer(InputEvents::PointerEvent::Move, pixels, out);
        }
    }

    // Members go in reverse order: the renderer before its window, the window before video.
    std::unique_ptr<VideoSubsystem> video_;
    WindowPtr window_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::filesystem::path assets_dir_;  // set for a window drawn in software
    std::optional<SDL_FingerID> finger_;
    Vec2 to_pixels_{1, 1};
};

}  // namespace

}  // namespace lw::sdl

namespace lw {

std::unique_ptr<Window> Window::open(const std::filesystem::path& assets_dir, std::string title, int w, int h) {
    auto video = std::make_unique<sdl::VideoSubsystem>();
    if (!video->ok) {
        Log::error(std::string("no video device: ") + SDL_GetError());
        return nullptr;
    }
    // Without a display SDL may settle on a driver that draws nowhere: the game then runs with no
    // window to be seen, which must not pass for a window that works.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name == "offscreen" || name == "dummy")
        Log::warning("No display to open a window on: SDL fell back to its \"" + name +
                     "\" video driver, so nothing is shown (use --headless for runs without a screen)");
    else
        Log::info("Video driver: " + name);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A real mouse stays a mouse; touches are read as fingers only.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
    // A phone's browser has two or three pixels to its unit; the canvas gets them all.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    sdl::WindowPtr window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
    if (!window) {
        Log::error(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    sdl::RendererPtr renderer(
        SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) Log::warning(std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
#ifndef __EMSCRIPTEN__
    // Without a real GPU the window is drawn by the offscreen drawing and copied to the window's
    // surface, straight to the display's own buffer rather than through a GL texture.
    if (!renderer || sdl::software_gl(renderer.get())) {
        renderer.reset();
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_GetWindowSurface(window.get())) {
            Log::info("Drawing the window in software");
            return std::make_unique<sdl::SdlWindow>(std::move(video), std::move(window), assets_dir);
        }
        Log::warning(std::string("no window surface to draw into: ") + SDL_GetError());
    }
#endif
    if (!renderer)
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) {
        Log::error(std::string("cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    auto drawing = std::make_unique<sdl::SdlRenderer>(std::move(renderer), assets_dir);
    return std::make_unique<sdl::SdlWindow>(std::move(video), std::move(window), std::move(drawing));
}

double Window::clock_seconds() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

void Window::sleep_seconds(double seconds) {
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000 + 0.5));
}

}  // namespace lw
