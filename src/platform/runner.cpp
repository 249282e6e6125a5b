/*
 * Runs the game either without a window or inside one, and advances it by whole engine ticks in
 * both cases. A tick's input is filled by the script if there is one, then offered to before_tick,
 * then handed to Runner::step. The headless loop runs its ticks back to back, while the windowed
 * loop turns elapsed real time into ticks and draws between them. Both end on a quit request, a
 * stop condition, a failed script or the tick limit.
 */
#include "platform/runner.h"

#include <SDL.h>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/graphics.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/window.h"

namespace lw {

void Runner::install_systems() {
    UISystem::install();
    auto& sys = Engine::systems();
    sys.tweens = [] { Tween::step(); };
    sys.animations = [] {
        Animations::step();
        step_particles(Time::delta_time());
    };
}

void Runner::step(const InputEvents& events) {
    // Set ahead of the tick, so sound started during it sees the new number: at a frame count of
    // 41 the audio is told 42.
    Audio::set_tick(Time::frame_count() + 1);
    Engine::tick(events);
}

namespace {

// Draws the state the last tick left behind, once, at o.size. The path is dereferenced untested,
// so o.screenshot must be set.
bool take_screenshot(const RunOptions& o) {
    auto r = make_offscreen_renderer(o.assets, static_cast<int>(o.size.x), static_cast<int>(o.size.y));
    draw_scene(*r);
    if (!r->save_png(*o.screenshot)) {
        Log::error("Could not write the screenshot " + o.screenshot->string());
        return false;
    }
    Log::info("Screenshot written to " + o.screenshot->string());
    return true;
}

int run_headless(const RunOptions& o, std::string* error) {
    Canvas::set_screen(o.size);
    InputEvents ev;
    // A negative limit means no limit; with 0 no tick runs, yet a requested screenshot is still
    // taken.
    for (long long n = 0; o.max_frames < 0 || n < o.max_frames; ++n) {
        ev.clear();
        if (o.script && !o.script->fill(ev, o.size)) {
            if (error) *error = o.script->error();
            Log::error(o.script->error());
            return RunScriptFailed;
        }
        if (o.before_tick) o.before_tick(ev);
        Runner::step(ev);
        if (Engine::quit_requested()) break;
        if (o.stop_when && o.stop_when()) break;
    }
    // A failed screenshot outranks the engine's own exit code.
    if (o.screenshot && !take_screenshot(o)) return RunFailed;
    return Engine::quit_requested() ? Engine::exit_code() : RunOk;
}

int run_window(const RunOptions& o, std::string* error) {
    auto window = Window::open(o.assets, "Last Wall", static_cast<int>(o.size.x), static_cast<int>(o.size.y));
    if (!window) {
        if (error) *error = "could not open a window";
        return RunFailed;
    }
    const double tick_seconds = Time::kTickSeconds;
    const int max_ticks_per_frame = 5;
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // Real seconds not yet spent on ticks.
    double acc = 0;
    long long ticks = 0;
    InputEvents pending;  // gathered since the last tick; a frame may run no tick at all
    InputEvents ev;       // the tick's; it trades buffers with pending, so neither reallocates
    while (o.max_frames < 0 || ticks < o.max_frames) {
        window->poll(pending);
        Vec2 screen = window->renderer().output_size();
        Canvas::set_screen(screen);
        uint64_t now = SDL_GetPerformanceCounter();
        acc += static_cast<double>(now - last) / freq;
        last = now;
        int ran = 0;
        while (acc >= tick_seconds && ran < max_ticks_per_frame) {
            ev.clear();
            // The first tick of a frame takes all the gathered input; pending receives the cleared
            // buffer, so catch-up ticks in the same frame do not see the same events twice.
            std::swap(ev, pending);
            if (o.script && !o.script->fill(ev, screen)) {
                if (error) *error = o.script->error();
                Log::error(o.script->error());
                return RunScriptFailed;
            }
            if (o.before_tick) o.before_tick(ev);
            Runner::step(ev);
            snapshot_for_interpolation();
            acc -= tick_seconds;
            ++ran;
            ++ticks;
            if (Engine::quit_requested() || (o.stop_when && o.stop_when())) break;
        }
        if (ran == max_ticks_per_frame) acc = 0;  // fallen behind: let the rest go
        // The inner break leaves only the tick loop, so the test is repeated here; stop_when is
        // therefore also asked on frames without a tick.
        if (Engine::quit_requested() || (o.stop_when && o.stop_when())) break;
        // The leftover time places the picture between ticks: 2.5 ticks' worth runs two and draws
        // at 0.5.
        draw_scene(window->renderer(), static_cast<float>(acc / tick_seconds));
        if (ran == 0) SDL_Delay(1);
    }
    if (o.screenshot) {
        if (!window->renderer().save_png(*o.screenshot)) return RunFailed;
    }
    return Engine::quit_requested() ? Engine::exit_code() : RunOk;
}

}  // namespace

int Runner::run(const RunOptions& o, std::string* error) {
    return o.headless ? run_headless(o, error) : run_window(o, error);
}

}  // namespace lw
