#!/usr/bin/env bash
# Times what a newcomer waits on a fresh clone of this checkout's HEAD: `bash scripts/test.sh` to
# its end, and, in a second fresh clone, `bash scripts/play.sh` until the game's window is up (on
# a virtual display, Xvfb). The Debian packages are taken as installed: their download is the
# network's time, not ours.
#   bash tools/first_run.sh [CPUS]     CPUS for taskset, e.g. 0,1 for a machine of two cores
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cpus="${1:-}"
pin=()
if [[ -n "$cpus" ]]; then pin=(taskset -c "$cpus"); fi
command -v xvfb-run >/dev/null || { echo "first_run: needs xvfb-run (Debian: xvfb)" >&2; exit 2; }
scratch="$(mktemp -d "${TMPDIR:-/tmp}/lastwall-first-run-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", b - a }'; }

git clone -q "$root" "$scratch/test"
start="$(now)"
"${pin[@]}" bash "$scratch/test/scripts/test.sh" > "$scratch/test.log" 2>&1 || { tail -n 30 "$scratch/test.log"; exit 1; }
echo "first_run: scripts/test.sh $(seconds "$start" "$(now)") s on $("${pin[@]}" nproc) cores ($(grep -o '[0-9]* tests failed out of [0-9]*' "$scratch/test.log"))"

git clone -q "$root" "$scratch/play"
export scratch
start="$(now)"
# The game in a window, with a silent audio driver; the clock stops when its window is mapped.
xvfb-run -a -s "-screen 0 1280x720x24" "${pin[@]}" bash -c '
  SDL_AUDIODRIVER=dummy bash "$scratch/play/scripts/play.sh" --save-dir "$scratch/save" > "$scratch/play.log" 2>&1 &
  game=$!
  until xwininfo -root -tree 2>/dev/null | grep -q "\"Last Wall\""; do
    kill -0 "$game" 2>/dev/null || { tail -n 30 "$scratch/play.log"; exit 1; }
    sleep 0.1
  done
  kill "$game"
  wait "$game" 2>/dev/null || true'
echo "first_run: scripts/play.sh $(seconds "$start" "$(now)") s to the first window"
