#!/usr/bin/env bash
# Runs every benchmark and writes bench/RESULTS.md with the figures and the machine they ran on.
# Usage: bench/run_all.sh   (from anywhere; installs what is missing, builds the bench preset)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench
build=build/bench
out=bench/RESULTS.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for bench in engine_bench save_resume_bench preference_store_bench; do
  "$build/bench/$bench" --benchmark_format=json --benchmark_min_time=0.5 >"$work/$bench.json" \
    2>/dev/null
done
for frame in 0.0166666667 0.05; do
  "$build/homeward-headless" --soak 300 --seed 1 --frame-time "$frame" >"$work/soak-$frame.json"
done
xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/startup.py "$build/homeward" \
  "$build/bench/bare_sdl" assets >"$work/startup.txt" 2>&1
xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/frame_cpu.py "$build/homeward" \
  "$build/bench/bare_sdl" assets >"$work/frame.txt" 2>&1
# The browser build: its size and its first frame against a bare SDL page.
scripts/install-deps.sh web
tools/web/build-libs.sh "$HOME/.cache/homeward/wasm"
cmake --preset web >/dev/null
cmake --build --preset web --target homeward bare_web
tests/web/install_node_deps.sh
node bench/web_bench.mjs build/web/dist build/web/bench >"$work/web.txt" 2>&1

python3 - "$work" "$out" <<'PY'
import json, os, platform, subprocess, sys
work, out = sys.argv[1:]

def load(name):
    with open(os.path.join(work, name)) as f:
        return json.load(f)

def rows(name):
    lines = []
    for b in load(name + ".json")["benchmarks"]:
        extra = ", ".join(f"{k} {v:.3g}" for k, v in b.items()
                          if k in ("allocs/frame", "items_per_second"))
        lines.append(f"| {b['name']} | {b['real_time']:.4g} {b['time_unit']} | "
                     f"{b['cpu_time']:.4g} {b['time_unit']} | {extra} |")
    return lines

cpu = "unknown"
with open("/proc/cpuinfo") as f:
    for line in f:
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
memory = subprocess.run(["free", "-h"], capture_output=True, text=True).stdout.split("\n")[1].split()[1]
compiler = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout.split("\n")[0]

text = ["# Benchmark results", "",
        "Written by `bench/run_all.sh`; release build (`cmake --preset bench`).", "",
        f"Machine: {cpu}, {os.cpu_count()} cores, {memory} memory, {platform.platform()}; {compiler}.", "",
        "## Engine, store, save and resume (Google Benchmark)", "",
        "| benchmark | time | CPU | notes |", "|---|---|---|---|"]
for name in ("engine_bench", "save_resume_bench", "preference_store_bench"):
    text += rows(name)
text += ["", "## Whole matches (soak run: 300 matches, random rosters, saves and resumes)", "",
         "| frame time | matches won | throws | frames | CPU s | simulated game s per CPU s | violations | counter mismatches |",
         "|---|---|---|---|---|---|---|---|"]
for frame in ("0.0166666667", "0.05"):
    s = load(f"soak-{frame}.json")
    simulated = s["frames"] * float(frame)
    text.append(f"| {float(frame):.4g} s | {s['won']}/{s['matches']} | {s['throws']} | {s['frames']} | "
                f"{s['cpuSeconds']:.2f} | {simulated / s['cpuSeconds']:.0f} | "
                f"{s['invariantViolations']} | {s['counterMismatches']} |")
for title, name in (("Start-up against a bare SDL program", "startup.txt"),
                    ("CPU per frame against a bare SDL program", "frame.txt"),
                    ("The browser build: first visit and first frame against a bare SDL page "
                     "(`node bench/web_bench.mjs build/web/dist build/web/bench`)", "web.txt")):
    with open(os.path.join(work, name)) as f:
        text += ["", f"## {title}", "", "```", f.read().strip(), "```"]
with open(out, "w") as f:
    f.write("\n".join(text) + "\n")
print("wrote", out)
PY
