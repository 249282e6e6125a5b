#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for SECONDS (default 60), seeded from assets/, tools/scripts/ and tests/fuzz/seeds/. A crash
# stops the run and leaves its input in build/fuzz/crashes/<target>/; once fixed, keep it in
# tests/fuzz/regressions/<target>/ so the ordinary tests replay it for good.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]     targets: content animation sound script settings cli file_kinds
# file_kinds puts files of every kind (named pipe, folder, link loop, oversized, empty, another
# database's write-ahead log) where the game expects its save, log, script and content.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(content animation sound script settings cli file_kinds); fi

bash "$root/scripts/bootstrap.sh" fuzz
build="$root/build/fuzz"

# Seeds as each target reads its input. The content target takes the file's path in assets/ on
# the first line and its text after it.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{content,animation,sound,script,settings,cli,file_kinds}
(cd "$root/assets" && find levels catalogs templates -name '*.json' && echo settings.json) | while read -r rel; do
  { echo "$rel"; cat "$root/assets/$rel"; } > "$seeds/content/$(echo "$rel" | tr / _)"
done
cp "$root"/assets/animations/*.json "$seeds/animation/"
find "$root/assets/sounds/clips" -name '*.json' -exec cp {} "$seeds/sound/" \;
cp "$root"/tools/scripts/*.json "$root"/tests/crash/scenarios/*.json "$seeds/script/" 2>/dev/null || true
cp "$root"/tests/fuzz/seeds/settings/* "$seeds/settings/"
cp "$root"/tests/fuzz/seeds/cli/* "$seeds/cli/"
cp "$root"/tests/fuzz/seeds/file_kinds/* "$seeds/file_kinds/"

status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  regressions=()
  if [[ -d "$root/tests/fuzz/regressions/$target" ]]; then regressions=("$root/tests/fuzz/regressions/$target"); fi
  if [[ ! -x "$build/fuzz_$target" ]]; then echo "fuzz: no target \"$target\""; exit 2; fi
  echo "fuzz: $target for ${seconds} s"
  # detect_leaks: the readers keep their caches (fonts, animation library) for the whole process.
  if ! ASAN_OPTIONS=detect_leaks=0 "$build/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" \
      "$corpus" "$seeds/$target" "${regressions[@]}" > "$build/fuzz-$target.log" 2>&1; then
    echo "fuzz: $target FOUND A CRASH; input in $crashes/, log in $build/fuzz-$target.log"
    tail -n 40 "$build/fuzz-$target.log"
    status=1
  fi
  grep -E '^stat::number_of_executed_units' "$build/fuzz-$target.log" | sed "s/^/fuzz: $target /" || true
done
exit "$status"
