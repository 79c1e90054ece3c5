#!/usr/bin/env bash
# Installs the puppeteer-core that package-lock.json pins into tests/web/node_modules, once per
# change of the lock file. It drives Debian's Chromium; no browser is downloaded.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stamp=$here/node_modules/.homeward-lock
wanted=$(sha256sum "$here/package-lock.json" | cut -d' ' -f1)
if [[ ! -f $stamp || $(cat "$stamp") != "$wanted" ]]; then
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  echo "$wanted" >"$stamp"
fi
