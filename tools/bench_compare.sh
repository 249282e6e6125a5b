#!/usr/bin/env bash
# Measures release builds side by side in one run, for docs/performance.md: the battle and engine
# benchmarks of bench/ and the cold start, the builds taking turns within each round. The rounds
# run at once, round r pinned to core FIRST_CORE + r - 1 and to it alone. Prints one table of
# medians with their spread (lowest-highest of the rounds), a column per build.
#
#   bash tools/bench_compare.sh BEFORE_BUILD AFTER_BUILD [ROUNDS] [FIRST_CORE]
#   BENCH_BUILDS="label=DIR label=DIR ..." bash tools/bench_compare.sh - - [ROUNDS] [FIRST_CORE]
#
# Each build folder is a release build (build/release) holding lastwall and bench_*; the
# benchmark programs of all should be built from the same bench/ sources. BENCH_FILTER limits the
# benchmarks to those whose name matches a regular expression. Each round also runs the striking
# battle at 2,400 and at 4,800 monsters in a process of its own, for its peak resident memory
# (BENCH_RSS=0 leaves that out), and sets each stress battle against its bound (bench/
# battle_bound.h): "times_bound" is the battle's time per monster over its bound's, round by round.
set -euo pipefail
rounds=${3:-3} first_core=${4:-2}
builds=${BENCH_BUILDS:-"before=$1 after=$2"}
out=$(mktemp -d)
filter=${BENCH_FILTER:-.}
measure_round() {
  local round=$1 core=$(( first_core + $1 - 1 ))
  for build in $builds; do
    side=${build%%=*} dir=${build#*=}
    for b in battle_bench engine_bench; do
      taskset -c "$core" "$dir/bench_$b" --benchmark_filter="$filter" --benchmark_format=json \
        > "$out/$side-$b-$round.json" 2>/dev/null
    done
    if [[ "${BENCH_RSS:-1}" != 0 ]]; then
      for n in 2400 4800; do
        taskset -c "$core" "$dir/bench_battle_bench" --benchmark_filter="BM_StressBattleStrikes/$n/" \
          --benchmark_format=json > "$out/$side-rss$n-$round.json" 2>/dev/null
      done
    fi
    # Cold start on a fresh save, exec to exit: 11 runs, their median counts for the round.
    for i in $(seq 11); do
      save=$(mktemp -d)
      s=$(date +%s%N)
      taskset -c "$core" "$dir/lastwall" --headless --frames 1 --save-dir "$save" > /dev/null 2>&1
      e=$(date +%s%N)
      rm -rf "$save"
      echo $(( (e - s) / 1000 ))
    done > "$out/$side-start-$round.txt"
  done
}
for round in $(seq "$rounds"); do measure_round "$round" & done
wait
python3 - "$out" "$rounds" $(for b in $builds; do echo "${b%%=*}"; done) <<'PY'
import json, statistics, sys
out, rounds, sides = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
figures = {}  # figure name -> side -> [values]
def add(name, side, value):
    figures.setdefault(name, {}).setdefault(side, []).append(value)
for side in sides:
    for r in range(1, rounds + 1):
        per_monster = {}
        for b in ("battle_bench", "engine_bench"):
            try:  # a program none of whose benchmarks matches the filter writes no JSON
                benchmarks = json.load(open(f"{out}/{side}-{b}-{r}.json"))["benchmarks"]
            except ValueError:
                benchmarks = []
            for bm in benchmarks:
                name = bm["name"]
                add(f"{name} time ({bm['time_unit']})", side, bm["real_time"])
                for k, v in bm.items():
                    if k in ("median_of_60Hz_frame", "p99_of_60Hz_frame", "us_per_monster", "allocs_per_tick",
                             "allocs_worst_tick", "us_per_despawn", "allocs_per_frame", "allocs_per_spawn",
                             "battle_s_per_computer_s", "sparks"):
                        add(f"{name} {k}", side, v)
                per_monster[name] = bm.get("us_per_monster")
        # Each battle over its own bound, at each size, within the round.
        for name, us in list(per_monster.items()):
            for battle, bound in (("BM_StressBattle/", "BM_StressBound/"),
                                  ("BM_StressBattleStrikes/", "BM_StressStrikesBound/")):
                if name.startswith(battle) and us and per_monster.get(name.replace(battle, bound)):
                    add(f"{name} times_bound", side, us / per_monster[name.replace(battle, bound)])
        for n in (2400, 4800):  # run alone: the process's peak is the battle's
            try:
                for bm in json.load(open(f"{out}/{side}-rss{n}-{r}.json"))["benchmarks"]:
                    add(f"StressBattleStrikes/{n} alone: peak RSS (MB)", side, bm["peak_rss_mb"])
            except (OSError, ValueError):
                pass
        runs = [int(x) for x in open(f"{out}/{side}-start-{r}.txt")]
        add("cold start headless, fresh save (ms)", side, statistics.median(runs) / 1000)
def cell(vs):
    if not vs:
        return "–"
    return f"{statistics.median(vs):.4g} [{min(vs):.4g}–{max(vs):.4g}]"
print("| figure | " + " | ".join(sides) + " |\n|---|" + "---:|" * len(sides))
for name, by_side in figures.items():
    print(f"| {name} | " + " | ".join(cell(by_side.get(s, [])) for s in sides) + " |")
PY
