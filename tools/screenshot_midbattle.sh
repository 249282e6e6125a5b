#!/usr/bin/env bash
# Regenerates docs/screenshots/battle.png: world 0, level 37 (index 36) in the middle of its second
# wave, played by the novice built-in player (seed 2): two heroes to a lane next to the walls, one
# wall already down, grunts, a spider on the ground and a blob on their way, hurt ones with their
# health bars.
#   bash tools/screenshot_midbattle.sh [path/to/lastwall] [tick]
# Without an argument the release build is used (built first if missing).
set -euo pipefail

tick="${2:-11000}"
source "$(dirname "$0")/screenshot_setup.sh"
"$game" --headless --seed 2 --save-dir "$work" --scene Game --world 0 --level 36 --frames "$tick" \
    --autoplay novice --screenshot "$out/battle.png" 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
echo "$out/battle.png"
