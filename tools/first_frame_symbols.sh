#!/usr/bin/env bash
# Lists the functions of the desktop game that run up to its first shown picture, on a start that
# finds its caches filled (every start after the first), into cmake/first_frame_symbols.txt, the
# order in which an optimised build lays out its code (cmake/first_frame_order.cmake).
# Usage: tools/first_frame_symbols.sh [BINARY]   (an optimised build's game, build/bench/homeward
# unless told; needs valgrind and xvfb-run)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$here/build/bench/homeward}")
out=$here/cmake/first_frame_symbols.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A maintainer's tool, not the tests': valgrind is not among the packages they install.
if ! command -v valgrind >/dev/null; then
  echo "first_frame_symbols.sh needs valgrind (apt-get install valgrind)" >&2
  exit 1
fi

run=(env HOME="$work" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24")
# The first start fills the caches; the second is the one measured.
"${run[@]}" "$binary" --frames 1 >/dev/null 2>&1
"${run[@]}" valgrind --tool=callgrind --callgrind-out-file="$work/calls" --dump-instr=no \
  --compress-strings=no --demangle=no "$binary" --frames 1 >/dev/null 2>&1

python3 - "$work/calls" "$binary" "$out" <<'PY'
import re
import sys

calls, binary, out = sys.argv[1:]
names, seen, owner = [], set(), None
with open(calls, errors="replace") as lines:
    for line in lines:
        if line.startswith("ob="):
            owner = line[3:].strip()
        elif line.startswith("fn=") and owner == binary:
            # callgrind tells a recursive call's levels apart with a trailing 'N.
            name = re.sub(r"'\d+$", "", line[3:].strip())
            # valgrind's own names for what has no symbol, "(below main)" and addresses, are
            # no functions of the binary.
            if re.fullmatch(r"[A-Za-z_][\w.$]*", name) and name not in seen:
                seen.add(name)
                names.append(name)
# In name order, so that a new list differs from the old by what the start runs; within the
# start's code, the order matters little.
with open(out, "w") as listing:
    listing.write("\n".join(sorted(names)) + "\n")
print(f"{len(names)} functions written to {out}")
PY
