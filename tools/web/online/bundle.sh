#!/usr/bin/env bash
# Bundles the browser's NATS client (nats.ws) into DIST_DIR/online.js and tweetnacl into NACL_JS,
# which homeward.js takes as a --pre-js, from the packages that package-lock.json pins (installed
# here once per change of the lock file). It runs at build time: the page fetches nothing else.
# Usage: tools/web/online/bundle.sh DIST_DIR NACL_JS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=${1:?usage: bundle.sh DIST_DIR NACL_JS}
nacl=${2:?usage: bundle.sh DIST_DIR NACL_JS}
stamp=$here/node_modules/.homeward-lock
wanted=$(sha256sum "$here/package-lock.json" | cut -d' ' -f1)
if [[ ! -f $stamp || $(cat "$stamp") != "$wanted" ]]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  echo "$wanted" >"$stamp"
fi
esbuild=$here/node_modules/.bin/esbuild
mkdir -p "$dist" "$(dirname "$nacl")"
# Both ask for node's crypto only where the browser's is missing.
"$esbuild" "$here/client.mjs" --bundle --minify --format=iife --target=es2020 --external:crypto \
  --log-level=warning --outfile="$dist/online.js"
"$esbuild" "$here/node_modules/tweetnacl/nacl.js" --bundle --minify --format=iife \
  --global-name=HomewardNacl --external:crypto --target=es2020 --log-level=warning \
  --outfile="$nacl"
