#!/usr/bin/env bash
# Regenerates docs/screenshots/{loading,home,options,quit,worlds,levels}.png: the menu screens as a
# player meets them, played headless by the input scripts in tools/scripts/.
#   bash tools/screenshots_menus.sh [path/to/lastwall]
# Without an argument the release build is used (built first if missing).
set -euo pipefail

source "$(dirname "$0")/screenshot_setup.sh"

# shot NAME FRAMES SAVE [SCRIPT]: one headless run from the loading screen, pictured at its last tick.
shot() {
    local name="$1" frames="$2" save="$3" script="${4:-}"
    local args=(--headless --save-dir "$save" --frames "$frames" --screenshot "$out/$name.png")
    [[ -n "$script" ]] && args+=(--script "$root/tools/scripts/$script")
    "$game" "${args[@]}" 2>"$work/$name.log" || { cat "$work/$name.log" >&2; exit 1; }
    echo "$out/$name.png"
}

fresh="$work/fresh"
shot loading 100 "$fresh"
shot home 300 "$fresh"
shot options 330 "$fresh" menu_options.json
shot quit 300 "$fresh" menu_quit.json

# A player some way into the game: the first world a dozen levels on, with a mix of two- and
# three-star results, and a start in the second.
played="$work/played"
"$game" --headless --save-dir "$played" --dump-settings >/dev/null
{
    echo "BEGIN;"
    echo "INSERT OR REPLACE INTO settings VALUES ('lv_0', 'int', 12), ('lv_1', 'int', 3), ('lv_4', 'int', 6);"
    stars=(5 5 4 5 4 4 5 5 5 4 5 5)
    for i in "${!stars[@]}"; do
        echo "INSERT OR REPLACE INTO settings VALUES ('lv_0_$i', 'int', ${stars[$i]});"
    done
    echo "COMMIT;"
} | sqlite3 "$played/settings.sqlite"
shot worlds 300 "$played" menu_worlds.json
shot levels 340 "$played" menu_levels.json
