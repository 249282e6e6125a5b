#pragma once
// What the command line asked of this run, for the game code that acts on it (the battle reads the
// autoplay mode; the victory and defeat popups report the outcome that --until end waits for).
#include <optional>
#include <string>

namespace lw {

enum class AutoplayMode { Off, Play, Idle };

struct Launch {
    static inline std::optional<int> world;
    static inline std::optional<int> level;
    static inline AutoplayMode autoplay = AutoplayMode::Off;
    static inline bool until_end = false;

    // Set once a battle has reached its end (the victory popup has credited its rubies, or the
    // defeat popup has finished opening): one line of JSON describing it.
    static inline std::optional<std::string> battle_outcome;

    static void reset() {
        world.reset();
        level.reset();
        autoplay = AutoplayMode::Off;
        until_end = false;
        battle_outcome.reset();
    }
};

}  // namespace lw
