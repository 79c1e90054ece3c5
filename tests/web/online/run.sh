#!/usr/bin/env bash
# Runs one of the browser's online tests with its node packages in place.
# Usage: tests/web/online/run.sh TEST.mjs ARGS...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../install_node_deps.sh"
script=$1
shift
exec node "$here/$script" "$@"
