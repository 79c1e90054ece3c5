#!/usr/bin/env bash
# Runs the browser test (e2e_test.mjs) with its node packages in place.
# Usage: tests/web/run_e2e.sh DIST_DIR SCREENSHOT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/install_node_deps.sh"
exec node "$here/e2e_test.mjs" "$@"
