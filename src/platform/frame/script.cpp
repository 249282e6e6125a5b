/*
 * Turns JSON text into a list of input steps, and plays that list into one tick's InputEvents per
 * call of fill(). A plain script runs one step at a time: a wait, a press by begin_step(), then
 * the rest of the gesture counted down in phase_. A recording has no waits or gestures: fill()
 * hands out every step whose tick has come. InputRecorder writes the text that parse_recording()
 * reads back, and its line layout is what lets a file cut short be repaired.
 */
#include "platform/frame/script.h"

#include <cmath>
#include <optional>

#include "platform/content/content_error.h"
#include "platform/content/content_json.h"
#include "platform/core/engine.h"
#include "platform/frame/draw.h"
#include "platform/ui/ui.h"

namespace lw {

namespace {
using json = nlohmann::json;
// A drag is a press, 12 ticks of moves and a release on the 13th tick after the press.
constexpr int kDragTicks = 12;

// Beyond these a step means nothing on any screen, and the tick count of a wait would overflow.
constexpr double kMaxAfterSeconds = 100000;
constexpr double kMaxCanvasCoordinate = 10000;
constexpr double kMaxDragFraction = 10;

Vec2 read_pair(const ContentNode& n, double lo, double hi) {
    const auto xy = n.numbers<2>(lo, hi);
    return {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
}
}  // namespace

InputScript InputScript::load(const std::filesystem::path& file) { return parse(read_content_file(file), file); }

namespace {
// These must stay the first bytes InputRecorder::open() writes: a text that starts otherwise is
// not tried for repair.
constexpr const char* kRecordingStart = "{\"replay\"";
// Keeps ticks well inside an int, which parse_recording() uses for the running minimum.
constexpr int kMaxTick = 1 << 30;

// A recording that ends in the middle (its game stopped before the battle's end), closed after
// its last whole step. Nothing when no cut near the end makes it whole.
std::optional<json> close_cut_recording(const std::string& text, const std::filesystem::path& file) {
    // The recorder puts each step on its own line, so cutting at a newline leaves whole steps. A
    // text ending in `{"tick": 6, "do` loses that line and the comma before it, then gets its
    // brackets closed. Several tries are needed because the cut may fall in the tail: with `],`
    // and a part of "end" written, the first try leaves one bracket too many, and the next one
    // cuts before it.
    size_t cut = text.size();
    for (int tries = 0; tries < 4 && cut != std::string::npos && cut > 0; ++tries) {
        cut = text.rfind('\n', cut - 1);
        if (cut == std::string::npos) break;
        std::string head = text.substr(0, cut);
        while (!head.empty() && (head.back() == ',' || head.back() == ' ' || head.back() == '\r')) head.pop_back();
        try {
            return parse_content_json(head + "\n]}", file);
        } catch (const ContentError&) {
        }
    }
    return std::nullopt;
}
}  // namespace

InputScript InputScript::parse_recording(const json& j, const std::filesystem::path& file) {
    const ContentNode root(j, file);
    root.object();
    InputScript script;
    script.recording_ = true;
    script.header_ = root["replay"].object().value();
    // Optional, since a repaired recording has lost its "end"; end_ then stays null.
    if (root.has("end")) script.end_ = j["end"];
    int last = 0;
    root["steps"].each([&](const ContentNode& s) {
        s.object();
        Step step{};
        // No tick may be lower than the one before it. fill() relies on this order, as it stops at
        // the first step that is still to come.
        step.tick = s.integer("tick", last, kMaxTick);
        last = static_cast<int>(step.tick);
        if (s.has("key")) {
            step.kind = Step::Key;
            step.key = s.text("key");
        } else if (s.has("down") || s.has("move") || s.has("up")) {
            // One key names both the event and the field holding its point, so the two choices
            // must test the keys in the same order.
            const char* kind = s.has("down") ? "down" : s.has("move") ? "move" : "up";
            step.kind = s.has("down") ? Step::Down : s.has("move") ? Step::Move : Step::Up;
            step.point = read_pair(s[kind], -kMaxCanvasCoordinate, kMaxCanvasCoordinate);
        } else {
            s.fail("has no event, expected one of the keys \"down\", \"move\", \"up\" or \"key\"");
        }
        script.steps_.push_back(step);
    });
    return script;
}

InputScript InputScript::parse(const std::string& text, const std::filesystem::path& file) {
    json j;
    try {
        j = parse_content_json(text, file);
    } catch (const ContentError&) {
        // Only a recording is written as it is played, and so may be cut short.
        std::optional<json> whole = text.rfind(kRecordingStart, 0) == 0 ? close_cut_recording(text, file) : std::nullopt;
        // Rethrows the error of the text as it was given, not one met while trying cuts.
        if (!whole || !whole->is_object()) throw;
        InputScript script = parse_recording(*whole, file);
        script.truncated_ = true;
        return script;
    }
    if (j.is_object() && j.contains("replay")) return parse_recording(j, file);
    const ContentNode root(j, file);
    InputScript script;
    root.each([&](const ContentNode& s) {
        s.object();
        Step step{};
        const double after = s.number_or("after", 0, kMaxAfterSeconds, 0);
        // Rounds to the nearest tick of 1/100 s: 0.5 gives 50 ticks, 0.006 gives 1 and 0.004 gives
        // none.
        step.after_ticks = static_cast<int>(std::lround(static_cast<float>(after) * 100));
        if (s.has("tap")) {
            step.kind = Step::Tap;
            step.path = s.text("tap");
        } else if (s.has("tap_at")) {
            step.kind = Step::TapAt;
            step.point = read_pair(s["tap_at"], 0, kMaxCanvasCoordinate);
        } else if (s.has("drag")) {
            step.kind = Step::Drag;
            step.path = s.text("drag");
            if (s.has("to_at")) {
                step.point = read_pair(s["to_at"], 0, kMaxCanvasCoordinate);
                step.to_canvas_point = true;
            } else {
                if (!s.has("to")) s.fail("to", "is missing: a drag needs \"to\": [fx, fy] or \"to_at\": [x, y]");
                // Fractions may lie outside 0 to 1, which ends the drag beyond the object's own
                // rectangle.
                step.point = read_pair(s["to"], -kMaxDragFraction, kMaxDragFraction);
            }
        } else if (s.has("key")) {
            step.kind = Step::Key;
            step.key = s.text("key");
        } else {
            s.fail("has no action, expected one of the keys \"tap\", \"tap_at\", \"drag\" or \"key\"");
        }
        script.steps_.push_back(step);
    });
    return script;
}

// Sends the first event of a step and sets phase_ to the number of later ticks the gesture needs;
// fill() plays those. A key is over at once and leaves phase_ at 0. On failure no event has been
// added.
bool InputScript::begin_step(const Step& s, InputEvents& out, Vec2 screen) {
    using PE = InputEvents::PointerEvent;
    if (s.kind == Step::Key) {
        out.keys_down.push_back(s.key);
        return true;
    }
    if (s.kind == Step::TapAt) {
        from_ = to_ = Canvas::to_pixels(s.point, screen);
        out.pointer.push_back({PE::Down, from_});
        phase_ = 1;
        drag_ticks_ = 0;
        return true;
    }
    // Looked up only when the step starts, so an object that earlier steps brought up can be
    // found.
    Object* o = Engine::find(s.path);
    if (!o) {
        error_ = "script step " + std::to_string(index_ + 1) + ": no object \"" + s.path + "\" in scene \"" + Engine::current_scene() + "\"";
        return false;
    }
    Rect r;
    // r is read only once screen_rect_of() has succeeded. A rectangle partly on screen passes; one
    // wholly outside or without area does not.
    if (!screen_rect_of(*o, screen, r) || r.x + r.w < 0 || r.y + r.h < 0 || r.x > screen.x || r.y > screen.y || r.w <= 0 || r.h <= 0) {
        error_ = "script step " + std::to_string(index_ + 1) + ": \"" + s.path + "\" is not on screen";
        return false;
    }
    from_ = r.centre();
    if (s.kind == Step::Tap) {
        to_ = from_;
        drag_ticks_ = 0;
        phase_ = 1;
    } else {
        // Fractions count from the rectangle's x and y: with x 100 and width 50, a fraction of 2
        // gives 200. The target is fixed at the press, even if the object moves during the drag.
        to_ = s.to_canvas_point ? Canvas::to_pixels(s.point, screen) : Vec2{r.x + s.point.x * r.w, r.y + s.point.y * r.h};
        drag_ticks_ = kDragTicks;
        phase_ = kDragTicks + 1;
    }
    out.pointer.push_back({PE::Down, from_});
    return true;
}

// Call once per tick: each call moves the script's own clock on, be it tick_, phase_ or wait_.
bool InputScript::fill(InputEvents& out, Vec2 screen) {
    using PE = InputEvents::PointerEvent;
    if (recording_) {
        // Every step of this tick, as the window delivered them.
        for (; index_ < steps_.size() && steps_[index_].tick <= tick_; ++index_) {
            const Step& s = steps_[index_];
            switch (s.kind) {
                case Step::Key: out.keys_down.push_back(s.key); break;
                case Step::Down: out.pointer.push_back({PE::Down, s.point}); break;
                case Step::Move: out.pointer.push_back({PE::Move, s.point}); break;
                // Only Up is left here, as parse_recording() makes no other kinds.
                default: out.pointer.push_back({PE::Up, s.point}); break;
            }
        }
        ++tick_;
        return true;
    }
    if (phase_ > 0) {
        // A gesture in progress: drag moves, then the release.
        --phase_;
        if (phase_ > 0) {
            // Runs from 1/12 to 1 over a drag: the first move has phase_ 12, so k is 1 - 11/12,
            // and the last has phase_ 1, so k is 1 and the pointer is at to_ before the release.
            float k = 1.f - static_cast<float>(phase_ - 1) / static_cast<float>(drag_ticks_);
            out.pointer.push_back({PE::Move, from_ + (to_ - from_) * k});
        } else {
            out.pointer.push_back({PE::Up, to_});
        }
        return true;
    }
    if (index_ >= steps_.size()) return true;
    // The wait is loaded on the first tick after the previous gesture ended. A tap pressed at tick
    // 0 is released at 1; if the next step has 2 ticks to wait, they are 2 and 3, and it starts at
    // 4.
    if (wait_ < 0) wait_ = steps_[index_].after_ticks;
    if (wait_ > 0) {
        --wait_;
        return true;
    }
    const Step& s = steps_[index_];
    // index_ stays on the failed step, so finished() remains false.
    if (!begin_step(s, out, screen)) return false;
    ++index_;
    wait_ = -1;
    return true;
}

bool InputRecorder::open(const std::filesystem::path& file, const json& header) {
    // A recording still open is ended first, with a null "end".
    close(json());
    std::error_code ec;
    // The error code is ignored because a missing folder makes the fopen below fail.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    file_ = std::fopen(file.string().c_str(), "wb");
    if (!file_) return false;
    first_ = true;
    const std::string head = "{\"replay\": " + header.dump() + ",\n\"steps\": [\n";
    std::fputs(head.c_str(), file_);
    // From here on even a game that stops before any input leaves a file that loads, with no
    // steps.
    std::fflush(file_);
    return true;
}

// Needs an open file, which record() has checked. The comma goes before a step rather than after
// it, so the list can be closed after any step.
void InputRecorder::step(long long tick, const char* kind, Vec2 at) {
    // %.9g gives a float's every bit back when read.
    std::fprintf(file_, "%s{\"tick\": %lld, \"%s\": [%.9g, %.9g]}", first_ ? "" : ",\n", tick, kind,
                 static_cast<double>(at.x), static_cast<double>(at.y));
    first_ = false;
}

void InputRecorder::record(long long tick, const InputEvents& events) {
    if (!file_) return;
    bool flush = false;
    using PE = InputEvents::PointerEvent;
    for (const PE& e : events.pointer) {
        // Pointer events are written before keys whatever their order in the tick; playback fills
        // two separate lists, so nothing is lost.
        step(tick, e.kind == PE::Down ? "down" : e.kind == PE::Up ? "up" : "move", e.pos);
        flush = flush || e.kind != PE::Move;
    }
    for (const std::string& k : events.keys_down) {
        // Key names are plain words; anything else could not be written back as JSON text.
        bool plain = !k.empty();
        for (char c : k) plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        if (!plain) continue;
        std::fprintf(file_, "%s{\"tick\": %lld, \"key\": \"%s\"}", first_ ? "" : ",\n", tick, k.c_str());
        first_ = false;
        flush = true;
    }
    if (flush) std::fflush(file_);
}

// Does nothing without an open file, so the destructor adds no second ending after an explicit
// close.
void InputRecorder::close(const json& end) {
    if (!file_) return;
    const std::string tail = "\n],\n\"end\": " + end.dump() + "}\n";
    std::fputs(tail.c_str(), file_);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace lw
