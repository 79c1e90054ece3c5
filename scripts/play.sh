#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
#   scripts/play.sh         the desktop game
#   scripts/play.sh --web   the browser game, served on http://127.0.0.1:8080/ until Ctrl+C
#   scripts/play.sh --online  a local server set for online rooms (scripts/online.sh) and the
#                           browser game pointing at it on http://127.0.0.1:8080/ and :8081/
#                           (two players' pages), until Ctrl+C
set -euo pipefail
cd "$(dirname "$0")/.."

# The browser build, built as for --web.
build_web() {
  scripts/install-deps.sh web
  tools/web/build-libs.sh "$HOME/.cache/homeward/wasm"
  cmake --preset web >/dev/null
  cmake --build --preset web --target homeward
}

if [[ ${1:-} == --online ]]; then
  build_web
  dir=$(mktemp -d -t homeward-play-online.XXXXXX)
  pids=()
  stop() {
    # Each by its id; the server set's script stops what it started itself.
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$dir"
  }
  trap stop EXIT
  trap 'exit 0' TERM INT
  scripts/online.sh --dir "$dir/servers" >"$dir/ready.json" &
  pids+=($!)
  # The set prints its line once online.json is written; its first build takes a while.
  while [[ ! -s $dir/ready.json ]]; do
    if ! kill -0 "${pids[0]}" 2>/dev/null; then
      echo "scripts/play.sh: the server set did not start" >&2
      exit 1
    fi
    sleep 0.5
  done
  # One page plays at a time in a browser's store of one address: a second address is a second
  # player's, in a tab beside the first.
  for port in 8080 8081; do
    /usr/bin/python3 tools/web/serve.py build/web/dist "$port" \
      --online "$dir/servers/online.json" &
    pids+=($!)
  done
  echo "Online rooms: $(cat "$dir/ready.json")"
  echo "Open http://127.0.0.1:8080/ in a browser to host a room and http://127.0.0.1:8081/ in"
  echo "another tab to join it; Ctrl+C stops everything."
  wait -n "${pids[@]}" || true
  exit 0
fi
if [[ ${1:-} == --web ]]; then
  build_web
  echo "Open the address below in a browser; Ctrl+C stops the server."
  exec /usr/bin/python3 tools/web/serve.py build/web/dist 8080
fi
scripts/install-deps.sh game
cmake --preset release >/dev/null
cmake --build --preset release --target homeward
exec build/release/homeward "$@"
