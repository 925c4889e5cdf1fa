#!/usr/bin/env bash
# The game in a web browser (WebAssembly, built with Debian's emscripten).
#
#   bash tools/web.sh build          installs what is missing, builds into build-web/game/
#   bash tools/web.sh serve [PORT]   serves build-web/game/ on http://127.0.0.1:PORT/ (8080)
#   bash tools/web.sh test           builds, then plays the page in headless Chromium (tests/web/)
#
# SDL2, SDL2_ttf (with FreeType), SDL2_image and Box2D are compiled for the
# browser from Debian's source packages (apt-get source), once, into
# build-web/deps/; emscripten's own downloads ("ports") are never used.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-web
DEPS=$OUT/deps
PREFIX=$DEPS/prefix
JOBS=${JOBS:-$(nproc)}
# Built libraries are kept here too, by what they were built from, so a fresh
# clone on the same machine skips building them. RUNEDEEP_WEB_CACHE= turns it off.
CACHE=${RUNEDEEP_WEB_CACHE-${XDG_CACHE_HOME:-$HOME/.cache}/runedeep-web}
# Debian's emscripten runs its JavaScript tools on the machine's node, which
# may not look in Debian's own module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Source packages, and the folder each unpacks to (without its version).
SOURCES=(libsdl2 libsdl2-ttf libsdl2-image freetype box2d)

need_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# apt-get source needs deb-src in the Types of the Debian entry.
enable_sources() {
  if [ -n "$(apt-cache showsrc libsdl2 2>/dev/null)" ]; then return; fi
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ]; then
    $SUDO sed -i -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$f"
  fi
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb[[:space:]]' /etc/apt/sources.list &&
    ! grep -qE '^deb-src[[:space:]]' /etc/apt/sources.list; then
    grep -E '^deb[[:space:]]' /etc/apt/sources.list | sed 's/^deb/deb-src/' | $SUDO tee -a /etc/apt/sources.list >/dev/null
  fi
  $SUDO apt-get update
}

setup() {
  need_packages emscripten nodejs dpkg-dev cmake ninja-build libglm-dev nlohmann-json3-dev
  enable_sources
}

# What the libraries are built from: the sources (their download addresses name
# every version), the compiler and the build steps.
sources_key() {
  {
    for p in "${SOURCES[@]}"; do apt-get source --print-uris "$p" 2>/dev/null | awk '/^\x27/ {print $2}'; done
    emcc --version 2>/dev/null | head -1
    declare -f deps cmake_dep
  } | sha256sum | cut -c1-16
}

from_cache() {
  [ -n "$CACHE" ] && [ -f "$CACHE/$1/.built" ] || return 1
  rm -rf "$PREFIX"
  mkdir -p "$DEPS"
  cp -a "$CACHE/$1" "$PREFIX" && echo "web: libraries from $CACHE/$1"
}

# Keeps the newest build only; a failure here costs the next build time, nothing else.
to_cache() {
  [ -n "$CACHE" ] || return 0
  mkdir -p "$CACHE" 2>/dev/null || return 0
  local tmp
  tmp=$(mktemp -d "$CACHE/.new-XXXXXX" 2>/dev/null) || return 0
  if cp -a "$PREFIX/." "$tmp/"; then
    find "$CACHE" -mindepth 1 -maxdepth 1 ! -name "$(basename "$tmp")" -exec rm -rf {} + 2>/dev/null || true
    mv "$tmp" "$CACHE/$1" 2>/dev/null || rm -rf "$tmp"
  else
    rm -rf "$tmp"
  fi
}

fetch_sources() {
  rm -rf "$DEPS/src"
  mkdir -p "$DEPS/src"
  for p in "${SOURCES[@]}"; do
    # A security update can be listed before the mirror holds it: take the release's own then.
    (cd "$DEPS/src" && { apt-get source "$p" >"$p.log" 2>&1 || apt-get source "$p/bookworm" >"$p.log" 2>&1; }) || {
      cat "$DEPS/src/$p.log" >&2
      echo "web: cannot get the source package $p" >&2
      exit 1
    }
  done
}

src_dir() { find "$DEPS/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

cmake_dep() {
  local name=$1 src=$2
  shift 2
  emcmake cmake -S "$src" -B "$DEPS/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/build/$name.log" 2>&1 &&
    ninja -C "$DEPS/build/$name" -j "$JOBS" install >>"$DEPS/build/$name.log" 2>&1 || {
    tail -40 "$DEPS/build/$name.log" >&2
    echo "web: building $name failed (log: $DEPS/build/$name.log)" >&2
    exit 1
  }
}

deps() {
  local key
  key=$(sources_key)
  if [ -f "$PREFIX/.built" ] && [ "$(cat "$PREFIX/.built")" = "$key" ]; then return; fi
  if from_cache "$key"; then return; fi
  local start=$SECONDS
  echo "web: building the libraries from Debian's sources"
  fetch_sources
  rm -rf "$DEPS/build" "$PREFIX"
  mkdir -p "$DEPS/build" "$PREFIX/include"
  # Only what the game uses: video, events, timers, gamepads, the 2D renderer on WebGL.
  cmake_dep sdl2 "$(src_dir libsdl2)" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_CCACHE=OFF \
    -DSDL_AUDIO=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=ON
  # TrueType fonts only, no compressed or bitmap font formats.
  cmake_dep freetype "$(src_dir freetype)" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_dep sdl2-ttf "$(src_dir libsdl2-ttf)" \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
  # PNG only, read by the bundled stb_image and written by the bundled miniz.
  cmake_dep sdl2-image "$(src_dir libsdl2-image)" \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  cmake_dep box2d "$(src_dir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF
  # Header-only libraries: the same Debian packages the desktop build uses.
  cp -r /usr/include/nlohmann /usr/include/glm "$PREFIX/include/"
  echo "$key" >"$PREFIX/.built"
  echo "web: libraries built in $((SECONDS - start)) s"
  to_cache "$key"
}

report_sizes() {
  local dir=$OUT/game total=0 gz=0
  for f in index.html runedeep.js runedeep.wasm runedeep.data; do
    local raw z
    raw=$(stat -c %s "$dir/$f")
    z=$(gzip -9 -c "$dir/$f" | wc -c)
    total=$((total + raw))
    gz=$((gz + z))
    printf 'web:   %-14s %9d bytes, %9d gzip-compressed\n' "$f" "$raw" "$z"
  done
  printf 'web: page in all %d bytes, %d gzip-compressed\n' "$total" "$gz"
}

build() {
  setup
  deps
  local start=$SECONDS
  mkdir -p "$OUT"
  local unity=(-DCMAKE_UNITY_BUILD=OFF)
  [ "${RUNEDEEP_UNITY:-0}" = 1 ] && unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
  cmake --preset web -DRUNEDEEP_WEB_PREFIX="$PREFIX" "${unity[@]}" >"$OUT/configure.log" 2>&1 || {
    cat "$OUT/configure.log" >&2
    exit 1
  }
  cmake --build --preset web -j "$JOBS"
  echo "web: game built in $((SECONDS - start)) s into $OUT/game/"
  report_sizes
}

serve() {
  local port=${1:-8080}
  if [ ! -f "$OUT/game/runedeep.wasm" ]; then
    echo "web: nothing built yet; run: bash tools/web.sh build" >&2
    exit 1
  fi
  exec node "$ROOT/web/serve.mjs" "$OUT/game" "$port"
}

browser_test() {
  build
  need_packages chromium
  node "$ROOT/tests/web/browser_test.mjs" "$OUT/game" "$OUT/artifacts"
}

case "${1:-}" in
  build) build ;;
  deps) setup && deps ;;
  serve) serve "${2:-}" ;;
  test) browser_test ;;
  *)
    echo "usage: bash tools/web.sh build | serve [PORT] | test" >&2
    exit 2
    ;;
esac
