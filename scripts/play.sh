#!/usr/bin/env bash
# Builds the release game and starts it in a window; arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The icons and the manual page too (a second): the tree is then whole for cmake --install.
bash "$root/scripts/bootstrap.sh" release lastwall lastwall_install_files
exec "$root/build/release/lastwall" "$@"
