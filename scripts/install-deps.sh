#!/usr/bin/env bash
# Installs the Debian packages Homeward needs to build, test and run, when they are missing.
# Usage: scripts/install-deps.sh [game|test|web|package]   (test adds what the tests and benchmarks
# need; web what the browser build, its tests and its benchmark need; package what the Debian
# package and its test need)
set -euo pipefail

purpose=${1:-game}
packages=(
  build-essential cmake ninja-build pkg-config lld
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpugixml-dev libsqlite3-dev nlohmann-json3-dev libfontconfig-dev fonts-dejavu-core
  libnats-dev libsodium-dev nats-server
)
if [[ $purpose == test ]]; then
  packages+=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool imagemagick sox libsox-fmt-all python3
    fonts-dejavu-extra openbox
  )
fi
if [[ $purpose == web ]]; then
  # Emscripten and Debian's source packages for the wasm libraries (dpkg-dev unpacks them, the
  # host's tclsh makes SQLite's amalgamation, googletest brings its sources), fonttools to cut
  # the fonts down, rsvg-convert and optipng for the icons, Chromium and npm for the browser
  # tests, and a Chinese font for Chromium to draw a name in a script the page's own fonts lack.
  packages+=(
    emscripten dpkg-dev tcl googletest python3 python3-fonttools librsvg2-bin optipng chromium
    fonts-wqy-microhei
  )
  # A node.js from elsewhere brings its own npm, which Debian's package would fight.
  if ! command -v npm >/dev/null; then packages+=(npm); fi
fi

if [[ $purpose == package ]]; then
  # cpack's dependency list (dpkg-dev, file), the icons (rsvg-convert), the package's checks, and
  # the virtual display and picture check of the installed game's start.
  packages+=(dpkg-dev file librsvg2-bin lintian appstream xvfb xauth imagemagick)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package lock for a while: wait for it rather than fail.
apt=(apt-get -o DPkg::Lock::Timeout=900)
if ! "${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
  # A fresh machine has no package lists yet: fetch them once and try again.
  "${sudo[@]}" "${apt[@]}" update
  "${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi
