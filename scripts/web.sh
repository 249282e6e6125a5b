#!/usr/bin/env bash
# The game in a browser: installs what the web build needs (Debian 12 packages, and the libraries
# built from Debian's source packages), builds the web preset and serves it on 127.0.0.1.
#   bash scripts/web.sh [PORT]     build and serve (default port 8080; Ctrl-C stops)
#   bash scripts/web.sh --build    build only (scripts/test.sh web uses this)
# The page is build/web/site/; build/web/lastwall_node.js is the same game for node, headless.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/debian_packages.sh

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then as_root=(sudo); fi

packages=(emscripten dpkg-dev xz-utils tcl gcc cmake make ninja-build util-linux pkg-config nlohmann-json3-dev
          fonts-dejavu-core)
# A node that came from elsewhere than Debian serves as well (emscripten needs one of 16 or later).
command -v node >/dev/null || packages+=(nodejs)
mapfile -t missing < <(missing_packages "${packages[@]}")

# The libraries are built from Debian's source packages, so apt needs a source entry beside every
# binary one this machine already has (same mirror, suites, components and keys).
src_stanzas=/etc/apt/sources.list.d/lastwall-deb-src.sources
src_lines=/etc/apt/sources.list.d/lastwall-deb-src.list
need_update=0
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  stanzas=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" && "$f" != "$src_stanzas" ]] || continue
    # deb822 stanzas of Debian's own archive, again as source stanzas.
    stanzas+="$(awk -v RS= -v ORS='\n\n' '/Types:[^\n]*deb/ && /debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f")"
  done
  [[ -z "$stanzas" ]] || printf '%s\n' "$stanzas" | "${as_root[@]}" tee "$src_stanzas" >/dev/null
  if [[ -f /etc/apt/sources.list ]] && grep -qE '^deb\s' /etc/apt/sources.list; then
    sed -n 's/^deb\(\s\)/deb-src\1/p' /etc/apt/sources.list | "${as_root[@]}" tee "$src_lines" >/dev/null
  fi
  need_update=1
fi

if ((${#missing[@]})) || ((need_update)); then
  "${as_root[@]}" apt-get update
fi
if ((${#missing[@]})); then
  echo "web: installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

source scripts/jobs.sh
prefix="$(bash scripts/web_deps.sh | tail -1)"
echo "web: libraries in $prefix"
export EM_CONFIG="$root/build/web-deps/emscripten.config" NODE_PATH=/usr/share/nodejs
cmake --preset web
cmake --build --preset web -j "$jobs"

if [[ "${1:-}" == "--build" ]]; then exit 0; fi
exec node "$root/web/serve.mjs" "$root/build/web/site" "${1:-8080}"
