#!/usr/bin/env bash
# Builds the libraries of the web build from Debian's own source packages, once per machine, into
# a prefix in the user's cache folder, and prepares a writable copy of the emscripten cache beside
# it. The emscripten ports would download their sources, which a build here must never do.
#   bash scripts/web_deps.sh      prints the prefix on its last line
# Every checkout on the machine shares them:
#   ${XDG_CACHE_HOME:-~/.cache}/lastwall/web-deps/KEY/          the prefix (KEY: the source versions,
#                                                               the compiler and the recipe below)
#   ${XDG_CACHE_HOME:-~/.cache}/lastwall/web-deps/emcache-KEY/  emscripten's cache (KEY: emcc)
# and the checkout keeps only pointers to them in build/web-deps/ (emscripten.config, prefix).
# Two builds at once, or a build killed half way, never leave a half prefix where another reads:
# a build holds a lock on its key, works in a folder of its own and renames the finished prefix,
# stamped complete, into place. Nothing here removes a finished prefix or cache copy.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/lastwall/web-deps"
here="$root/build/web-deps"
source "$root/scripts/jobs.sh"
mkdir -p "$cache" "$here"

log() { echo "web_deps: $*" >&2; }

# Takes the lock of a key on file descriptor 9, saying so when another build holds it.
lock() {
  exec 9>"$cache/$1.lock"
  if ! flock -n 9; then
    log "waiting for another build of $1"
    flock 9
  fi
}
unlock() { flock -u 9; exec 9>&-; }

# A folder of this build's own; those of killed builds of the same key are cleared first (the
# caller holds the key's lock, and a build keeps its folder only while it holds it).
workdir() {
  rm -rf "$cache/.build-$1."*
  mktemp -d "$cache/.build-$1.XXXXXX"
}

# The package's cache is read-only and frozen; emscripten builds its system libraries on demand
# (per optimisation level and feature set), so it gets a writable copy and a config that points
# at it. Builds at once share the copy under emscripten's own lock.
emkey="emcache-$( (echo "emcache recipe=1"; emcc --version | head -1) | sha256sum | cut -c1-16)"
emcache="$cache/$emkey"
if [[ ! -f "$emcache/.complete" ]]; then
  lock "$emkey"
  if [[ ! -f "$emcache/.complete" ]]; then
    log "copying emscripten's cache to $emcache"
    work="$(workdir "$emkey")"
    cp -a /usr/share/emscripten/cache "$work/emcache"
    chmod -R u+w "$work/emcache"
    touch "$work/emcache/.complete"
    mv -T "$work/emcache" "$emcache"
    rm -rf "$work"
  fi
  unlock
fi
config="$here/emscripten.config"
{
  grep -v '^FROZEN_CACHE\|^CACHE' /usr/share/emscripten/.emscripten
  echo "FROZEN_CACHE = False"
  echo "CACHE = '$emcache'"
} >"$config.new.$$"
mv "$config.new.$$" "$config"
export EM_CONFIG="$config"
# The optimiser's JavaScript tools are Debian's node packages.
export NODE_PATH=/usr/share/nodejs

sources=(libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer freetype box2d sqlite3)
versions=""
for s in "${sources[@]}"; do
  v="$(apt-cache showsrc "$s" | sed -n 's/^Version: //p' | sort -V | tail -1)"
  if [[ -z "$v" ]]; then
    log "no source package $s (is a deb-src entry there? scripts/web.sh adds one)"
    exit 1
  fi
  versions+="$s=$v "
done
# Bump when the build options below change, so that the cached prefix is rebuilt.
recipe=2
key="$( (echo "$versions recipe=$recipe"; emcc --version | head -1) | sha256sum | cut -c1-16)"
prefix="$cache/$key"

found() {
  ln -sfn "$prefix" "$here/prefix.new.$$"
  mv -T "$here/prefix.new.$$" "$here/prefix"
  echo "$prefix"
  exit 0
}
[[ -f "$prefix/.complete" ]] && found
lock "$key"
[[ -f "$prefix/.complete" ]] && found
if [[ -e "$prefix" ]]; then
  # Only a rename puts a folder here, and only with its stamp: this one is not ours to remove.
  log "$prefix is there without its completion stamp; move it away to rebuild"
  exit 1
fi

work="$(workdir "$key")"
# Installed with DESTDIR: the files name the prefix where they will be read, not this folder.
stage="$work/stage$prefix"
start=$SECONDS
log "building $versions into $prefix"
cd "$work"
for s in "${sources[@]}"; do
  apt-get source --download-only "$s" >/dev/null 2>&1 || apt-get source --download-only "$s"
done
for dsc in ./*.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done

src_of() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

# Static libraries only, with Ninja; a library's own programs, tests and documents are off.
cmake_build() {
  local name="$1" dir="$2" t=$SECONDS
  shift 2
  emcmake cmake -G Ninja -S "$dir" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
    -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" "$@" >"$work/$name.configure.log" 2>&1 ||
    { log "$name failed to configure:"; tail -40 "$work/$name.configure.log" >&2; return 1; }
  cmake --build "$work/build-$name" -j"$jobs" >"$work/$name.build.log" 2>&1 ||
    { log "$name failed to build:"; tail -40 "$work/$name.build.log" >&2; return 1; }
  DESTDIR="$work/stage" cmake --install "$work/build-$name" >"$work/$name.install.log" 2>&1 ||
    { log "$name failed to install:"; tail -40 "$work/$name.install.log" >&2; return 1; }
  log "$name done in $((SECONDS - t)) s"
}

# SQLite's amalgamation is made from the source tree (its generator needs tclsh and a host
# compiler), then compiled for one thread.
sqlite_build() {
  local src t=$SECONDS
  src="$(src_of sqlite3)"
  mkdir -p "$work/build-sqlite3" "$stage/include" "$stage/lib/pkgconfig"
  (cd "$work/build-sqlite3" && "$src/configure" --disable-tcl --disable-readline >"$work/sqlite3.configure.log" 2>&1 &&
    make sqlite3.c >"$work/sqlite3.build.log" 2>&1) ||
    { log "sqlite3 failed:"; tail -40 "$work/sqlite3.configure.log" "$work/sqlite3.build.log" >&2; return 1; }
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/build-sqlite3/sqlite3.c" -o "$work/build-sqlite3/sqlite3.o"
  emar rcs "$stage/lib/libsqlite3.a" "$work/build-sqlite3/sqlite3.o"
  cp "$work/build-sqlite3/sqlite3.h" "$stage/include/"
  cat >"$stage/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefix
Name: SQLite
Description: SQL database engine, one thread
Version: ${versions##*sqlite3=}
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
PC
  log "sqlite3 done in $((SECONDS - t)) s"
}

# Runs its arguments, each a command line, side by side; fails if any of them did.
together() {
  local pids=() failed=0
  for c in "$@"; do
    eval "$c" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  return $failed
}

# SDL2 without threads: the game is one thread, and a threaded build needs SharedArrayBuffer,
# which a plain static server cannot enable. The game has its own main.
sdl2='cmake_build sdl2 "$(src_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON'
freetype='cmake_build freetype "$(src_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON'
box2d='cmake_build box2d "$(src_of box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF'
sdl2_ttf='cmake_build sdl2_ttf "$(src_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF'
# The game's sprites are SVG and PNG; stb decodes PNG without libpng.
sdl2_image='cmake_build sdl2_image "$(src_of libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF'
# The game plays synthesised PCM: no codec at all.
sdl2_mixer='cmake_build sdl2_mixer "$(src_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_DEPS_SHARED=OFF'

# SDL2's configure is the long pole; what needs neither SDL2 nor another library runs beside it,
# and SDL2_ttf waits for FreeType as well.
together "$sdl2" "$freetype" "$box2d" sqlite_build
together "$sdl2_ttf" "$sdl2_image" "$sdl2_mixer"

# nlohmann-json is headers only: the host's package serves as it is, with its CMake config
# beside the headers so that find_package finds it inside the prefix.
mkdir -p "$stage/share/cmake"
cp -r /usr/include/nlohmann "$stage/include/"
cp -r /usr/share/cmake/nlohmann_json "$stage/share/cmake/"

if leaks="$(grep -rlIF "$work" "$stage")"; then
  log "these files name the build folder instead of the prefix:"
  echo "$leaks" >&2
  exit 1
fi
touch "$stage/.complete"
mv -T "$stage" "$prefix"
cd "$root"
rm -rf "$work"
unlock
log "libraries built in $((SECONDS - start)) s"
found
