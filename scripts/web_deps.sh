#!/usr/bin/env bash
# Builds the libraries of the web build from Debian's own source packages into a prefix under
# build/web-deps/, and prepares a writable copy of the emscripten cache with a config of our own.
# The emscripten ports would download their sources, which a build here must never do.
#   bash scripts/web_deps.sh      prints the prefix on its last line
# The prefix is keyed by the source versions, the compiler and the recipe number below, so a
# second run with nothing changed is a no-op; SDL2's configure alone takes minutes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$root/build/web-deps"
jobs="${LASTWALL_JOBS:-8}"
mkdir -p "$deps"

# The package's cache is read-only and frozen; emscripten builds its system libraries on demand
# (per optimisation level and feature set), so it gets a writable copy and a config that points
# at it.
config="$deps/emscripten.config"
if [[ ! -f "$deps/emcache/sysroot_install.stamp" ]]; then
  rm -rf "$deps/emcache"
  cp -a /usr/share/emscripten/cache "$deps/emcache.partial"
  mv "$deps/emcache.partial" "$deps/emcache"
fi
{
  grep -v '^FROZEN_CACHE\|^CACHE' /usr/share/emscripten/.emscripten
  echo "FROZEN_CACHE = False"
  echo "CACHE = '$deps/emcache'"
} >"$config.new"
mv "$config.new" "$config"
export EM_CONFIG="$config"
# The optimiser's JavaScript tools are Debian's node packages.
export NODE_PATH=/usr/share/nodejs

sources=(libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer freetype box2d sqlite3)
versions=""
for s in "${sources[@]}"; do
  v="$(apt-cache showsrc "$s" | sed -n 's/^Version: //p' | sort -V | tail -1)"
  if [[ -z "$v" ]]; then
    echo "web_deps: no source package $s (is a deb-src entry there? scripts/web.sh adds one)" >&2
    exit 1
  fi
  versions+="$s=$v "
done
# Bump when the build options below change, so that the cached prefix is rebuilt.
recipe=1
key="$( (echo "$versions recipe=$recipe"; emcc --version | head -1) | sha256sum | cut -c1-16)"
prefix="$deps/prefix-$key"
if [[ -f "$prefix/.complete" ]]; then
  ln -sfn "$(basename "$prefix")" "$deps/prefix"
  echo "$prefix"
  exit 0
fi

work="$deps/src-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
cd "$work"
echo "web_deps: building $versions into $prefix" >&2
for s in "${sources[@]}"; do
  apt-get source --download-only "$s" >/dev/null 2>&1 || apt-get source --download-only "$s"
done
for dsc in ./*.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done

src_of() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

cmake_build() {
  local name="$1" dir="$2"
  shift 2
  echo "web_deps: $name" >&2
  emcmake cmake -S "$dir" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" "$@" >"$work/$name.configure.log" 2>&1 ||
    { tail -40 "$work/$name.configure.log" >&2; return 1; }
  cmake --build "$work/build-$name" -j"$jobs" >"$work/$name.build.log" 2>&1 ||
    { tail -40 "$work/$name.build.log" >&2; return 1; }
  cmake --install "$work/build-$name" >"$work/$name.install.log" 2>&1
}

# SDL2 without threads: the game is one thread, and a threaded build needs SharedArrayBuffer,
# which a plain static server cannot enable.
cmake_build sdl2 "$(src_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF
cmake_build freetype "$(src_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_build sdl2_ttf "$(src_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
# The game's sprites are SVG and PNG; stb decodes PNG without libpng.
cmake_build sdl2_image "$(src_of libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
# The game plays synthesised PCM: no codec at all.
cmake_build sdl2_mixer "$(src_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_DEPS_SHARED=OFF
cmake_build box2d "$(src_of box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# SQLite's amalgamation is made from the source tree (its generator needs tclsh and a host
# compiler), then compiled for one thread.
echo "web_deps: sqlite3" >&2
sqlite_src="$(src_of sqlite3)"
mkdir -p "$work/build-sqlite3"
(cd "$work/build-sqlite3" && "$sqlite_src/configure" >"$work/sqlite3.configure.log" 2>&1 &&
  make sqlite3.c >"$work/sqlite3.build.log" 2>&1) || { tail -40 "$work/sqlite3.build.log" >&2; exit 1; }
mkdir -p "$prefix/include" "$prefix/lib" "$prefix/lib/pkgconfig"
emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/build-sqlite3/sqlite3.c" -o "$work/build-sqlite3/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$work/build-sqlite3/sqlite3.o"
cp "$work/build-sqlite3/sqlite3.h" "$prefix/include/"
cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefix
Name: SQLite
Description: SQL database engine, one thread
Version: ${versions##*sqlite3=}
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
PC

# nlohmann-json is headers only: the host's package serves as it is, with its CMake config
# beside the headers so that find_package finds it inside the prefix.
mkdir -p "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

touch "$prefix/.complete"
ln -sfn "$(basename "$prefix")" "$deps/prefix"
rm -rf "$work"
echo "$prefix"
