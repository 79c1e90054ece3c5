#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
# The Debian package from the release build: made, checked, installed, started and removed.
tests/package/package_test.sh
# The same tests again under address and undefined-behaviour sanitizers, with short fuzz runs.
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
# The browser build: its libraries (built once per machine and kept), the tests under node, a
# seeded match against the desktop build's trace, and the page in headless Chromium.
scripts/install-deps.sh web
tools/web/build-libs.sh "$HOME/.cache/homeward/wasm"
cmake --preset web-tests
cmake --build --preset web-tests
ctest --preset web-tests
cmake --preset web
cmake --build --preset web
ctest --preset web
