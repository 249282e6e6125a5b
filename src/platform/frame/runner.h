#pragma once
// The frame loop in its two backends. Window: ticks at a fixed 100 Hz of real time, draws the
// latest tick at the display's rate, runs at most a few ticks per drawn frame (a machine that
// falls behind plays in slow motion, never spirals). Headless: no window, no audio device, ticks
// as fast as it can, deterministic; it renders offscreen only when a screenshot is asked for.
// In a browser the window's loop cannot block: the browser calls it once per displayed frame.
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/frame/script.h"

namespace lw {

struct RunOptions {
    bool headless = false;
    std::filesystem::path assets;
    long long max_frames = -1;                    // stop after this many ticks (-1: until quit)
    std::optional<std::filesystem::path> screenshot;  // of the last frame
    Vec2 size{1280, 720};                          // window size, or the headless screen
    InputScript* script = nullptr;
    // Checked after every tick; true ends the run.
    std::function<bool()> stop_when;
    // Called before every tick (autoplay and test drivers feed input or act through the game here).
    std::function<void(InputEvents&)> before_tick;
};

enum RunExit { RunOk = 0, RunFailed = 1, RunScriptFailed = 3 };

// How a run ended: its exit code, what a failed script or window reported, or what a tick threw.
struct RunEnd {
    int code = RunOk;
    std::string error;
    std::exception_ptr thrown;
};

class Runner {
public:
    // Registers the engine's systems (UI routing, tweens, animations, particles).
    static void install_systems();
    // Runs the loop; returns an exit code (Engine::exit_code() when the game quit).
    static int run(const RunOptions& options, std::string* error = nullptr);
    // Runs the loop, then `done`, which returns the program's exit code. Within the call, except
    // for a window in a browser: there the call returns at once, the browser runs the frames, and
    // when the run ends `done` runs and the program exits with its code. The options, and what
    // they point to, must live until `done`.
    static void run_then(const RunOptions& options, std::function<int(RunEnd)> done);
    // One headless tick with optional input (tests).
    static void step(const InputEvents& events = {});
};

}  // namespace lw
