#!/usr/bin/env bash
# Regenerates docs/screenshots/{shop,shop_ruby,bet,video}.png: the hero shop, its ruby shop panel,
# the betting game in the middle of a spin and a rewarded video, reached from the loading screen by
# the input scripts in tools/scripts/ as a player with some rubies and one bought hero meets them.
#   bash tools/screenshots_economy.sh [path/to/lastwall]
# Without an argument the release build is used (built first if missing).
set -euo pipefail

source "$(dirname "$0")/screenshot_setup.sh"

save="$work/save"
"$game" --headless --save-dir "$save" --dump-settings >/dev/null
echo "INSERT OR REPLACE INTO settings VALUES ('ruby', 'int', 420), ('hero_5', 'int', 1);" | sqlite3 "$save/settings.sqlite"

# shot NAME FRAMES SCRIPT [ARGS...]: one headless run on a copy of the save, pictured at its last tick.
shot() {
    local name="$1" frames="$2" script="$3"
    shift 3
    rm -rf "$work/run" && cp -r "$save" "$work/run"
    "$game" --headless --save-dir "$work/run" --seed 3 --frames "$frames" --script "$root/tools/scripts/$script" \
        --screenshot "$out/$name.png" "$@" 2>"$work/$name.log" || { cat "$work/$name.log" >&2; exit 1; }
    echo "$out/$name.png"
}

shot shop 340 economy_shop.json
shot shop_ruby 340 economy_shop_ruby.json
shot bet 580 economy_bet.json
shot video 450 economy_video.json --ads main
