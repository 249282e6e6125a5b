#!/usr/bin/env bash
# What a window of the game costs the machine: runs the game in a real window under Xvfb (a
# virtual display, whose presents do not wait for vsync and whose GL is software) for 20 seconds
# and prints the share of one core its process used, from its user and system CPU time.
#
#   bash tools/window_cpu.sh [BUILD] [home|battle] [SECONDS] [-- extra game options]
#
# BUILD is a release build folder holding lastwall (default: build/release of this checkout).
# home: the home menu, left alone. battle: world 1, level 13, played by the built-in expert.
# Needs Xvfb (Debian: xvfb). The run is a fixed number of ticks (100 a second of real time), so
# it lasts SECONDS of wall time whatever the frame rate.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
what="${2:-home}"
seconds="${3:-20}"
shift $(( $# < 3 ? $# : 3 ))
[[ "${1:-}" == -- ]] && shift
command -v Xvfb > /dev/null || { echo "window_cpu.sh: Xvfb is not installed (Debian: apt-get install xvfb)" >&2; exit 2; }
case "$what" in
  home) game=(--scene Home) ;;
  battle) game=(--scene Game --world 0 --level 12 --autoplay expert) ;;
  *) echo "window_cpu.sh: home or battle, not \"$what\"" >&2; exit 2 ;;
esac
work=$(mktemp -d)
# A display number nobody uses: the first free one from 90 up.
display=90
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$(( display + 1 )); done
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
DISPLAY=":$display" SDL_VIDEODRIVER=x11 python3 - "$build/lastwall" "$seconds" "$what" "$work" "${game[@]}" "$@" <<'PY'
import os, resource, subprocess, sys, time
program, seconds, what, work, extra = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5:]
args = [program, "--save-dir", os.path.join(work, "save"), "--frames", str(int(seconds * 100))] + extra
start = time.monotonic()
with open(os.path.join(work, "game.log"), "w") as log:
    code = subprocess.call(args, stdout=log, stderr=subprocess.STDOUT)
wall = time.monotonic() - start
use = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = use.ru_utime + use.ru_stime
if code != 0:
    sys.stderr.write(open(os.path.join(work, "game.log")).read()[-2000:])
    sys.exit(f"window_cpu.sh: the game exited with {code}")
print(f"{what}: {cpu:.2f} s of CPU in {wall:.1f} s: {100 * cpu / wall:.1f} % of one core "
      f"(user {use.ru_utime:.2f} s, system {use.ru_stime:.2f} s)")
PY
