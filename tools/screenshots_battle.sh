#!/usr/bin/env bash
# Regenerates docs/screenshots/{selection,battle_hud,victory,defeat}.png: the hero selection with
# three heroes chosen (an input script), and a battle of world 0 played by the built-in player to
# its victory, and left by the idle player to its defeat, pictured at chosen ticks.
#   bash tools/screenshots_battle.sh [path/to/lastwall]
# Without an argument the release build is used (built first if missing).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/release/lastwall}"
if [[ ! -x "$game" ]]; then
    (cd "$root" && cmake --preset release >/dev/null)
    cmake --build "$root/build/release" -j2 --target lastwall
fi
out="$root/docs/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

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
# The built-in player wins level 1 at about tick 3074 (double speed); the stars are out 65 ticks on.
shot victory 3200 0 --autoplay
# Nobody defends level 6: its second wave breaks through at about tick 9637.
shot defeat 9800 5 --autoplay idle
