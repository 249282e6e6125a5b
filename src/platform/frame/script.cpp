#include "platform/frame/script.h"

#include <cmath>

#include "platform/content/content_error.h"
#include "platform/content/content_json.h"
#include "platform/core/engine.h"
#include "platform/frame/draw.h"
#include "platform/ui/ui.h"

namespace lw {

namespace {
using json = nlohmann::json;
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

InputScript InputScript::parse(const std::string& text, const std::filesystem::path& file) {
    const json j = parse_content_json(text, file);
    const ContentNode root(j, file);
    InputScript script;
    root.each([&](const ContentNode& s) {
        s.object();
        Step step{};
        const double after = s.number_or("after", 0, kMaxAfterSeconds, 0);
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
    Object* o = Engine::find(s.path);
    if (!o) {
        error_ = "script step " + std::to_string(index_ + 1) + ": no object \"" + s.path + "\" in scene \"" + Engine::current_scene() + "\"";
        return false;
    }
    Rect r;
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
        to_ = s.to_canvas_point ? Canvas::to_pixels(s.point, screen) : Vec2{r.x + s.point.x * r.w, r.y + s.point.y * r.h};
        drag_ticks_ = kDragTicks;
        phase_ = kDragTicks + 1;
    }
    out.pointer.push_back({PE::Down, from_});
    return true;
}

bool InputScript::fill(InputEvents& out, Vec2 screen) {
    using PE = InputEvents::PointerEvent;
    if (phase_ > 0) {
        // A gesture in progress: drag moves, then the release.
        --phase_;
        if (phase_ > 0) {
            float k = 1.f - static_cast<float>(phase_ - 1) / static_cast<float>(drag_ticks_);
            out.pointer.push_back({PE::Move, from_ + (to_ - from_) * k});
        } else {
            out.pointer.push_back({PE::Up, to_});
        }
        return true;
    }
    if (index_ >= steps_.size()) return true;
    if (wait_ < 0) wait_ = steps_[index_].after_ticks;
    if (wait_ > 0) {
        --wait_;
        return true;
    }
    const Step& s = steps_[index_];
    if (!begin_step(s, out, screen)) return false;
    ++index_;
    wait_ = -1;
    return true;
}

}  // namespace lw
