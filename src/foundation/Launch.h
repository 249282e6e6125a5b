#pragma once
// How this run was started, handed by the app (or a test) to the scene registry, and the one
// thing a battle reports back to whoever started it.
#include <functional>
#include <optional>
#include <string>

#include "platform/ads/ads.h"

namespace lw {

struct LaunchOptions {
    // A battle opened before the first tick opens straight on its waves with the hero bar's own
    // heroes, skipping the intro and the hero selection: for tests and a bare look at the scene.
    // A battle asked for by world and level, or played by the built-in player, turns it off; a
    // battle reached from the menus never has it.
    bool presetHeroes = true;
    // Adds a player that is not a person to every battle once it is built (the built-in player).
    std::function<void()> addPlayer;
    // Called as a battle scene begins to be built, before anything of it draws a random number:
    // the run re-seeds the gameplay stream for the battle here, and starts its recording.
    std::function<void()> battleBegins;
    // What the advertising services offer; empty: no advertising manager at all.
    std::optional<AdOffer> ads;
};

struct Launch {
    // Set once a battle's result popup is done (the victory popup has opened and shown its stars,
    // the defeat popup has opened): one line of JSON describing the battle at the tick it was won
    // or lost.
    static inline std::optional<std::string> battle_outcome;

    static void reset() { battle_outcome.reset(); }
};

}  // namespace lw
