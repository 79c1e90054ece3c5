#!/usr/bin/env python3
"""Writes bench/RESULTS.md from the figures bench/run_all.sh gathered in WORK: the game against
references drawing the same way first (like for like), other comparisons after them with the
reason for each, and the absolute figures; every figure under the command that produced it.

usage: write_results.py WORK OUT NAME=COMMAND...

The commands are given by name, as run_all.sh ran them: process, allocations, web, engine_bench,
save_resume_bench, preference_store_bench, whole_frame_bench, rules_bench, computer_bench, soak,
levels, match_length, alternating, online.
"""

import datetime
import json
import os
import platform
import subprocess
import sys


def main():
    work, out = sys.argv[1:3]
    commands = dict(argument.split("=", 1) for argument in sys.argv[3:])

    def load(name):
        with open(os.path.join(work, name)) as f:
            return json.load(f)

    process = load("process.json")
    start, states = process["startup"], process["states"]
    allocations = load("allocations.json")

    def gbench_rows(name):
        lines = []
        for b in load(name + ".json")["benchmarks"]:
            extra = ", ".join(f"{k} {v:.3g}" for k, v in b.items()
                              if k in ("allocs/frame", "items_per_second", "throws/match",
                                       "slowest_us", "wins", "reference", "ratio", "positions",
                                       "slowest_ms", "mean_ms", "ended", "overwrites"))
            lines.append(f"| {b['name']} | {b['real_time']:.4g} {b['time_unit']} | "
                         f"{b['cpu_time']:.4g} {b['time_unit']} | {extra} |")
        return lines

    def percent(state):
        return f"{states[state]['cpu'] * 100:.2f} % of a core"

    def per_frame(state):
        return f"{states[state]['cpuPerFrameMs']:.2f} ms"

    def calls(state):
        made = states[state]["allocations"]
        return made["own"] + made["sdl"] + made["rest"]

    def calls_text(state):
        made = states[state]["allocations"]
        return (f"{calls(state):.2f} (own {made['own']:.2f}, SDL {made['sdl']:.2f}, "
                f"others {made['rest']:.2f})")

    def startup_row(game, reference, described, measure, key, unit, digits, aim=""):
        return (measure, f"{start[game][key]:.{digits}f} {unit}",
                f"{described}: {start[reference][key]:.{digits}f} {unit}",
                start[game][key] / start[reference][key], aim)

    on_copy = {True: "the measured starts called no SQLite",
               False: "BUT the measured starts called SQLite",
               None: "not checked"}[process.get("startupCallsNoSqlite")]
    renderer = ("SDL's software renderer, as the game chooses on a machine without a graphics "
                "device" if process["software"] else "the renderer SDL chooses")
    like = []
    for measure, key, unit, digits in (("exec to the end of the first presented frame", "ms",
                                        "ms", 0),
                                       ("peak resident memory", "mib", "MiB", 1)):
        like.append(startup_row("game", "bare", "bare program with image, ttf and mixer",
                                measure, key, unit, digits, "at most 1.1"))
        like.append(startup_row("game", "bare drawing the first frame",
                                "the bare program drawing textures where the game's first frame "
                                "copies its own", measure, key, unit, digits,
                                "at most 1.1 (the same pictures drawn)"))
    redraw = states["bare redraw, waiting match"]["cpu"]
    for state, aim in (("menu", "at most 1 % of a core"), ("settings", "at most 1 % of a core"),
                       ("paused match", "at most 1 % of a core"),
                       ("waiting match", "at most 0.15")):
        like.append((f"CPU, {state}", percent(state),
                     f"bare loop redrawing the waiting match every frame: {redraw * 100:.1f} %",
                     states[state]["cpu"] / redraw, aim))
    for state, reference, aim in (("waiting match", "bare redraw, waiting match", "below 1"),
                                  ("busy match", "bare redraw, busy match", "")):
        like.append((f"CPU per presented frame, {state}", per_frame(state),
                     f"bare program drawing the same textures: {per_frame(reference)}",
                     states[state]["cpuPerFrameMs"] / states[reference]["cpuPerFrameMs"], aim))
    for state, reference in (("waiting match", "bare redraw, waiting match"),
                             ("busy match", "bare redraw, busy match")):
        if states[state]["allocations"] and states[reference]["allocations"]:
            like.append((f"heap allocations per presented frame, {state}", calls_text(state),
                         f"bare program drawing the same textures: {calls_text(reference)}",
                         calls(state) / calls(reference), ""))

    other = []
    if process["software"]:
        reason = ("SDL's own choice on this machine, an OpenGL emulated on the processor, which a "
                  "bare SDL program gets and the game does not")
        for measure, key, unit, digits in (("exec to the end of the first presented frame", "ms",
                                            "ms", 0),
                                           ("peak resident memory", "mib", "MiB", 1)):
            other.append(startup_row("game", "bare, OpenGL",
                                     "bare program with image, ttf and mixer on OpenGL",
                                     measure, key, unit, digits) + (reason,))
            other.append(startup_row("game, OpenGL", "bare, OpenGL",
                                     "bare program with image, ttf and mixer on OpenGL",
                                     measure + ", both on OpenGL", key, unit, digits) +
                         ("like for like on the renderer a bare program gets here",))
    for measure, key, unit, digits in (("exec to the end of the first presented frame", "ms",
                                        "ms", 0),
                                       ("peak resident memory", "mib", "MiB", 1)):
        other.append(startup_row("game, first start", "bare",
                                 "bare program with image, ttf and mixer",
                                 measure + ", first start", key, unit, digits) +
                     ("the first start after installing, which rasterises every picture and "
                      "keeps it for the starts after it",))
        other.append(startup_row("game", "floor", "floor program", measure, key, unit, digits) +
                     ("the least any SDL program with a window does",))

    cpu = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    memory = subprocess.run(["free", "-h"], capture_output=True,
                            text=True).stdout.split("\n")[1].split()[1]
    compiler = subprocess.run(["c++", "--version"], capture_output=True,
                              text=True).stdout.split("\n")[0]
    xvfb = 'xvfb-run -a -s "-screen 0 1280x1024x24"'

    text = ["# Benchmark results", "",
            f"Written by `bench/run_all.sh` on {datetime.date.today().isoformat()}; release build "
            "(`cmake --preset bench`), virtual display (Xvfb 1280x1024).", "",
            f"Machine: {cpu}, {os.cpu_count()} cores, {memory} memory, {platform.platform()}; "
            f"{compiler}; " + ("no graphics device." if process["software"]
                               else "a graphics device."), "",
            "## Like for like: the game against references drawing the same way", "",
            f"    {xvfb} {commands['process']}", "",
            f"Medians of {process['startupRounds']} alternating rounds of starts (each round in "
            "an order of its own, since a start right after the game's is quicker) and "
            f"{process['rounds']} of the other states; stretches of {process['seconds']:g} s. "
            f"Every reference draws with {renderer}. The bare program starts SDL's video and "
            "audio, SDL_image, SDL_ttf and SDL_mixer, opens the game's window with its renderer "
            "and presents once; drawing the first frame, it first copies one white texture into "
            "each rectangle where the game's first frame copies one of its own; redrawing, it "
            "draws the textures where a state of the game last copied its own, at every frame of "
            "the display. The game's starts find the pictures an earlier "
            "start kept in its cache folder, as every start after the first one does, and the "
            "memos of its content check, fonts and sprite sizes; they find the store and the copy "
            "of its entries that an earlier run left beside it, show their first frame from the "
            "copy and open the store in the frame after it (" + on_copy + "), so the peak to the "
            "first frame holds no SQLite: what a run holds a moment later is in the absolute "
            "figures below, the peak of each stretch. Each start "
            "runs under `bench/measured_run.cpp`, which tells the moment of its exec and its own "
            "peak resident memory (a program started straight from the script would count the "
            "script's memory whenever its own peak is smaller). CPU shares "
            "count every thread of the process. Heap allocations count every malloc-family call "
            "and operator new (`bench/alloc_census.cpp`, loaded with LD_PRELOAD), by the code "
            "that called: the program's own (its binary and operator new), SDL's libraries, and "
            "the others (X, libc, the sound codecs).", "",
            "| measure | game | reference | ratio | aim |", "|---|---|---|---|---|"]
    for what, game, reference, ratio, aim in like:
        text.append(f"| {what} | {game} | {reference} | {ratio:.2f} | {aim} |")
    # The browser benchmark writes its own section: the page against a bare page and a blank one.
    with open(os.path.join(work, "web.md")) as f:
        text += ["", f.read().strip()]
    text += ["", "## Other comparisons, and why they are made", "",
             "From the same runs as above.", "",
             "| measure | game | reference | ratio | aim | why |", "|---|---|---|---|---|---|"]
    for what, game, reference, ratio, aim, why in other:
        text.append(f"| {what} | {game} | {reference} | {ratio:.2f} | {aim} | {why} |")

    text += ["", "## Absolute figures", ""]
    text += ["### Whole processes", "", f"    {xvfb} {commands['process']}", "",
             "| program and state | CPU | presents per second | CPU per presented frame | "
             "heap allocations per presented frame: own, SDL, others | peak resident memory from "
             "the start to the end of the stretch |",
             "|---|---|---|---|---|---|"]
    for name, state in states.items():
        frame = f"{state['cpuPerFrameMs']:.2f} ms" if state["cpuPerFrameMs"] else ""
        made = state.get("allocations")
        split = (f"{made['own']:.2f}, {made['sdl']:.2f}, {made['rest']:.2f}" if made else "")
        peak = f"{state['peakMib']:.1f} MiB" if state.get("peakMib") else ""
        text.append(f"| {name} | {state['cpu'] * 100:.2f} % | {state['presents']:.1f} | {frame} | "
                    f"{split} | {peak} |")
    libraries = {}
    for name, state in states.items():
        if state.get("allocations"):
            libraries[name] = ", ".join(
                f"{library} {count:.2f}"
                for library, count in sorted(state["allocations"]["libraries"].items(),
                                             key=lambda item: -item[1]))
    if libraries:
        text += ["", "By the library that called the allocator, per presented frame:", ""]
        text += [f"- {name}: {listed}" for name, listed in libraries.items()]
    text += ["", "| program | exec to the first present | peak resident memory |",
             "|---|---|---|"]
    for name, figures in start.items():
        text.append(f"| {name} | {figures['ms']:.1f} ms | {figures['mib']:.1f} MiB |")
    text += ["", "### Heap allocations on the real match screen, four computer seats playing", "",
             f"    {xvfb} {commands['allocations']}", "",
             "The game in its window stepped frame by frame as the desktop loop steps it; a steady "
             "frame runs no game code. The game's own calls are its operator new (the game "
             "allocates through nothing else); SDL's and the others' are every malloc-family "
             "call their code made.", "",
             "| frames | steady frames | own per frame | own per steady frame | SDL per frame | "
             "SDL per steady frame | others per frame | others per steady frame |",
             "|---|---|---|---|---|---|---|---|",
             f"| {allocations['frames']} | {allocations['steadyFrames']} | "
             f"{allocations['ownCallsPerFrame']:.2f} | "
             f"{allocations['ownCallsPerSteadyFrame']:.2f} | "
             f"{allocations['sdlCallsPerFrame']:.2f} | "
             f"{allocations['sdlCallsPerSteadyFrame']:.2f} | "
             f"{allocations['othersCallsPerFrame']:.2f} | "
             f"{allocations['othersCallsPerSteadyFrame']:.2f} |", "",
             "Drawn by SDL's software renderer, so that an OpenGL driver compiling its shaders on "
             "the way does not count as the game's heap. The frames in which the game allocates "
             "run game code: a throw, a move, a save, a stack counter, and the first showing of a "
             "picture at its size. SDL allocates in a frame that resamples a picture (a pulsing "
             "or growing one): its software renderer stretches into a surface it makes and frees "
             "on every such copy. In a steady frame the others are X's, answering the present; in the "
             "frames that run game code they are also SQLite's, saving.", "",
             "### Engine, store, save and resume, whole frames (Google Benchmark)", ""]
    engine_benches = ("engine_bench", "save_resume_bench", "preference_store_bench",
                      "whole_frame_bench")
    for name in engine_benches:
        text.append(f"    {commands[name]}")
    text += ["", "`BM_WholeFrame` draws a whole frame of the real menu and match on SDL's software "
             "renderer, as a first frame, a new screen or a resized window is: wholly opaque "
             "pictures copied over what is there (`overwrites`: how many copies of the frame), "
             "against every copy blended.", "",
             "| benchmark | time | CPU | notes |", "|---|---|---|---|"]
    for name in engine_benches:
        text += gbench_rows(name)
    text += ["", "### The rules core (Google Benchmark, `rules_bench`)", "",
             f"    {commands['rules_bench']}", "",
             "Moves and whole matches of four random computers in the core (with a generator "
             "that costs next to nothing, `QuickDraws`, and with the game's own, `Draws`), "
             "against the same kind of match on the match screen (headless, 20 frames a second); "
             "the time of one choice among two or more tokens at each level (`slowest_us`: the "
             "slowest of the run); and the share of 2,000 seeded matches a level wins (`wins`) "
             "against that of a seat of the others' level in the same run (`reference`): against "
             "three level-0 computers, or one against one.", "",
             "| benchmark | time | CPU | notes |", "|---|---|---|---|"]
    text += gbench_rows("rules_bench")
    text += ["", "### Computer strengths on the match screen (soak run: 200 matches, computers "
             "only)", "", f"    {commands['levels']}", "",
             "L,L,L,L are the seats' levels (- for no seat). The soak closes and resumes every "
             "match at every tenth hand-over, and a resumed match counts every seat's throws "
             "without a six from 0 again, so forced sixes come rarer than in a match played "
             "through; the core's figures above are of matches played through.", "",
             "| levels | matches won | wins by seat | throws | violations | counter mismatches |",
             "|---|---|---|---|---|---|"]
    for levels in ("2,0,0,0", "0,0,0,0", "2,-,1,-", "1,-,2,-"):
        s = load(f"levels-{levels}.json")
        text.append(f"| {levels} | {s['won']}/{s['matches']} | "
                    f"{' '.join(str(w) for w in s['winsBySeat'])} | {s['throws']} | "
                    f"{s['invariantViolations']} | {s['counterMismatches']} |")
    lengths = load("match_length.json")
    text += ["", "### How long a match lasts: one person against three computers", "",
             f"    {commands['match_length']}", "",
             f"One match for each of the seeds 1 to {lengths[0]['seeds']} at 60 frames a second, "
             "never closed and resumed; the person's seat is played by a bot that taps the dice or "
             f"a marked token {lengths[0]['personDelay']:g} s after they are offered, the "
             "computers play at level 0. From the first frame to the winning move, in the time the "
             "players live through (the fast computer's quicker clock counted as real time).", "",
             "| configuration | median | mean | shortest | longest | aim |",
             "|---|---|---|---|---|---|"]
    for r in lengths:
        aim = f"at most {r['aimMinutes']:g} min" if r["aimMinutes"] is not None else ""
        text.append(f"| {r['configuration']} | {r['medianMinutes']:.1f} min | "
                    f"{r['meanMinutes']:.1f} min | {r['shortestMinutes']:.1f} min | "
                    f"{r['longestMinutes']:.1f} min | {aim} |")
    alternating = load("alternating.json")
    strong = alternating["winsBySeat"][0] + alternating["winsBySeat"][2]
    text += ["", "### The searching computer (`computer_bench`, and the match screen)", "",
             f"    {commands['computer_bench']}", "",
             "The time of every choice a searching seat meets in 180 seeded matches in the core "
             "(against greedy seats at four and two seats, and among searching ones), the fastest "
             "of three tries each: the slowest position (`slowest_ms`, aim under 5 ms) and the "
             "mean; and the share of 2,000 seeded matches in the core that a level wins with seats "
             "1 and 3 against the level below it on seats 2 and 4. On the match screen, with "
             "saves and resumes:", "", f"    {commands['alternating']}", "",
             f"Seats 1 and 3 (level 2) won {strong} of {alternating['matches']} matches "
             f"({strong / alternating['matches'] * 100:.1f} %, aim at least 60 %); wins by seat "
             f"{' '.join(str(w) for w in alternating['winsBySeat'])}; "
             f"{alternating['invariantViolations']} violations.", "",
             "| benchmark | time | CPU | notes |", "|---|---|---|---|"]
    text += gbench_rows("computer_bench")
    text += ["", "### Whole matches (soak run: 300 matches, random rosters, saves and resumes)",
             "", f"    {commands['soak']}", "",
             "| frame time | matches won | throws | frames | CPU s | simulated game s per CPU s | "
             "violations | counter mismatches |", "|---|---|---|---|---|---|---|---|"]
    for frame in ("0.0166666667", "0.05"):
        s = load(f"soak-{frame}.json")
        simulated = s["frames"] * float(frame)
        text.append(f"| {float(frame):.4g} s | {s['won']}/{s['matches']} | {s['throws']} | "
                    f"{s['frames']} | {s['cpuSeconds']:.2f} | {simulated / s['cpuSeconds']:.0f} | "
                    f"{s['invariantViolations']} | {s['counterMismatches']} |")
    online = load("online.json")
    text += ["", "### Online rooms through the referee (one nats-server, one referee, loopback)",
             "", f"    {commands['online']}", "",
             f"{online['devices']} devices in {online['rooms']} rooms of four, the seat to play "
             f"acting {online['think']} s after its room's last event, for "
             f"{online['seconds']:.0f} s; then the same clients on a plain NATS echo (a subscriber "
             "that sends each message back to the room) in the same run. A round trip runs from "
             "an act sent to its event applied on the sending device.", "",
             "| | median | p99 | samples |", "|---|---|---|---|",
             f"| through the referee | {online['referee']['medianMs']:.2f} ms | "
             f"{online['referee']['p99Ms']:.2f} ms | {online['referee']['samples']} |",
             f"| plain NATS echo | {online['echo']['medianMs']:.2f} ms | "
             f"{online['echo']['p99Ms']:.2f} ms | {online['echo']['samples']} |",
             f"| ratio | {online['referee']['medianMs'] / max(online['echo']['medianMs'], 1e-9):.2f}"
             f" | {online['referee']['p99Ms'] / max(online['echo']['p99Ms'], 1e-9):.2f} | |", "",
             f"Events published: {online['events']} for {online['acts']} acts; the referee's CPU "
             f"{online['refereeCpuSeconds']:.2f} s, {online['cpuPerEventUs']:.0f} µs per event "
             "(its snapshot written and the event appended, both conditional); at this pace one "
             f"referee core carries about {online['roomsPerCore']:.0f} rooms. Events lost "
             f"{online['lost']}, doubled {online['doubled']} (the echo: {online['echoLost']} and "
             f"{online['echoDoubled']})."]
    with open(out, "w") as f:
        f.write("\n".join(text) + "\n")
    print("wrote", out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
