#!/usr/bin/env bash
# Runs every benchmark and writes bench/RESULTS.md: the ratios of the game against references
# measured in the same run first, the absolute figures second, with the machine and the date.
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
cmake --build --preset bench
build=build/bench
out=bench/RESULTS.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")

for bench in engine_bench save_resume_bench preference_store_bench rules_bench computer_bench; do
  "$build/bench/$bench" --benchmark_format=json --benchmark_min_time=0.5 >"$work/$bench.json" \
    2>/dev/null
done
for frame in 0.0166666667 0.05; do
  "$build/homeward-headless" --soak 300 --seed 1 --frame-time "$frame" >"$work/soak-$frame.json"
done
for levels in 2,0,0,0 0,0,0,0 2,-,1,- 1,-,2,-; do
  "$build/homeward-headless" --soak 200 --seed 1 --frame-time 0.05 --levels "$levels" \
    >"$work/levels-$levels.json"
done
match_length_command="python3 bench/match_length.py $build/homeward-headless"
$match_length_command --json "$work/match_length.json" >/dev/null
# The searching computer against the greedy one on the match screen, sitting alternately.
alternating_command="homeward-headless --soak 2000 --levels 2,1,2,1"
$build/$alternating_command >"$work/alternating.json"
process_command="python3 bench/process_bench.py $build/homeward $build/homeward-headless \
$build/bench/bare_sdl --rounds $rounds --seconds $seconds"
"${xvfb[@]}" $process_command --json "$work/process.json" >"$work/process.txt"
allocation_command="$build/bench/match_frame_bench assets $seconds"
"${xvfb[@]}" $allocation_command >"$work/allocations.json"
# The browser build: its first frame against a bare SDL page, its renderer's and GPU's CPU while
# it waits against a blank page, and what a first visit downloads; it writes its own section.
scripts/install-deps.sh web
tools/web/build-libs.sh "$HOME/.cache/homeward/wasm"
cmake --preset web >/dev/null
cmake --build --preset web --target homeward bare_web
tests/web/install_node_deps.sh
node bench/web_bench.mjs build/web/dist build/web/bench --seconds "$seconds" \
  --json "$work/web.json" --markdown "$work/web.md" >/dev/null

# Online rooms: 200 devices in 50 rooms through the referee, against a plain NATS echo.
online_command="bench/online_bench.sh --seconds 30 --rooms 50"
$online_command --json "$work/online.json" >"$work/online.txt"

python3 - "$work" "$out" "$process_command" "$allocation_command" \
  "$match_length_command" "$alternating_command" "$online_command" <<'PY'
import datetime, json, os, platform, subprocess, sys
(work, out, process_command, allocation_command, match_length_command,
 alternating_command, online_command) = sys.argv[1:]

def load(name):
    with open(os.path.join(work, name)) as f:
        return json.load(f)

process = load("process.json")
start, states = process["startup"], process["states"]
allocations = load("allocations.json")

def rows(name):
    lines = []
    for b in load(name + ".json")["benchmarks"]:
        extra = ", ".join(f"{k} {v:.3g}" for k, v in b.items()
                          if k in ("allocs/frame", "items_per_second", "throws/match",
                                   "slowest_us", "wins", "reference", "ratio", "positions",
                                   "slowest_ms", "mean_ms", "ended"))
        lines.append(f"| {b['name']} | {b['real_time']:.4g} {b['time_unit']} | "
                     f"{b['cpu_time']:.4g} {b['time_unit']} | {extra} |")
    return lines

def percent(state):
    return f"{states[state]['cpu'] * 100:.2f} % of a core"

def per_frame(state):
    return f"{states[state]['cpuPerFrameMs']:.2f} ms"

ratios = []
# The aims are against the references as SDL makes them; where the game draws with SDL's
# software renderer and they with an emulated OpenGL, the same references drawing like the game,
# and the game drawing like them, follow.
compared = [("game", "bare", "bare program with image, ttf and mixer", "at most 1.1"),
            ("game", "floor", "floor program", "")]
if process["software"]:
    compared += [("game", "bare, software",
                  "bare program with image, ttf and mixer, SDL's software renderer", ""),
                 ("game", "floor, software", "floor program, SDL's software renderer", ""),
                 ("game, OpenGL", "bare", "bare program with image, ttf and mixer", "")]
for measure, key, unit, digits in (("exec to the end of the first presented frame", "ms", "ms", 0),
                                   ("peak resident memory", "mib", "MiB", 1)):
    for game, reference, described, aim in compared:
        ratios.append((measure + (", the game drawing with OpenGL" if game != "game" else ""),
                       f"{start[game][key]:.{digits}f} {unit}",
                       f"{described}: {start[reference][key]:.{digits}f} {unit}",
                       start[game][key] / start[reference][key], aim))
redraw = states["bare redraw, waiting match"]["cpu"]
for state, aim in (("menu", "at most 1 % of a core"), ("settings", "at most 1 % of a core"),
                   ("paused match", "at most 1 % of a core"),
                   ("waiting match", "at most half of drawing every frame")):
    ratios.append((f"idle CPU, {state}", percent(state),
                   f"bare loop redrawing the waiting match every frame: {redraw * 100:.1f} %",
                   states[state]["cpu"] / redraw, aim))
for state, reference, aim in (("waiting match", "bare redraw, waiting match", "at most 1.2"),
                              ("busy match", "bare redraw, busy match", "")):
    ratios.append((f"CPU per presented frame, {state}", per_frame(state),
                   f"bare program drawing the same textures: {per_frame(reference)}",
                   states[state]["cpuPerFrameMs"] / states[reference]["cpuPerFrameMs"], aim))

cpu = "unknown"
with open("/proc/cpuinfo") as f:
    for line in f:
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
memory = subprocess.run(["free", "-h"], capture_output=True, text=True).stdout.split("\n")[1].split()[1]
compiler = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout.split("\n")[0]

text = ["# Benchmark results", "",
        f"Written by `bench/run_all.sh` on {datetime.date.today().isoformat()}; release build "
        "(`cmake --preset bench`), virtual display (Xvfb 1280x1024).", "",
        f"Machine: {cpu}, {os.cpu_count()} cores, {memory} memory, {platform.platform()}; "
        f"{compiler}; " + ("no graphics device (Mesa's software OpenGL for a bare SDL program)."
                           if process["software"] else "a graphics device."), "",
        "## Ratios against references measured in the same run", "",
        f"    xvfb-run -a -s \"-screen 0 1280x1024x24\" {process_command}", "",
        f"Medians of {process['startupRounds']} alternating rounds of starts and "
        f"{process['rounds']} of the other states; idle stretches of {process['seconds']:g} s. "
        "The floor program starts SDL's video and audio, opens the game's window with its "
        "renderer and presents once; the bare program also starts SDL_image, SDL_ttf and "
        "SDL_mixer, and redraws, every frame, textures where the game's last frame copied its own. "
        "CPU shares count every thread of the process. "
        + ("This machine has no graphics device, so the game draws with SDL's software renderer "
           "while a bare SDL program gets Mesa's OpenGL emulated on the processor: the start-ups "
           "are given both ways, and the redrawing references draw with the software renderer "
           "too, a frame against a frame drawn the same way." if process["software"] else
           "The game and the references draw with the renderer SDL chooses."), "",
        "| measure | game | reference | ratio | aim |", "|---|---|---|---|---|"]
for what, game, reference, ratio, aim in ratios:
    text.append(f"| {what} | {game} | {reference} | {ratio:.2f} | {aim} |")
with open(os.path.join(work, "web.md")) as f:
    text += ["", f.read().strip()]
text += ["", "## Absolute figures", "", "### Whole processes", "",
         "| program and state | CPU | presents per second | CPU per presented frame |",
         "|---|---|---|---|"]
for name, state in states.items():
    frame = f"{state['cpuPerFrameMs']:.2f} ms" if state["cpuPerFrameMs"] else ""
    text.append(f"| {name} | {state['cpu'] * 100:.2f} % | {state['presents']:.1f} | {frame} |")
text += ["", "| program | exec to the first present | peak resident memory |", "|---|---|---|"]
for name, figures in start.items():
    text.append(f"| {name} | {figures['ms']:.1f} ms | {figures['mib']:.1f} MiB |")
text += ["", "### Heap allocations on the real match screen, four computer seats playing", "",
         f"    xvfb-run -a -s \"-screen 0 1280x1024x24\" {allocation_command}", "",
         "| frames | steady frames (no game code ran) | allocations per frame | "
         "allocations per steady frame |", "|---|---|---|---|",
         f"| {allocations['frames']} | {allocations['steadyFrames']} | "
         f"{allocations['allocationsPerFrame']:.2f} | {allocations['allocationsPerSteadyFrame']:.2f} |",
         "", "Drawn by SDL's software renderer, so that an OpenGL driver compiling its shaders on the "
         "way does not count as the game's heap. The frames that allocate run game code: a throw, a "
         "move, a save, a stack counter, and the first showing of a picture at its size.", "",
         "### Engine, store, save and resume (Google Benchmark)", "",
         "| benchmark | time | CPU | notes |", "|---|---|---|---|"]
for name in ("engine_bench", "save_resume_bench", "preference_store_bench"):
    text += rows(name)
text += ["", "### The rules core (Google Benchmark, `rules_bench`)", "",
         "Moves and whole matches of four random computers in the core (with a generator that costs",
         "next to nothing, `QuickDraws`, and with the game's own, `Draws`), against the same kind of",
         "match on the match screen (headless, 20 frames a second); the time of one choice among",
         "two or more tokens at each level (`slowest_us`: the slowest of the run); and the share of",
         "2,000 seeded matches a level wins (`wins`) against that of a seat of the others' level",
         "in the same run (`reference`): against three level-0 computers, or one against one.", "",
         "| benchmark | time | CPU | notes |", "|---|---|---|---|"]
text += rows("rules_bench")
text += ["", "### Computer strengths on the match screen (soak run: 200 matches, computers only)", "",
         "`homeward-headless --soak 200 --seed 1 --frame-time 0.05 --levels L,L,L,L` (- for no seat).",
         "The soak closes and resumes every match at every tenth hand-over, and a resumed match",
         "counts every seat's throws without a six from 0 again, so forced sixes come rarer than",
         "in a match played through; the core's figures above are of matches played through.", "",
         "| levels | matches won | wins by seat | throws | violations | counter mismatches |",
         "|---|---|---|---|---|---|"]
for levels in ("2,0,0,0", "0,0,0,0", "2,-,1,-", "1,-,2,-"):
    s = load(f"levels-{levels}.json")
    text.append(f"| {levels} | {s['won']}/{s['matches']} | {' '.join(str(w) for w in s['winsBySeat'])} | "
                f"{s['throws']} | {s['invariantViolations']} | {s['counterMismatches']} |")
lengths = load("match_length.json")
text += ["", "### How long a match lasts: one person against three computers", "",
         f"    {match_length_command}", "",
         f"One match for each of the seeds 1 to {lengths[0]['seeds']} at 60 frames a second, "
         "never closed and resumed; the person's seat is played by a bot that taps the dice or a "
         f"marked token {lengths[0]['personDelay']:g} s after they are offered, the computers play "
         "at level 0. From the first frame to the winning move, in the time the players live "
         "through (the fast computer's quicker clock counted as real time).", "",
         "| configuration | median | mean | shortest | longest | aim |", "|---|---|---|---|---|---|"]
for r in lengths:
    aim = f"at most {r['aimMinutes']:g} min" if r["aimMinutes"] is not None else ""
    text.append(f"| {r['configuration']} | {r['medianMinutes']:.1f} min | {r['meanMinutes']:.1f} min | "
                f"{r['shortestMinutes']:.1f} min | {r['longestMinutes']:.1f} min | {aim} |")
alternating = load("alternating.json")
strong = alternating["winsBySeat"][0] + alternating["winsBySeat"][2]
text += ["", "### The searching computer (`computer_bench`, and the match screen)", "",
         "The time of every choice a searching seat meets in 180 seeded matches in the core (against",
         "greedy seats at four and two seats, and among searching ones), the fastest of three tries",
         "each: the slowest position (`slowest_ms`, aim under 5 ms) and the mean; and the share of",
         "2,000 seeded matches in the core that a level wins with seats 1 and 3 against the level",
         "below it on seats 2 and 4. On the match screen, with saves and resumes:", "",
         f"    {alternating_command}", "",
         f"Seats 1 and 3 (level 2) won {strong} of {alternating['matches']} matches "
         f"({strong / alternating['matches'] * 100:.1f} %, aim at least 60 %); wins by seat "
         f"{' '.join(str(w) for w in alternating['winsBySeat'])}; "
         f"{alternating['invariantViolations']} violations.", "",
         "| benchmark | time | CPU | notes |", "|---|---|---|---|"]
text += rows("computer_bench")
text += ["", "### Whole matches (soak run: 300 matches, random rosters, saves and resumes)", "",
         "| frame time | matches won | throws | frames | CPU s | simulated game s per CPU s | violations | counter mismatches |",
         "|---|---|---|---|---|---|---|---|"]
for frame in ("0.0166666667", "0.05"):
    s = load(f"soak-{frame}.json")
    simulated = s["frames"] * float(frame)
    text.append(f"| {float(frame):.4g} s | {s['won']}/{s['matches']} | {s['throws']} | {s['frames']} | "
                f"{s['cpuSeconds']:.2f} | {simulated / s['cpuSeconds']:.0f} | "
                f"{s['invariantViolations']} | {s['counterMismatches']} |")
online = load("online.json")
text += ["", "### Online rooms through the referee (one nats-server, one referee, loopback)", "",
         f"`{online_command}`: {online['devices']} devices in {online['rooms']} rooms of four, the",
         f"seat to play acting {online['think']} s after its room's last event, for",
         f"{online['seconds']:.0f} s; then the same clients on a plain NATS echo (a subscriber that",
         "sends each message back to the room) in the same run. A round trip runs from an act sent",
         "to its event applied on the sending device.", "",
         "| | median | p99 | samples |", "|---|---|---|---|",
         f"| through the referee | {online['referee']['medianMs']:.2f} ms | "
         f"{online['referee']['p99Ms']:.2f} ms | {online['referee']['samples']} |",
         f"| plain NATS echo | {online['echo']['medianMs']:.2f} ms | {online['echo']['p99Ms']:.2f} ms | "
         f"{online['echo']['samples']} |",
         f"| ratio | {online['referee']['medianMs'] / max(online['echo']['medianMs'], 1e-9):.2f} | "
         f"{online['referee']['p99Ms'] / max(online['echo']['p99Ms'], 1e-9):.2f} | |", "",
         f"Events published: {online['events']} for {online['acts']} acts; the referee's CPU "
         f"{online['refereeCpuSeconds']:.2f} s, {online['cpuPerEventUs']:.0f} µs per event (its "
         "snapshot written and the event appended, both conditional); at this pace one referee "
         f"core carries about {online['roomsPerCore']:.0f} rooms. Events lost {online['lost']}, "
         f"doubled {online['doubled']} (the echo: {online['echoLost']} and {online['echoDoubled']})."]
with open(out, "w") as f:
    f.write("\n".join(text) + "\n")
print("wrote", out)
PY
