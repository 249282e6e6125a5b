#!/usr/bin/env bash
# Regenerates docs/screenshots/battle.png: world 0, level 9 (index 8) in the middle of its last
# wave. The input script (tools/scripts/battle_field.json) chooses three heroes and places four of
# them on lanes 0 to 3, leaving the bottom two lanes open, so their walls have fallen by the time
# the picture is taken; the tick is the one at which the wave's second spider hangs on its thread.
#   bash tools/screenshot_midbattle.sh [path/to/lastwall] [tick]
# Without an argument the release build is used (built first if missing).
set -euo pipefail

tick="${2:-7002}"
source "$(dirname "$0")/screenshot_setup.sh"
"$game" --headless --seed 1 --save-dir "$work" --scene Game --world 0 --level 8 --frames "$tick" \
    --script "$root/tools/scripts/battle_field.json" --screenshot "$out/battle.png" 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
echo "$out/battle.png"
