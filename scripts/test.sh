#!/usr/bin/env bash
# Builds a preset (release by default; debug, sanitize) and runs every test, as many at once as
# there are cores this process may run on (LASTWALL_JOBS=N says otherwise).
#   bash scripts/test.sh web   builds the web build and checks it against the native one and in
#                              headless Chromium (tests/web/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-release}"
if [[ "$preset" == web ]]; then exec bash "$root/tests/web/run.sh"; fi
source "$root/scripts/jobs.sh"
bash "$root/scripts/bootstrap.sh" "$preset"
cd "$root"
ctest --preset "$preset" -j "$jobs"
