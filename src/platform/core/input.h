#pragma once
// The pointer (mouse and touch as one) and the keyboard, as the game sees them in one tick.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace lw {

// What a backend gathered since the previous tick. Positions are window pixels, y down.
struct InputEvents {
    struct PointerEvent {
        enum Kind { Down, Up, Move } kind;
        Vec2 pos;
    };
    std::vector<PointerEvent> pointer;
    std::vector<std::string> keys_down;  // key names: "Escape", "F11", "B", "C", "Space" ...
    bool quit = false;

    // Empties it for the next tick but keeps the buffers, so gathering input allocates nothing
    // once warm (the pointer moves in most ticks of a battle).
    void clear() {
        pointer.clear();
        keys_down.clear();
        quit = false;
    }
};

// The per-tick state the game reads. Filled by the engine from the backend's events (or an input
// script) at the start of every tick.
class Input {
public:
    static Vec2 pointer_pixels();                 // last known pointer position, window pixels
    static bool pointer_held();                   // primary button / finger is down
    static bool pointer_went_down();              // went down in this tick
    static bool pointer_went_up();                // came up in this tick
    static bool key_down(std::string_view name);  // pressed in this tick
    // The keys of this tick were taken (by an overlay that takes every key): nothing after it in
    // the tick sees them.
    static void swallow_keys();

    // Engine side.
    static void begin_tick(const InputEvents& events);
    static void reset();
};

}  // namespace lw
