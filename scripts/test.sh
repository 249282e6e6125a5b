#!/usr/bin/env bash
# Builds a preset (release by default; debug, sanitize) and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-release}"
bash "$root/scripts/bootstrap.sh" "$preset"
cd "$root"
ctest --preset "$preset"
