#!/usr/bin/env bash
# Builds the benchmarks in an optimised build and runs them all (or those matching $1).
# Figures are measured here, never asserted in tests: machines are shared and noisy.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/bootstrap.sh" release
filter="${1:-.}"
for bench in "$root"/build/release/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench" --benchmark_filter="$filter"
done
