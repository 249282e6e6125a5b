#pragma once
// The game's window: its renderer and its events. Mouse and touch arrive as one pointer.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/render/renderer.h"

namespace lw {

class Window {
public:
    // A resizable window with a vsynced renderer, hardware accelerated when available, else
    // software. Returns nullptr (and logs why) if no window can be opened; throws ContentError if
    // the fonts cannot be found.
    static std::unique_ptr<Window> open(const std::filesystem::path& assets_dir, std::string title,
                                        int w = 1280, int h = 720);
    virtual ~Window() = default;

    virtual Renderer& renderer() = 0;
    // Appends what happened since the last poll: pointer events in the renderer's pixels (the first
    // finger or the left mouse button), pressed key names ("Escape", "F11", "Space", "Return",
    // "A".."Z", "0".."9", "Left", "Right", "Up", "Down"; the phone's back key is "Escape") and quit.
    // F11 also toggles full screen here.
    virtual void poll(InputEvents& out) = 0;
    virtual void toggle_fullscreen() = 0;
    virtual Vec2 size() const = 0;
    // The refresh rate of the display the window is on, in Hz; 0 when the system does not say.
    virtual double refresh_hz() const = 0;
    // How long the last frame's present took, in seconds (0 before the first).
    virtual double last_present_seconds() const = 0;
    // Whether its presents may wait for the display's vsync (a GPU renderer asked for it; a
    // window drawn in software never waits).
    virtual bool presents_may_wait() const = 0;

    // The backend's monotonic clock, in seconds, and a sleep on it: the frame loop's own time.
    static double clock_seconds();
    static void sleep_seconds(double seconds);
};

}  // namespace lw
