#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
#   scripts/play.sh         the desktop game
#   scripts/play.sh --web   the browser game, served on http://127.0.0.1:8080/ until Ctrl+C
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ${1:-} == --web ]]; then
  scripts/install-deps.sh web
  tools/web/build-libs.sh "$HOME/.cache/homeward/wasm"
  cmake --preset web >/dev/null
  cmake --build --preset web --target homeward
  echo "Open the address below in a browser; Ctrl+C stops the server."
  exec /usr/bin/python3 tools/web/serve.py build/web/dist 8080
fi
scripts/install-deps.sh game
cmake --preset release >/dev/null
cmake --build --preset release --target homeward
exec build/release/homeward "$@"
