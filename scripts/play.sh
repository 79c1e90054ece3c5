#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh game
cmake --preset release >/dev/null
cmake --build --preset release --target homeward
exec build/release/homeward "$@"
