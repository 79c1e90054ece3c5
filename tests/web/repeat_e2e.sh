#!/usr/bin/env bash
# Runs the browser test (`ctest --preset web`) RUNS times in a row, 10 unless told, and stops at
# the first failure: a check that fails now and then shows here. Each run's output stays in
# LOG_DIR. Not part of CI; needs the web build (cmake --preset web && cmake --build --preset web).
# Usage: tests/web/repeat_e2e.sh [RUNS] [LOG_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-10}
logs=${2:-$root/build/web/repeat}
mkdir -p "$logs"
cd "$root"
for ((run = 1; run <= runs; ++run)); do
  started=$SECONDS
  if ctest --preset web --verbose >"$logs/run-$run.log" 2>&1; then
    echo "run $run of $runs passed ($((SECONDS - started)) s)"
  else
    echo "run $run of $runs FAILED ($((SECONDS - started)) s), see $logs/run-$run.log"
    grep -E '^FAILED|the page as it was' "$logs/run-$run.log" || true
    exit 1
  fi
done
echo "all $runs runs passed"
