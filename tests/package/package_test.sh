#!/usr/bin/env bash
# The Debian package: made with `cpack -G DEB` from the release build, checked with lintian and
# appstreamcli, installed into this system, started under a virtual display and removed again.
# The install needs root (or sudo without a password) and is skipped with a message otherwise.
# Usage: tests/package/package_test.sh   (from anywhere; scripts/test.sh runs it)
set -euo pipefail
cd "$(dirname "$0")/../.."
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

scripts/install-deps.sh package
cmake --preset release >/dev/null
cmake --build --preset release
build=$PWD/build/release
rm -f "$build"/homeward_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^project(homeward VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$build/homeward_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "cpack made no $deb"
echo "made $deb"

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
expected=(./usr/games/homeward ./usr/share/applications/homeward.desktop
  ./usr/share/homeward/assets/layouts/screens.xml ./usr/share/man/man6/homeward.6.gz
  ./usr/share/icons/hicolor/scalable/apps/homeward.svg ./usr/share/doc/homeward/copyright)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/homeward.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
metainfo=$(grep -x '\./usr/share/metainfo/.*\.metainfo\.xml' <<<"$contents") ||
  fail "the package has no AppStream metadata"
# The libraries are worked out from the binary, so SDL is there without being named anywhere;
# fontconfig, which the game loads only when it first looks for a font, is named.
depends=$(dpkg-deb --field "$deb" Depends)
for library in libsdl2-2.0-0 libsdl2-image-2.0-0 libsqlite3-0 fonts-dejavu-core libfontconfig1; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
# libnats is loaded only when the game first goes online, so it is named rather than found.
grep -q "\blibnats[0-9]" <<<"$depends" || fail "Depends lacks libnats: $depends"

unpacked=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$unpacked" "$home"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
appstreamcli validate --no-net "$unpacked/$metainfo"
for size in 16 512; do
  actual=$(identify -format %wx%h "$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/homeward.png")
  [[ $actual == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $actual"
done
# Warnings too: the manual's (from man itself), the desktop entry's and the icons' are among them.
lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"
echo "lintian: no errors, no warnings"

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "SKIP the install: it needs root or sudo without a password"
  exit 0
fi
# Two runs on one machine would install and remove the same package under each other.
exec {lock}>/tmp/homeward-package-test.lock
flock "$lock"
if dpkg-query -W -f='${Status}' homeward 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIP the install: a homeward package is installed here already and stays as it is"
  exit 0
fi
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 -y)
trap '"${apt[@]}" purge homeward >/dev/null 2>&1 || true; rm -rf "$unpacked" "$home"' EXIT
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install --no-install-recommends "$deb" >/dev/null
[[ -x /usr/games/homeward ]] || fail "the installed package has no /usr/games/homeward"
# The installed binary, away from the source tree, with a home of its own: it finds the
# installed content and draws the menu.
shot=$home/menu.png
(cd / && env -u XDG_DATA_HOME HOME="$home" SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1280x1024x24" /usr/games/homeward --frames 30 --screenshot "$shot") ||
  fail "the installed game did not run to its last frame"
colours=$(identify -format %k "$shot")
((colours >= 200)) || fail "the installed game's first screen has only $colours colours"
echo "the installed game ran and drew $colours colours"
DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge homeward >/dev/null
[[ ! -e /usr/games/homeward && ! -e /usr/share/homeward ]] || fail "removing left files behind"
echo "installed, started and removed"
