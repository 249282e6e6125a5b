#!/usr/bin/env bash
# Builds the Debian package build/package/lastwall_<version>_<arch>.deb from the release build:
# installs it under /usr into a staging root (the program and its content where Debian puts
# games), adds the control file (the dependencies worked out
# by dpkg-shlibdeps from what the binary links, and the fonts it reads), the copyright and the
# changelog, and checks the result with lintian, which must report no error.
#   bash scripts/package.sh          prints the package's path on its last line
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/debian_packages.sh

packages=(dpkg-dev lintian)
mapfile -t missing < <(missing_packages "${packages[@]}")
install_packages package "${missing[@]}"

bash scripts/bootstrap.sh release lastwall lastwall_icons lastwall_man
build="$root/build/release"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
# The changelog's newest entry is this version: a release adds its entry before it is packaged.
logged="$(sed -n '1s/^lastwall (\([^)]*\)).*/\1/p' packaging/changelog)"
if [[ "$logged" != "$version" ]]; then
  echo "package: packaging/changelog starts with $logged, the project is $version; add an entry for $version" >&2
  exit 1
fi

out="$root/build/package"
stage="$out/root"
rm -rf "$stage"
mkdir -p "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr --strip > "$out/install.log"
# Debian's rules for games: the program in /usr/games, its data in /usr/share/games (the game
# looks there too).
mkdir -p "$stage/usr/games" "$stage/usr/share/games"
mv "$stage/usr/bin/lastwall" "$stage/usr/games/lastwall"
rmdir "$stage/usr/bin"
# As Debian's own packaging strips: the compiler's notes go too.
strip --remove-section=.comment --remove-section=.note "$stage/usr/games/lastwall"
mv "$stage/usr/share/lastwall" "$stage/usr/share/games/lastwall"
doc="$stage/usr/share/doc/lastwall"
install -d -m 0755 "$doc"
install -m 0644 packaging/copyright "$doc/copyright"
gzip -9n -c packaging/changelog > "$doc/changelog.gz"
chmod 0644 "$doc/changelog.gz"
# What a package holds is owned by root, readable by all, and only the programs executable.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/games/lastwall"

# dpkg-shlibdeps reads the package's name from a control file of a source tree; a scratch one
# serves.
shlib="$out/shlibdeps"
rm -rf "$shlib"
mkdir -p "$shlib/debian"
printf 'Source: lastwall\n\nPackage: lastwall\nArchitecture: any\n' > "$shlib/debian/control"
depends="$(cd "$shlib" && dpkg-shlibdeps -O "$stage/usr/games/lastwall" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
[[ -n "$depends" ]] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# The fonts are read as files (assets/fonts.json), not linked.
depends+=", fonts-dejavu-core"

mkdir -p "$stage/DEBIAN"
size="$(du -sk --exclude=DEBIAN "$stage" | cut -f1)"
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  packaging/control.in > "$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

deb="$out/lastwall_${version}_${arch}.deb"
rm -f "$out"/lastwall_*.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" > /dev/null
echo "package: $(basename "$deb"), depends on: $depends"
if ! lintian --fail-on error --tag-display-limit 0 "$deb" > "$out/lintian.log" 2>&1; then
  cat "$out/lintian.log"
  echo "package: lintian reports errors (above; also in $out/lintian.log)" >&2
  exit 1
fi
sed 's/^/package: lintian: /' "$out/lintian.log"
echo "$deb"
