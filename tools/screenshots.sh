#!/usr/bin/env bash
# Regenerates every picture in docs/screenshots/: the menus, the battle's screens and popups, a
# battle in the middle of its last wave, and the shop, the betting game and a rewarded video, all
# played headless through the game binary.
#   bash tools/screenshots.sh [path/to/lastwall]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/screenshots_menus.sh" "$@"
bash "$here/screenshots_battle.sh" "$@"
bash "$here/screenshot_midbattle.sh" "$@"
bash "$here/screenshots_economy.sh" "$@"
bash "$here/screenshots_almanac.sh" "$@"
