#!/usr/bin/env bash
# Frame times of the page in headless Chromium drawing in software (SwiftShader), over 10 s of the
# mid-battle run of tools/screenshot_midbattle.sh passed by ?arg=, at pixel density 1, 2 and 3
# (or those given); docs/performance.md records them.
#   bash tools/web_frames.sh [DENSITY...] [--seconds N] [--rounds R] [--crop DIR]   (the site: build/web/site)
# Needs puppeteer-core, which bash scripts/test.sh web installs into build/web-check/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
NODE_PATH="${NODE_PATH:-$root/build/web-check/node_modules}" node "$root/tools/web_measure.mjs" frames "$root/build/web/site" "$@"
