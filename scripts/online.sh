#!/usr/bin/env bash
# Starts the local server set for online rooms in the foreground: nats-server with the
# project's configuration (tools/online/: loopback only, free ports, a WebSocket listener,
# JetStream in DIR or a temporary folder) and one referee. When both are ready it prints one
# line, {"nats": "nats://127.0.0.1:PORT", "websocket": "ws://127.0.0.1:PORT"}, and writes
# DIR/online.json (the URLs and the lobby's creds) for the game and the page. SIGTERM or Ctrl+C
# stops everything it started.
#   scripts/online.sh [--dir DIR] [--turn-timeout S]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=""
turn=30
while [[ $# -gt 0 ]]; do
  case $1 in
    --dir) dir=${2:?--dir needs a folder}; shift 2 ;;
    --turn-timeout) turn=${2:?--turn-timeout needs seconds}; shift 2 ;;
    *) echo "usage: scripts/online.sh [--dir DIR] [--turn-timeout S]" >&2; exit 2 ;;
  esac
done
if ! [[ $turn =~ ^[0-9]+$ ]] || (( turn < 1 || turn > 3600 )); then
  echo "scripts/online.sh: --turn-timeout takes 1 to 3600 seconds" >&2
  exit 2
fi

# Everything but the ready line goes to standard error, so a caller can read that line alone.
scripts/install-deps.sh game >&2
cmake --preset release >/dev/null
cmake --build --preset release --target homeward-referee >&2
referee=build/release/homeward-referee

made=""
if [[ -z $dir ]]; then
  dir=$(mktemp -d -t homeward-online.XXXXXX)
  made=$dir
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

stopped=0
stop() {
  [[ $stopped == 1 ]] && return
  stopped=1
  python3 tools/online/servers.py stop "$dir" || true
  if [[ -n $made ]]; then rm -rf "$made"; fi
}
trap stop EXIT
trap 'exit 0' TERM INT

ready=$(python3 tools/online/servers.py start "$dir" --referee "$referee" \
  --turn-timeout "$turn")
python3 - "$dir" "$ready" <<'PY'
import json, os, sys
dir, ready = sys.argv[1], json.loads(sys.argv[2])
with open(os.path.join(dir, "keys", "lobby.creds")) as f:
    lobby = f.read()
path = os.path.join(dir, "online.json")
fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
with os.fdopen(fd, "w") as f:
    json.dump(dict(ready, lobby=lobby), f)
PY
echo "$ready"
echo "Server set ready; $dir/online.json has what the game needs. Ctrl+C stops it." >&2

# Stays in the foreground while the server and the referee live.
pids=$(python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); print(" ".join(str(p["pid"]) for p in s["nodes"] + s["referees"]))' "$dir/servers.json")
while true; do
  for pid in $pids; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "scripts/online.sh: a process of the server set stopped (see $dir)" >&2
      exit 1
    fi
  done
  sleep 1 &
  wait $! || true
done
