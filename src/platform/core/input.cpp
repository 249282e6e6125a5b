/*
 * Turns the events gathered between ticks into one state that game code can query throughout a
 * tick. Position and the held flag carry over from tick to tick, while presses, releases and keys
 * last until the next begin_tick.
 */
#include "platform/core/input.h"

#include <algorithm>

namespace lw {

namespace {
struct InputState {
    Vec2 pointer;
    bool held = false;
    bool went_down = false;
    bool went_up = false;
    std::vector<std::string> keys;
};
InputState& I() {
    static InputState s;
    return s;
}
}  // namespace

Vec2 Input::pointer_pixels() { return I().pointer; }
bool Input::pointer_held() { return I().held; }
bool Input::pointer_went_down() { return I().went_down; }
bool Input::pointer_went_up() { return I().went_up; }
bool Input::key_down(std::string_view name) {
    const auto& keys = I().keys;
    return std::find(keys.begin(), keys.end(), name) != keys.end();
}

void Input::swallow_keys() { I().keys.clear(); }

void Input::begin_tick(const InputEvents& events) {
    auto& s = I();
    s.went_down = s.went_up = false;
    s.keys.clear();
    // Events apply in order, so Down then Up within one tick sets both edge flags and leaves held
    // false, with the pointer at the last event's position.
    for (const auto& e : events.pointer) {
        s.pointer = e.pos;
        if (e.kind == InputEvents::PointerEvent::Down) {
            s.held = true;
            s.went_down = true;
        } else if (e.kind == InputEvents::PointerEvent::Up) {
            s.held = false;
            s.went_up = true;
        }
    }
    for (const auto& k : events.keys_down) s.keys.push_back(k);
}

void Input::reset() { I() = InputState{}; }

}  // namespace lw
