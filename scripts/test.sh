#!/usr/bin/env bash
# Builds a preset (release by default; debug, sanitize) and runs every test.
#   bash scripts/test.sh web   builds the web build and checks it against the native one and in
#                              headless Chromium (tests/web/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-release}"
if [[ "$preset" == web ]]; then exec bash "$root/tests/web/run.sh"; fi
bash "$root/scripts/bootstrap.sh" "$preset"
cd "$root"
ctest --preset "$preset"
