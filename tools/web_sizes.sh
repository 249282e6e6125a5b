#!/usr/bin/env bash
# What a browser downloads to start the game: each file of the built page, as built and as the
# gzip -9 copy the build writes beside it, in bytes; then the bytes that cross the wire for a first
# load and a reload in headless Chromium, served by web/serve.mjs. docs/performance.md records them.
#   bash tools/web_sizes.sh [SITE_DIR]     default build/web/site (bash scripts/web.sh --build)
# The wire needs puppeteer-core, which bash scripts/test.sh web installs into build/web-check/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
site="${1:-$root/build/web/site}"
total_raw=0 total_gz=0
printf '%-12s %12s %12s\n' file bytes gzipped
for f in index.wasm index.js index.data index.html favicon.svg; do
  raw=$(stat -c %s "$site/$f")
  if [[ -f "$site/$f.gz" && ! "$site/$f.gz" -ot "$site/$f" ]]; then gz=$(stat -c %s "$site/$f.gz")
  else gz=$(gzip -9 -n -c "$site/$f" | wc -c); fi
  total_raw=$((total_raw + raw)) total_gz=$((total_gz + gz))
  printf '%-12s %12d %12d\n' "$f" "$raw" "$gz"
done
printf '%-12s %12d %12d\n' total "$total_raw" "$total_gz"
echo
NODE_PATH="${NODE_PATH:-$root/build/web-check/node_modules}" node "$root/tools/web_measure.mjs" wire "$site"
