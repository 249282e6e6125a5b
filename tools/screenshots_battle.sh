#!/usr/bin/env bash
# Regenerates docs/screenshots/{selection,battle_hud,victory,defeat}.png: the hero selection with
# three heroes chosen (an input script), and a battle of world 0 played by the built-in player to
# its victory, and left by the idle player to its defeat, pictured at chosen ticks.
#   bash tools/screenshots_battle.sh [path/to/lastwall]
# Without an argument the release build is used (built first if missing).
set -euo pipefail

source "$(dirname "$0")/screenshot_setup.sh"

# shot NAME FRAMES LEVEL ARGS...: one headless battle from a fresh save, pictured at its last tick.
shot() {
    local name="$1" frames="$2" level="$3"
    shift 3
    "$game" --headless --seed 1 --save-dir "$work/$name" --scene Game --world 0 --level "$level" \
        --frames "$frames" --screenshot "$out/$name.png" "$@" 2>"$work/$name.log" || { cat "$work/$name.log" >&2; exit 1; }
    echo "$out/$name.png"
}

# The panel opens 3 s in; the script taps three cards a moment later.
shot selection 420 0 --script "$root/tools/scripts/battle_selection.json"
# Mid-battle: a shooter on every lane, the first wave coming, the dearer slots waiting for gold.
shot battle_hud 1500 0 --autoplay
# ended NAME LEVEL ARGS...: the tick at which that battle was won or lost (--until end).
ended() {
    local name="$1" level="$2"
    shift 2
    "$game" --headless --seed 1 --save-dir "$work/$name-end" --scene Game --world 0 --level "$level" \
        --until end --frames 100000 "$@" 2>/dev/null | sed -n 's/.*"ticks":\([0-9]*\)}.*/\1/p'
}

# The built-in player wins level 1; its report names the tick of the win, and the stars are out
# 1.3 s of double-speed game time later.
won=$(ended victory 0 --autoplay)
shot victory $((won + 80)) 0 --autoplay
# Nobody defends level 6; the defeat reports the tick it was lost, and its popup has opened 0.3 s
# of game time later.
lost=$(ended defeat 5 --autoplay idle)
shot defeat $((lost + 50)) 5 --autoplay idle
