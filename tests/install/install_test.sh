#!/usr/bin/env bash
# Installs a build into a scratch prefix as a packager would, checks what lands there, then plays a
# level with the installed binary from a copy of the prefix (the original removed), so that it
# can only find its content the way an installed game does.
#   bash tests/install/install_test.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/lastwall-install-XXXXXX")"
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix="$scratch/prefix"
# As after a build of the game alone (scripts/play.sh of old, --target lastwall): the manual page
# and an icon not made yet. The install makes them rather than fail.
rm -f "$build/generated/lastwall.6.gz" "$build/generated/icons/48x48/lastwall.png"
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" || { cat "$scratch/install.log"; fail "install failed"; }

id=games.lastwall.LastWall
expected=(bin/lastwall share/lastwall/assets/settings.json share/lastwall/assets/fonts.json
          share/applications/$id.desktop share/metainfo/$id.metainfo.xml
          share/icons/hicolor/scalable/apps/lastwall.svg share/man/man6/lastwall.6.gz)
for size in 16 22 24 32 48 64 128 256 512; do expected+=("share/icons/hicolor/${size}x${size}/apps/lastwall.png"); done
for file in "${expected[@]}"; do [[ -s "$prefix/$file" ]] || fail "missing $file"; done
[[ -x "$prefix/bin/lastwall" ]] || fail "bin/lastwall is not executable"
# The notes on the art are for its authors, not part of the content.
if find "$prefix/share/lastwall" -name '*.md' | grep -q .; then fail "notes installed with the content"; fi
# Each icon picture is the size its folder says (PNG: width and height big-endian at byte 16).
for size in 16 48 256 512; do
  read -r -a b <<< "$(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x${size}/apps/lastwall.png")"
  w=$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] )); h=$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))
  [[ "$w" == "$size" && "$h" == "$size" ]] || fail "icon ${size}x${size} is ${w}x${h}"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry does not validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml" > "$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log"; fail "metainfo does not validate"; }
fi
zcat "$prefix/share/man/man6/lastwall.6.gz" | grep -qF -- '\-\-save\-dir' || fail "the manual page lacks the options"

# The prefix moved elsewhere: the build tree and the checkout are out of its reach.
moved="$scratch/moved"
cp -a "$prefix" "$moved"
rm -rf "$prefix"
game="$moved/bin/lastwall"
run() { env -u LASTWALL_ASSETS HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
        XDG_CACHE_HOME="$scratch/home/cache" timeout 120 "$@"; }

out="$(run "$game" --version)"
[[ "$out" =~ ^lastwall\ $version\ \(commit\ [0-9a-f]{7,}(-modified)?\)$|^lastwall\ $version\ \(commit\ unknown\)$ ]] ||
  fail "--version printed \"$out\""

run "$game" --headless --scene Game --world 0 --level 0 --autoplay --until end --log "$scratch/level.log" \
  > "$scratch/level.out" 2> "$scratch/level.err" || { cat "$scratch/level.err"; fail "the installed game failed a level"; }
grep -q '"result":"victory"' "$scratch/level.out" || { cat "$scratch/level.out"; fail "the level was not won"; }
grep -q "from $moved/share/lastwall/assets/" "$scratch/level.log" ||
  { cat "$scratch/level.log"; fail "the installed game did not read its own content"; }

# The binary alone, copied out of its prefix, has no content and says so; it never falls back to
# the checkout it was built from.
mkdir "$scratch/bare"
cp "$game" "$scratch/bare/"
status=0
run "$scratch/bare/lastwall" --headless --frames 1 --save-dir "$scratch/bare/save" > /dev/null 2> "$scratch/bare.err" || status=$?
[[ "$status" == 1 ]] || fail "a binary without content exited with $status"
grep -q "content is not installed" "$scratch/bare.err" || { cat "$scratch/bare.err"; fail "no message for missing content"; }

# A prefix that cannot be written: the install's own message and a failure, not a half success.
# Root writes through permissions, so it gets a folder of /proc, which nobody may create.
readonly_prefix="/proc/lastwall-install-test"
if [[ "$(id -u)" != 0 ]]; then
  readonly_prefix="$scratch/readonly/prefix"
  mkdir -p "$scratch/readonly"
  chmod a-w "$scratch/readonly"
fi
if cmake --install "$build" --prefix "$readonly_prefix" > "$scratch/readonly.log" 2>&1; then
  fail "an install into $readonly_prefix succeeded"
fi
grep -q "cannot create directory" "$scratch/readonly.log" || { cat "$scratch/readonly.log"; fail "no message for $readonly_prefix"; }
echo "install test: installed, moved and played a level from $moved"
