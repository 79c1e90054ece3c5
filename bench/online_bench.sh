#!/usr/bin/env bash
# Online rooms under load: starts a server set (one nats-server node and one referee, loopback,
# free ports) and runs build/bench/bench/online_bench against it, then stops the set.
# Usage: bench/online_bench.sh [--json FILE] [--seconds S] [--rooms N]  (after the bench build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
dir=$(mktemp -d -t homeward-online-bench.XXXXXX)
cleanup() {
  python3 tools/online/servers.py stop "$dir" || true
  rm -rf "$dir"
}
trap cleanup EXIT
python3 tools/online/servers.py start "$dir" --referee "$build/homeward-referee" >/dev/null
HOMEWARD_ONLINE_DIR=$dir "$build/bench/online_bench" "$@"
