#!/usr/bin/env bash
# What a browser downloads to start the game: each file of the built page, as built and gzipped
# (-9, as a static server would precompress it), in bytes. docs/performance.md records these.
#   bash tools/web_sizes.sh [SITE_DIR]     default build/web/site (bash scripts/web.sh --build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
site="${1:-$root/build/web/site}"
total_raw=0 total_gz=0
printf '%-12s %12s %12s\n' file bytes gzipped
for f in index.wasm index.js index.data index.html; do
  raw=$(stat -c %s "$site/$f")
  gz=$(gzip -9 -c "$site/$f" | wc -c)
  total_raw=$((total_raw + raw)) total_gz=$((total_gz + gz))
  printf '%-12s %12d %12d\n' "$f" "$raw" "$gz"
done
printf '%-12s %12d %12d\n' total "$total_raw" "$total_gz"
