#!/usr/bin/env bash
# Builds the release game and starts it in a window; arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/bootstrap.sh" release lastwall
exec "$root/build/release/lastwall" "$@"
