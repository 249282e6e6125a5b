#!/usr/bin/env bash
# Prints the outcome line of every level (5 worlds x 55) played headless by the built-in players
# with fixed seeds, one line per run in a stable order: diff the output of two builds to show a
# change left every battle as it was.
#
#   bash tools/outcomes_all.sh BUILD_DIR [PLAYERS] [SEEDS] [JOBS] > outcomes.txt
#
# PLAYERS defaults to "expert novice", SEEDS to "1", JOBS to the number of cores.
set -euo pipefail
build=$1 players=${2:-expert novice} seeds=${3:-1} jobs=${4:-$(nproc)}
for w in 0 1 2 3 4; do
  for l in $(seq 0 54); do
    for p in $players; do
      for s in $seeds; do echo "$w $l $p $s"; done
    done
  done
done | xargs -P "$jobs" -L 1 sh -c '
  save=$(mktemp -d)
  line=$("$0/lastwall" --headless --scene Game --world "$1" --level "$2" --autoplay "$3" --seed "$4" \
         --until end --save-dir "$save" 2>/dev/null | grep "^{" | tail -1)
  rm -rf "$save"
  echo "$1 $2 $3 $4 $line"' "$build" | sort -n -k1,1 -k2,2 -k3,3 -k4,4
