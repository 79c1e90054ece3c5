#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
# The same tests again under address and undefined-behaviour sanitizers, with short fuzz runs.
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
