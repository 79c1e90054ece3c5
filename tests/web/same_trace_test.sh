#!/usr/bin/env bash
# A seeded match of four computer seats must give the same trace, byte for byte, from the
# desktop build of the headless driver and from its wasm build under node: the same dice, the
# same moves, at the same game times.
# Usage: same_trace_test.sh NATIVE_DRIVER WASM_DRIVER_JS SCRIPT
set -euo pipefail
native=$1 wasm=$2 script=$3
if [[ ! -x $native ]]; then
  echo "no desktop driver at $native: build the debug preset first" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
options=(--seed 2026 --frame-time 0.05 "$script")
"$native" "${options[@]}" >"$work/native.jsonl"
node --no-experimental-fetch "$wasm" "${options[@]}" >"$work/wasm.jsonl"
throws=$(grep '"kind":"audioPlay"' "$work/native.jsonl" | grep -c '"clip":"dice_roll"' || true)
if ((throws < 20)); then
  echo "the script threw only $throws dice; it proves nothing" >&2
  exit 1
fi
if ! cmp -s "$work/native.jsonl" "$work/wasm.jsonl"; then
  echo "the traces differ; first difference:" >&2
  diff "$work/native.jsonl" "$work/wasm.jsonl" | head -n 6 >&2
  exit 1
fi
echo "same trace on both builds: $(wc -l <"$work/native.jsonl") lines, $throws throws"
