#!/usr/bin/env bash
# Regenerates docs/screenshots/{almanac_heroes,almanac_monsters,first_sight,wall_fallen}.png: the
# almanac's two tabs (the monsters with some kinds met and the rest still silhouettes), a fresh
# save's first-sight card beside the hero selection, and the banner of a fallen wall.
#   bash tools/screenshots_almanac.sh [path/to/lastwall] [WIDTHxHEIGHT]
set -euo pipefail

source "$(dirname "$0")/screenshot_setup.sh"
size="${2:-1280x720}"

shot() {
    local name="$1" frames="$2" save="$3"
    shift 3
    "$game" --headless --size "$size" --save-dir "$save" --frames "$frames" --screenshot "$out/$name.png" "$@" \
        2>"$work/$name.log" || { cat "$work/$name.log" >&2; exit 1; }
    echo "$out/$name.png"
}

met="$work/met"
"$game" --headless --save-dir "$met" --dump-settings >/dev/null
{
    echo "BEGIN;"
    for k in 0 1 2 3 5 6; do echo "INSERT OR REPLACE INTO settings VALUES ('met_$k', 'int', 1);"; done
    echo "COMMIT;"
} | sqlite3 "$met/settings.sqlite"
shot almanac_heroes 120 "$met" --scene Almanac --script "$root/tools/scripts/almanac_heroes.json"
shot almanac_monsters 120 "$met" --scene Almanac --script "$root/tools/scripts/almanac_monsters.json"
shot first_sight 380 "$work/fresh" --scene Game --world 0 --level 30
# Seed 3: the idle player's lane 3 falls a little before tick 4600.
shot wall_fallen 4600 "$work/wall" --scene Game --world 0 --level 2 --seed 3 --autoplay idle
