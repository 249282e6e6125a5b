#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (only those missing), then configures and builds
# a CMake preset with one job per core this process may run on (LASTWALL_JOBS=N says otherwise).
#   bash scripts/bootstrap.sh [preset [target...]]   preset: release (default), debug, sanitize, fuzz
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/jobs.sh

preset="${1:-release}"
shift || true

packages=(cmake g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
          libbox2d-dev nlohmann-json3-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core librsvg2-bin desktop-file-utils appstream)
# The fuzz targets are built with clang and its libFuzzer runtime.
if [[ "$preset" == fuzz ]]; then packages+=(clang libclang-rt-14-dev); fi
missing=()
for package in "${packages[@]}"; do
  if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]]; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  as_root=()
  if [[ "$(id -u)" -ne 0 ]]; then as_root=(sudo); fi
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
