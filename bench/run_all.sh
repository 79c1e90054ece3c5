#!/usr/bin/env bash
# Runs every benchmark and writes bench/RESULTS.md (bench/write_results.py): the game against
# references drawing the same way first, other comparisons with their reasons next, the absolute
# figures last, each under the command that produced it, with the machine and the date.
# Usage: bench/run_all.sh [--rounds N] [--seconds S]   (from anywhere; installs what is missing and
# builds the bench preset; the process benchmark's rounds alternate, S is each idle stretch)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=3
seconds=20
while [[ $# -gt 0 ]]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    *) echo "usage: bench/run_all.sh [--rounds N] [--seconds S]" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh test
cmake --preset bench >/dev/null
# Only what the benchmarks run; the tests are built and run in the debug and sanitize presets
# (scripts/test.sh).
cmake --build --preset bench --target homeward homeward-headless homeward-referee engine_bench \
  save_resume_bench preference_store_bench rules_bench computer_bench bare_sdl match_frame_bench \
  whole_frame_bench alloc_census online_bench measured_run
build=build/bench
out=bench/RESULTS.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
commands=()

for bench in engine_bench save_resume_bench preference_store_bench whole_frame_bench rules_bench \
  computer_bench; do
  command="$build/bench/$bench --benchmark_format=json --benchmark_min_time=0.5"
  $command >"$work/$bench.json" 2>/dev/null
  commands+=("$bench=$command")
done
for frame in 0.0166666667 0.05; do
  "$build/homeward-headless" --soak 300 --seed 1 --frame-time "$frame" >"$work/soak-$frame.json"
done
commands+=("soak=$build/homeward-headless --soak 300 --seed 1 --frame-time F  (F = 0.0166666667, 0.05)")
for levels in 2,0,0,0 0,0,0,0 2,-,1,- 1,-,2,-; do
  "$build/homeward-headless" --soak 200 --seed 1 --frame-time 0.05 --levels "$levels" \
    >"$work/levels-$levels.json"
done
commands+=("levels=$build/homeward-headless --soak 200 --seed 1 --frame-time 0.05 --levels L,L,L,L")
match_length_command="python3 bench/match_length.py $build/homeward-headless"
$match_length_command --json "$work/match_length.json" >/dev/null
commands+=("match_length=$match_length_command")
# The searching computer against the greedy one on the match screen, sitting alternately.
alternating_command="$build/homeward-headless --soak 2000 --levels 2,1,2,1"
$alternating_command >"$work/alternating.json"
commands+=("alternating=$alternating_command")
process_command="python3 bench/process_bench.py $build/homeward $build/homeward-headless \
$build/bench/bare_sdl --rounds $rounds --seconds $seconds --census $build/bench/liballoc_census.so"
"${xvfb[@]}" $process_command --json "$work/process.json" >"$work/process.txt"
commands+=("process=$process_command")
allocation_command="env LD_PRELOAD=$build/bench/liballoc_census.so $build/bench/match_frame_bench \
assets $seconds"
"${xvfb[@]}" $allocation_command >"$work/allocations.json"
commands+=("allocations=$allocation_command")
# The browser build: its first frame against a bare SDL page, its renderer's and GPU's CPU while
# it waits against a blank page, and what a first visit downloads; it writes its own section.
scripts/install-deps.sh web
tools/web/build-libs.sh "$HOME/.cache/homeward/wasm"
cmake --preset web >/dev/null
cmake --build --preset web --target homeward bare_web
tests/web/install_node_deps.sh
web_command="node bench/web_bench.mjs build/web/dist build/web/bench --seconds $seconds"
$web_command --json "$work/web.json" --markdown "$work/web.md" >/dev/null
commands+=("web=$web_command")

# Online rooms: 200 devices in 50 rooms through the referee, against a plain NATS echo.
online_command="bench/online_bench.sh --seconds 30 --rooms 50"
$online_command --json "$work/online.json" >"$work/online.txt"
commands+=("online=$online_command")

python3 bench/write_results.py "$work" "$out" "${commands[@]}"
