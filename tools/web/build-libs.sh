#!/usr/bin/env bash
# Builds the libraries of the browser game for wasm, static, into PREFIX: SDL2, SDL2_image (SVG
# only), SDL2_ttf with freetype, SDL2_mixer (OGG), pugixml, SQLite, nlohmann-json and, for the
# tests under node, googletest. Emscripten's own ports download and cannot work offline, so the
# sources are Debian's source packages, fetched with apt-get source.
#
# Usage: tools/web/build-libs.sh PREFIX
#
# The prefix is rebuilt only when its stamp (the source package versions, the Emscripten version
# and this script) changes, so a machine builds it once. Fetching the sources needs root or sudo
# the first time, to add a deb-src entry next to the configured Debian sources.
set -euo pipefail

# Changes made to the sources before they are built, each said in its own file.
patches=$(cd "$(dirname "$0")" && pwd)/patches

if [[ $# -ne 1 ]]; then
  echo "usage: $0 PREFIX" >&2
  exit 2
fi
mkdir -p "$(dirname "$1")"
prefix=$(realpath -m "$1")

# Source package and the binary package whose version says which source is current.
declare -A binary_of=(
  [libsdl2]=libsdl2-dev [libsdl2-image]=libsdl2-image-dev [libsdl2-ttf]=libsdl2-ttf-dev
  [libsdl2-mixer]=libsdl2-mixer-dev [freetype]=libfreetype-dev [pugixml]=libpugixml-dev
  [sqlite3]=libsqlite3-dev [nlohmann-json3]=nlohmann-json3-dev
)
sources=(libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer pugixml sqlite3 nlohmann-json3)

# The version of a source package as the package lists have it, from one of its binaries (a
# binary-only rebuild names the source version in parentheses).
source_version() {
  local record source_field
  record=$(apt-cache show --no-all-versions "${binary_of[$1]}")
  source_field=$(sed -n 's/^Source: //p' <<<"$record")
  if [[ $source_field =~ \((.+)\) ]]; then
    echo "${BASH_REMATCH[1]}"
  else
    sed -n 's/^Version: //p' <<<"$record"
  fi
}

stamp_text() {
  local name
  for name in "${sources[@]}"; do echo "$name $(source_version "$name")"; done
  echo "googletest $(dpkg-query -W -f='${Version}' googletest)"
  echo "emscripten $(dpkg-query -W -f='${Version}' emscripten)"
  echo "script $(sha256sum "$0" | cut -d' ' -f1)"
  # In the byte order cmake/web.cmake lists them in when it checks the stamp.
  local patch LC_ALL=C
  for patch in "$patches"/*.patch; do echo "patch $(sha256sum "$patch" | cut -d' ' -f1)"; done
}

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# Debian 12 keeps its sources in deb822 form; the same entries with Types: deb-src give the
# source packages.
ensure_source_lists() {
  local list=/etc/apt/sources.list.d/homeward-deb-src.sources
  [[ -f $list ]] && return 0
  local origin=/etc/apt/sources.list.d/debian.sources
  if [[ ! -f $origin ]]; then
    echo "build-libs: $origin is missing; add deb-src lines for Debian by hand" >&2
    exit 1
  fi
  sed 's/^Types: .*/Types: deb-src/' "$origin" | as_root tee "$list" >/dev/null
  as_root apt-get -o DPkg::Lock::Timeout=900 update
}

fetch_sources() {
  local name
  ensure_source_lists
  for name in "${sources[@]}"; do
    if ! apt-get source --only-source "$name=$(source_version "$name")" >"$name.log" 2>&1; then
      # The lists may be older than the deb-src entry: fetch them and try once more.
      as_root apt-get -o DPkg::Lock::Timeout=900 update
      apt-get source --only-source "$name=$(source_version "$name")" >"$name.log" 2>&1 || {
        cat "$name.log" >&2
        exit 1
      }
    fi
  done
}

source_dir() {
  find . -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n1
}

jobs=$(nproc)
# Every library is compiled for size: CMake's Release flags come after CFLAGS and would quietly
# turn an -Oz there back into -O3, so they are set themselves. Faster code gains the page nothing
# at its start: the browser compiles each function the first time it runs, so larger code costs
# time there (SQLite at -O3 put the first frame 26 ms later, and the download 120 KB higher, while
# SDL2, SDL_image and FreeType at -O3 made no difference to it).
# The C++ libraries throw and catch as the game does, with WebAssembly's own exceptions (see
# cmake/web.cmake).
export CXXFLAGS="-fwasm-exceptions"
# Emscripten's sysroot has an sdl2-config.cmake that quietly switches to the downloading port:
# every find goes to the prefix first, and the SDL2 users are pointed at its own configuration.
cmake_build() {
  local src=$1 build=$2
  shift 2
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF --no-warn-unused-cli \
    -DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-Oz -DNDEBUG" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dfreetype_DIR="$prefix/lib/cmake/freetype" "$@" \
    >"$build.log" 2>&1 ||
    { tail -n 40 "$build.log" >&2; exit 1; }
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 1; }
}

# A page plays by touch, mouse and keys: the joystick, game controller, haptic, sensor and battery
# subsystems (and with them the controllers' mapping tables) are left out, as is the audio driver
# that writes to a file.
build_sdl2() {
  cmake_build "$(source_dir libsdl2)" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
    -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_DISKAUDIO=OFF
}

# The page's fonts are TrueType files with their own hinting, drawn anti-aliased: FreeType keeps
# its TrueType driver (with the bytecode interpreter, so the letters are hinted as on the
# desktop), the sfnt tables and the smooth rasteriser, and leaves out the other font formats,
# the automatic hinter (which such fonts never reach), PostScript glyph names, compressed and
# Mac fonts, variations and colour glyphs.
build_freetype() {
  local src config option
  src=$(source_dir freetype)
  config=$src/include/freetype/config
  printf 'FT_USE_MODULE( %s )\n' "FT_Driver_ClassRec, tt_driver_class" \
    "FT_Module_Class, sfnt_module_class" "FT_Renderer_Class, ft_smooth_renderer_class" \
    >"$config/ftmodule.h"
  for option in FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB \
    FT_CONFIG_OPTION_POSTSCRIPT_NAMES FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS \
    FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG \
    TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_POSTSCRIPT_NAMES \
    TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF; do
    sed -i "s|^#define $option\$|/* #define $option */|" "$config/ftoption.h"
    if grep -q "^#define $option\$" "$config/ftoption.h"; then
      echo "build-libs: cannot switch $option off in FreeType's options" >&2
      exit 1
    fi
  done
  cmake_build "$src" freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
}

# SVG through the bundled nanosvg is all the game reads; with PNG or JPG on, the installed CMake
# configuration asks for libpng and libjpeg even with the stb backend. The page's first frame
# waits for its sprites, and nanosvg's rasteriser spent most of that blending pixels a shape does
# not cover, or covers wholly in an opaque paint, and walking the rows above and below a shape:
# the patch skips that work and makes the very same pixels.
build_sdl2_image() {
  local off=()
  local format src
  for format in AVIF BMP GIF JPG JXL LBM PCX PNG PNM QOI TGA TIF WEBP XCF XPM XV; do
    off+=("-DSDL2IMAGE_$format=OFF")
  done
  src=$(source_dir libsdl2-image)
  patch -p1 -d "$src" <"$patches/sdl2-image-nanosvg-spans.patch" >sdl2_image-patch.log 2>&1 ||
    { cat sdl2_image-patch.log >&2; exit 1; }
  cmake_build "$src" sdl2_image -DSDL2IMAGE_SVG=ON "${off[@]}" \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON
}

build_sdl2_ttf() {
  cmake_build "$(source_dir libsdl2-ttf)" sdl2_ttf -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_SAMPLES=OFF
}

# OGG through the bundled stb_vorbis: no libogg or libvorbis to build.
build_sdl2_mixer() {
  local off=()
  local format
  for format in CMD FLAC MOD MP3 MIDI OPUS WAVPACK; do off+=("-DSDL2MIXER_$format=OFF"); done
  cmake_build "$(source_dir libsdl2-mixer)" sdl2_mixer -DSDL2MIXER_OGG=ON -DSDL2MIXER_OGG_STB=ON \
    "${off[@]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF
}

build_pugixml() {
  cmake_build "$(source_dir pugixml)" pugixml -DPUGIXML_BUILD_TESTS=OFF
}

build_nlohmann_json() {
  cmake_build "$(source_dir nlohmann-json3)" nlohmann_json -DJSON_BuildTests=OFF \
    -DJSON_Install=ON
}

build_googletest() {
  cmake_build /usr/src/googletest googletest -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON
}

# SQLite's configure would build its code generators with emcc and then fail to run them, so
# the amalgamation is made with the host's compiler and tclsh, and only that is built for wasm.
build_sqlite() {
  local src
  src=$(realpath "$(source_dir sqlite3)")
  mkdir -p sqlite-host
  (cd sqlite-host && CFLAGS=-O0 "$src/configure" >../sqlite-host.log 2>&1 &&
    make sqlite3.c >>../sqlite-host.log 2>&1) || { tail -n 40 sqlite-host.log >&2; exit 1; }
  # One thread and no extensions to load in a page, and none of what the store never asks for
  # (JSON functions, shared caches, progress callbacks, declared column types, memory statistics);
  # the file format stays the same, so a store made in the browser opens on the desktop.
  emcc -Oz -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED \
    -DSQLITE_DQS=0 -DSQLITE_OMIT_JSON -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK \
    -DSQLITE_OMIT_DECLTYPE -DSQLITE_DEFAULT_MEMSTATUS=0 -c sqlite-host/sqlite3.c -o sqlite3.o
  emar rcs libsqlite3.a sqlite3.o
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
  cp libsqlite3.a "$prefix/lib/"
  cp sqlite-host/sqlite3.h sqlite-host/sqlite3ext.h "$prefix/include/"
  local version
  version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' sqlite-host/sqlite3.h)
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine, built for wasm
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

step() {
  local started=$SECONDS
  "$1"
  echo "build-libs: $1 took $((SECONDS - started)) s"
}

main() {
  # Emscripten's JS optimiser needs acorn, which Debian keeps here.
  export NODE_PATH=/usr/share/nodejs
  # emcc runs for every configure check; Debian's python3 starts it without the detour of a
  # python3 wrapper that may come first on the PATH.
  export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
  local stamp="$prefix/homeward-libs.stamp"
  local wanted
  wanted=$(stamp_text)
  exec 9>"$prefix.lock"
  flock 9
  if [[ -f $stamp && $(cat "$stamp") == "$wanted" ]]; then
    echo "build-libs: $prefix is up to date"
    return 0
  fi
  echo "build-libs: building the wasm libraries into $prefix (a few minutes, once per machine)"

  work=$(mktemp -d "${TMPDIR:-/tmp}/homeward-wasm-libs.XXXXXX")
  # A failed build keeps its folder and logs for a look; a finished one cleans up.
  trap '[[ $? -eq 0 ]] && rm -rf "$work" || echo "build-libs: failed; logs in $work" >&2' EXIT
  rm -rf "$prefix"
  mkdir -p "$prefix"
  cd "$work"
  step fetch_sources
  # SDL2's configure runs on one core for most of the time; the others build meanwhile.
  (trap - EXIT; step build_sdl2) &
  local sdl=$!
  step build_freetype
  step build_pugixml
  step build_nlohmann_json
  step build_googletest
  step build_sqlite
  wait "$sdl"
  (trap - EXIT; step build_sdl2_image) &
  local image=$!
  (trap - EXIT; step build_sdl2_mixer) &
  local mixer=$!
  step build_sdl2_ttf
  wait "$image"
  wait "$mixer"
  echo "$wanted" >"$stamp"
  echo "build-libs: done"
}

main
