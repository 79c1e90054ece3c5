#!/usr/bin/env bash
# The installed game (binary, content, desktop entry and icon) stays under 10 MB.
# Usage: install_size_test.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
# Stripped, as a package ships it; a debug build carries its symbols besides.
cmake --install "$1" --prefix "$prefix" --strip >/dev/null
bytes=$(du -sb "$prefix" | cut -f1)
limit=$((10 * 1000 * 1000))
echo "installed: $bytes bytes (limit $limit)"
[[ $bytes -lt $limit ]]
