#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
#   scripts/play.sh         the desktop game
#   scripts/play.sh --web   the browser game, served on http://127.0.0.1:8080/ until Ctrl+C
#   scripts/play.sh --online  a local server set for online rooms (scripts/online.sh), the
#                           desktop game connected to it, and the browser game pointing at it on
#                           http://127.0.0.1:8080/ and :8081/ (two players' pages), until Ctrl+C
set -euo pipefail
cd "$(dirname "$0")/.."

# The browser build, built as for --web.
build_web() {
  scripts/install-deps.sh web
  tools/web/build-libs.sh "$HOME/.cache/homeward/wasm"
  cmake --preset web >/dev/null
  cmake --build --preset web --target homeward
}

# The desktop game, built as without options.
build_desktop() {
  scripts/install-deps.sh game
  cmake --preset release >/dev/null
  cmake --build --preset release --target homeward
}

if [[ ${1:-} == --online ]]; then
  build_desktop
  build_web
  dir=$(mktemp -d -t homeward-play-online.XXXXXX)
  pids=()
  game=""
  stop() {
    # Each by its id; the server set's script stops what it started itself.
    if [[ -n $game ]]; then kill "$game" 2>/dev/null || true; fi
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
  # The desktop game takes the servers from the same file, and the first page's address for the
  # links it copies. A second window needs a data folder of its own (one copy of the game runs
  # per folder): the command below starts one.
  python3 - "$dir/servers/online.json" "$dir/desktop.json" <<'PY'
import json, os, sys
config = json.load(open(sys.argv[1]))
config["web"] = "http://127.0.0.1:8080/"
with os.fdopen(os.open(sys.argv[2], os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
    json.dump(config, f)
PY
  if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    build/release/homeward --online-config "$dir/desktop.json" &
    game=$!
    echo "A second desktop window, as another player:"
    echo "  XDG_DATA_HOME=\$(mktemp -d) build/release/homeward --online-config $dir/desktop.json"
  else
    echo "No display: the desktop game is not started (the pages are served)."
  fi
  wait -n "${pids[@]}" || true
  exit 0
fi
if [[ ${1:-} == --web ]]; then
  build_web
  echo "Open the address below in a browser; Ctrl+C stops the server."
  exec /usr/bin/python3 tools/web/serve.py build/web/dist 8080
fi
build_desktop
exec build/release/homeward "$@"
