#include "platform/frame/runner.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/anim/animation.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/frame/draw.h"
#include "platform/frame/pacing.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"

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
    Audio::set_tick(Time::frame_count() + 1);
    Engine::tick(events);
}

namespace {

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
    if (o.screenshot && !take_screenshot(o)) return RunFailed;
    return Engine::quit_requested() ? Engine::exit_code() : RunOk;
}

// The window's loop, one drawn frame at a time, so that a browser can call it per frame.
class WindowLoop {
public:
    WindowLoop(const RunOptions& o, std::unique_ptr<Window> window)
        : o_(o), window_(std::move(window)), last_(Window::clock_seconds()), pacer_(window_->refresh_hz(), window_->presents_may_wait()) {}

    // The ticks due since the last frame, then the picture. False once the run is over.
    bool frame() {
        if (ticks_done()) return false;
        window_->poll(pending_);
        const Vec2 screen = window_->renderer().output_size();
        Canvas::set_screen(screen);
        const double now = Window::clock_seconds();
        acc_ += now - last_;
        last_ = now;
        ran_ = 0;
        while (acc_ >= kTickSeconds && ran_ < kMaxTicksPerFrame && !ticks_done()) {
            ev_.clear();
            std::swap(ev_, pending_);
            if (o_.script && !o_.script->fill(ev_, screen)) {
                error_ = o_.script->error();
                Log::error(error_);
                code_ = RunScriptFailed;
                return false;
            }
            if (o_.before_tick) o_.before_tick(ev_);
            Runner::step(ev_);
            snapshot_for_interpolation();
            acc_ -= kTickSeconds;
            ++ran_;
            ++ticks_;
            if (over()) break;
        }
        if (ran_ == kMaxTicksPerFrame) acc_ = 0;  // fallen behind: let the rest go
        if (over()) return false;
        draw_scene(window_->renderer(), static_cast<float>(acc_ / kTickSeconds));
        rest_ = pacer_.after_present(Window::clock_seconds(), window_->last_present_seconds());
        return true;
    }

    // What the loop sleeps before the next frame, where it may block (not in a browser, which
    // calls each frame at its display's rate): the rest of the display's frame when presents
    // do not wait for it; else a millisecond after a frame that ran no tick, so a display faster
    // than the ticks does not redraw the same tick over and over.
    double rest() const { return pacer_.vsync_honoured() ? (ran_ == 0 ? 0.001 : 0) : rest_; }

    RunEnd finish() {
        RunEnd end{code_, error_, nullptr};
        if (code_ == RunOk) {
            if (o_.screenshot && !window_->renderer().save_png(*o_.screenshot)) end.code = RunFailed;
            else if (Engine::quit_requested()) end.code = Engine::exit_code();
        }
        return end;
    }

private:
    static constexpr double kTickSeconds = Time::kTickSeconds;
    static constexpr int kMaxTicksPerFrame = 5;

    bool ticks_done() const { return o_.max_frames >= 0 && ticks_ >= o_.max_frames; }
    bool over() const { return Engine::quit_requested() || (o_.stop_when && o_.stop_when()); }

    RunOptions o_;
    std::unique_ptr<Window> window_;
    double last_;
    double acc_ = 0;
    long long ticks_ = 0;
    int ran_ = 0;
    FramePacer pacer_;
    double rest_ = 0;
    InputEvents pending_;  // gathered since the last tick; a frame may run no tick at all
    InputEvents ev_;       // the tick's; it trades buffers with pending, so neither reallocates
    int code_ = RunOk;
    std::string error_;
};

std::unique_ptr<Window> open_window(const RunOptions& o) {
    return Window::open(o.assets, "Last Wall", static_cast<int>(o.size.x), static_cast<int>(o.size.y));
}

RunEnd run_window(const RunOptions& o) {
    auto window = open_window(o);
    if (!window) return {RunFailed, "could not open a window", nullptr};
    WindowLoop loop(o, std::move(window));
    while (loop.frame()) Window::sleep_seconds(loop.rest());
    return loop.finish();
}

RunEnd run_caught(const RunOptions& o) {
    RunEnd end;
    try {
        if (o.headless)
            end.code = run_headless(o, &end.error);
        else
            end = run_window(o);
    } catch (...) {
        end = {RunFailed, {}, std::current_exception()};
    }
    return end;
}

#ifdef __EMSCRIPTEN__
struct BrowserRun {
    WindowLoop loop;
    std::function<int(RunEnd)> done;
};

void end_browser_run(BrowserRun* run, RunEnd end) {
    emscripten_cancel_main_loop();
    auto done = std::move(run->done);
    delete run;  // closes the window before the program's own tear-down
    emscripten_force_exit(done(std::move(end)));
}

void browser_frame(void* arg) {
    auto* run = static_cast<BrowserRun*>(arg);
    // An exception must not cross into the browser's frame callback: it would abort the page
    // without the game's own message.
    try {
        if (run->loop.frame()) return;
    } catch (...) {
        end_browser_run(run, {RunFailed, {}, std::current_exception()});
        return;
    }
    end_browser_run(run, run->loop.finish());
}
#endif

}  // namespace

int Runner::run(const RunOptions& o, std::string* error) {
    if (o.headless) return run_headless(o, error);
    RunEnd end = run_window(o);
    if (error) *error = end.error;
    return end.code;
}

void Runner::run_then(const RunOptions& o, std::function<int(RunEnd)> done) {
#ifdef __EMSCRIPTEN__
    if (!o.headless) {
        auto window = open_window(o);
        if (!window) {
            done({RunFailed, "could not open a window", nullptr});
            return;
        }
        auto* run = new BrowserRun{WindowLoop(o, std::move(window)), std::move(done)};
        // 0 frames per second: the browser's own display rate; no simulated infinite loop, so
        // main returns and needs no ASYNCIFY.
        emscripten_set_main_loop_arg(browser_frame, run, 0, 0);
        return;
    }
#endif
    done(run_caught(o));
}

}  // namespace lw
