#!/usr/bin/env bash
# The web build's checks: the node program against the native game, then the page in headless
# Chromium driven by puppeteer-core, and the page's storage and server on their own. Installs what
# they need (Debian's chromium, unless $CHROMIUM names one or one is on PATH; puppeteer-core and
# pngjs from npm into build/web-check/). tools/web_sizes.sh and tools/web_frames.sh measure the page.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

bash scripts/web.sh --build
bash scripts/bootstrap.sh release lastwall

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then as_root=(sudo); fi
need=()
[[ -n "${CHROMIUM:-}" ]] || command -v chromium >/dev/null || command -v chromium-browser >/dev/null ||
  need+=(chromium)
command -v npm >/dev/null || need+=(npm)
if ((${#need[@]})); then
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

# Versions that run on Debian 12's node 18 and drive its Chromium.
check="$root/build/web-check"
mkdir -p "$check/out"
if [[ ! -f "$check/node_modules/.lastwall-1" ]]; then
  (cd "$check" && npm install --no-audit --no-fund --loglevel=error --no-save puppeteer-core@23.11.1 pngjs@7.0.0)
  touch "$check/node_modules/.lastwall-1"
fi
export NODE_PATH="$check/node_modules"

status=0
node tests/web/storage_check.mjs || status=1
node tests/web/serve_check.mjs || status=1
node tests/web/same_game.mjs build/release/lastwall build/web/lastwall_node.js "$root/assets" "$check/out" || status=1
node tests/web/browser_check.mjs build/web/site "$check/out" || status=1
exit $status
