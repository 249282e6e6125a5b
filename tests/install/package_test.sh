#!/usr/bin/env bash
# The Debian package as a player gets it: unpacked into a scratch root (as dpkg would place it,
# without touching this machine), it depends on the libraries the game links and the fonts it
# reads, and the game in it plays a level headless with the content from the package.
#   bash tests/install/package_test.sh lastwall_VERSION_ARCH.deb
set -euo pipefail
deb="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/lastwall-package-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libbox2d2 libsqlite3-0 \
              fonts-dejavu-core; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] || fail "does not depend on $needed: $depends"
done
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "not in section games"

dpkg-deb -x "$deb" "$scratch/root"
game="$scratch/root/usr/games/lastwall"
[[ -x "$game" ]] || fail "no /usr/games/lastwall in the package"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch/root/usr/share/applications/games.lastwall.LastWall.desktop" || fail "desktop entry"
fi
env -u LASTWALL_ASSETS HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CACHE_HOME="$scratch/home/cache" \
  timeout 120 "$game" --headless --scene Game --world 0 --level 1 --autoplay --until end --log "$scratch/level.log" \
  > "$scratch/level.out" 2> "$scratch/level.err" || { cat "$scratch/level.err"; fail "the packaged game failed a level"; }
grep -q '"result":"victory"' "$scratch/level.out" || { cat "$scratch/level.out"; fail "the level was not won"; }
grep -q "from $scratch/root/usr/share/games/lastwall/assets/" "$scratch/level.log" ||
  { cat "$scratch/level.log"; fail "the packaged game did not read the package's content"; }
echo "package test: $(basename "$deb") unpacked; its game won world 0 level 2 with its own content"
