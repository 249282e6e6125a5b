#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (only those missing), then configures and builds
# a CMake preset with one job per core this process may run on (LASTWALL_JOBS=N says otherwise).
#   bash scripts/bootstrap.sh [preset [target...]]   preset: release (default), debug, sanitize, fuzz
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/jobs.sh
source scripts/debian_packages.sh

preset="${1:-release}"
shift || true

packages=(cmake g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
          libbox2d-dev nlohmann-json3-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core librsvg2-bin desktop-file-utils appstream)
# The fuzz targets are built with clang and its libFuzzer runtime.
if [[ "$preset" == fuzz ]]; then packages+=(clang libclang-rt-14-dev); fi
mapfile -t missing < <(missing_packages "${packages[@]}")

install_packages bootstrap "${missing[@]}"

targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
