#!/usr/bin/env python3
"""Whole-process costs of the real game against bare SDL programs, in one run, alternating.

- Start-up: exec to the end of the first presented frame (the game's --frame-log prints the
  monotonic clock right after each present) and peak resident memory, against the floor (SDL
  video and audio, a window, a renderer, one present), against the bare program that also
  starts SDL_image, SDL_ttf and SDL_mixer, and against the bare program drawing textures where
  the game's first frame copies its own. The game's starts find the pictures the first of them
  kept in its cache folder, as every start after the first does; "game, first start" finds none.
  They also find the store and the copy of its entries that the first start left in their home,
  as every start after a clean end does, and show their first frame before the store opens (the
  report says whether they called SQLite at all).
- Idle: CPU share of one core over a stretch of seconds on the main menu, the settings screen, a
  match waiting for a person's throw and a paused match, against the floor sleeping in an event
  wait and against the bare program redrawing every frame what the waiting match draws.
- Frames: CPU per presented frame of the waiting match (only the dice pulses) and of a match of
  four computer seats whose tokens keep moving, each against the bare program redrawing the same
  textures at the same places (the game writes them with --draw-list).
- Peak memory: in each state, the most resident memory the process held from its start to the
  end of the stretch.
- Allocations: with --census LIB (bench/alloc_census.cpp, loaded with LD_PRELOAD), every
  malloc-family call and operator new per presented frame in those four states, told apart by
  the library that made them: the program's own (its binary and operator new), SDL's (libSDL2 and
  its image, ttf and mixer libraries) and the rest (X, libc, the sound codecs).

Every reference draws with the game's renderer, so that a frame is compared with a frame drawn
the same way. On a Linux machine without a graphics device that is SDL's software renderer,
where a bare SDL program would get an OpenGL emulated on the processor; the start-ups are then
also measured with the references as SDL makes them, and with the game made to draw with that
OpenGL.

Run it under an X server, for example through xvfb-run. Prints a report and, with --json FILE,
writes the medians.

usage: process_bench.py HOMEWARD HOMEWARD_HEADLESS BARE_SDL [--rounds N] [--startup-rounds N]
                        [--seconds S] [--census LIB] [--only NAME]... [--json FILE]
"""

import argparse
import json
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
from take_screenshots import (CONTINUE, PAUSE, SETTINGS, YARD, record, store_match,  # noqa: E402
                              window_point)

PERSON, COMPUTER = 0, 1
SETTLE_SECONDS = 2.5
TICKS = os.sysconf("SC_CLK_TCK")


def waiting_match():
    """The person's seat P1 to throw, one token out; three computer seats at home."""
    return record(0, 1111, [[(20, 18, -1), YARD, YARD, YARD]] + [[YARD] * 4] * 3)


def busy_match():
    """Four computer seats with three tokens each out on the track: every throw moves one."""
    return record(0, 1111, [[(2 + 13 * seat + steps, steps, -1) for steps in (1, 5, 9)] + [YARD]
                            for seat in range(4)])


class Home:
    """A fresh home folder, with a roster and stored match written through the game's own
    store code when given."""

    def __init__(self, headless, roster=None, saved=None):
        self.folder = tempfile.TemporaryDirectory(prefix="homeward-bench-")
        if roster or saved:
            store_match(headless, self.folder.name, roster, saved)
        self.environment = dict(os.environ, HOME=self.folder.name, SDL_AUDIODRIVER="dummy")
        self.environment.pop("XDG_DATA_HOME", None)


def has_graphics_device(devices="/dev"):
    """Whether the machine shows a node a GPU driver draws through, as the game asks."""
    if os.path.exists(os.path.join(devices, "nvidia0")):
        return True
    try:
        names = os.listdir(os.path.join(devices, "dri"))
    except OSError:
        return False
    return any(name.startswith(("card", "renderD")) for name in names)


# What makes a bare SDL program draw as the game does on this machine.
SOFTWARE = {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}
GAME_RENDERER = {} if has_graphics_device() else SOFTWARE


def process_cpu(pid):
    """User and system CPU seconds of a running process, all its threads."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def peak_resident_mib(pid):
    """The most memory a running process has held since its exec (VmHWM): its own, unlike the
    peak its parent learns once it ended."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def read_present(stream, marks=None):
    """Monotonic seconds of the next present line; None at the end of the stream. Other lines of
    two words go into `marks` by their first word."""
    for line in stream:
        words = line.split()
        if len(words) == 2 and words[0] == b"present":
            return int(words[1]) / 1e9
        if len(words) == 2 and marks is not None:
            marks[words[0]] = int(words[1])
    return None


# In a start's environment: the game's own cache folder emptied before the start, so that it
# finds none of the pictures an earlier start kept, as on the first start after it is installed.
# The cache folder is the same for every start (only the game's part of it is emptied), so
# that fontconfig finds the cache it made on the first one.
FRESH_CACHE = "fresh"
FRESH_CACHE_FOLDER = tempfile.TemporaryDirectory(prefix="homeward-cache-")


def start_up(measured_run, argv, environment):
    """(milliseconds from exec to the first present, peak resident MiB) of one run. It runs under
    bench/measured_run.cpp, which tells when the program was started and its own peak: a child
    of this script would report the script's memory whenever its own peak is smaller."""
    if environment.get("XDG_CACHE_HOME") == FRESH_CACHE:
        shutil.rmtree(os.path.join(FRESH_CACHE_FOLDER.name, "Homeward"), ignore_errors=True)
        environment = dict(environment, XDG_CACHE_HOME=FRESH_CACHE_FOLDER.name)
    process = subprocess.Popen([measured_run, *argv], env=environment, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    marks = {}
    first = read_present(process.stdout, marks)
    read_present(process.stdout, marks)
    status = process.wait()
    if first is None or status != 0 or b"exec" not in marks or b"peak" not in marks:
        raise RuntimeError(f"{argv[0]} did not present a frame and exit cleanly")
    return (first - marks[b"exec"] / 1e9) * 1000, marks[b"peak"] / 1024


def calls_no_sqlite(homeward, environment):
    """Whether a start of the game with --frames 1 shows its frame and ends without calling into
    SQLite: the dynamic linker names each function of another library as the program first calls
    it."""
    done = subprocess.run([homeward, "--frames", "1"], env=dict(environment, LD_DEBUG="bindings"),
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
    binary = f"binding file {os.path.realpath(homeward)} "
    called = [line for line in done.stderr.decode(errors="replace").splitlines()
              if binary in line and "libsqlite3" in line]
    return done.returncode == 0 and not called


class Census:
    """The allocation counts of a process running with the census library preloaded."""

    def __init__(self, library):
        self.library = os.path.abspath(library)
        self.folder = tempfile.TemporaryDirectory(prefix="homeward-census-")
        self.file = os.path.join(self.folder.name, "census.txt")

    def environment(self, environment):
        return dict(environment, LD_PRELOAD=self.library, ALLOC_CENSUS_FILE=self.file)

    def snapshot(self, process):
        """{"new": N, "malloc": N, "callers": {library: N}} so far, asked for with SIGUSR1."""
        if os.path.exists(self.file):
            os.unlink(self.file)
        process.send_signal(signal.SIGUSR1)
        deadline = time.monotonic() + 10
        while not os.path.exists(self.file):
            if time.monotonic() > deadline:
                raise RuntimeError("the census library did not answer")
            time.sleep(0.01)
        regions = []
        with open(f"/proc/{process.pid}/maps") as maps:
            for line in maps:
                fields = line.split()
                if len(fields) >= 6 and "x" in fields[1]:
                    start, end = (int(part, 16) for part in fields[0].split("-"))
                    regions.append((start, end, os.path.realpath(fields[5])))
        counts = {"callers": {}}
        with open(self.file) as census:
            for line in census:
                name, value = line.split() if line.strip() != "end" else ("end", "0")
                if name in ("new", "malloc", "unplaced"):
                    counts[name] = int(value)
                elif name != "end":
                    address = int(name, 16)
                    owner = next((path for start, end, path in regions if start <= address < end),
                                 "unknown")
                    counts["callers"][owner] = counts["callers"].get(owner, 0) + int(value)
        return counts


def allocation_shares(before, after, program, frames):
    """Allocations per frame between two snapshots: the program's own (its binary and operator
    new), SDL's and the rest, and each library's."""
    program = os.path.realpath(program)
    libraries = {}
    for path, count in after["callers"].items():
        made = count - before["callers"].get(path, 0)
        if made:
            libraries[os.path.basename(path)] = made / frames
    new = (after["new"] - before["new"]) / frames
    own = new + libraries.get(os.path.basename(program), 0.0)
    sdl = sum(v for k, v in libraries.items() if k.startswith("libSDL2"))
    rest = sum(v for k, v in libraries.items()
               if not k.startswith("libSDL2") and k != os.path.basename(program))
    return {"own": own, "new": new, "sdl": sdl, "rest": rest, "libraries": libraries,
            "unplaced": after.get("unplaced", 0) - before.get("unplaced", 0)}


class Watched:
    """A running program whose presents are counted as its frame log goes by."""

    def __init__(self, argv, environment, census=None):
        self.census = census
        if census:
            environment = census.environment(environment)
        self.argv = argv
        self.process = subprocess.Popen(argv, env=environment, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.buffer = b""
        self.presents = []

    def drain(self):
        while True:
            try:
                chunk = os.read(self.process.stdout.fileno(), 65536)
            except BlockingIOError:
                break
            if not chunk:
                break
            self.buffer += chunk
        *lines, self.buffer = self.buffer.split(b"\n")
        self.presents += [int(line.split()[1]) / 1e9 for line in lines
                          if line.startswith(b"present ")]

    def measure(self, seconds):
        """(CPU share of one core, presents per second, allocations per present or None, peak
        resident MiB since the start) over the next `seconds`."""
        self.drain()
        before = self.census.snapshot(self.process) if self.census else None
        cpu, start = process_cpu(self.process.pid), time.monotonic()
        time.sleep(seconds)
        cpu, end = process_cpu(self.process.pid) - cpu, time.monotonic()
        after = self.census.snapshot(self.process) if self.census else None
        self.drain()
        presents = sum(1 for t in self.presents if start <= t < end)
        allocations = (allocation_shares(before, after, self.argv[0], presents)
                       if self.census and presents else None)
        return (cpu / (end - start), presents / (end - start), allocations,
                peak_resident_mib(self.process.pid))

    def stop(self):
        """Asks the program to quit as closing its window would, and waits for it."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()


def game_window():
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                            "^Homeward$"], check=True, capture_output=True, timeout=20)
    return found.stdout.decode().split()[0]


def game_state(options, seconds, draws, roster=None, saved=None, taps=(), census=None):
    """(CPU share, presents per second, allocations per present) of the game in a state reached
    by `taps`; writes what it drew last to `draws` when given."""
    home = Home(options.headless, roster, saved)
    argv = [options.homeward, "--frame-log"] + (["--draw-list", draws] if draws else [])
    game = Watched(argv, home.environment, census)
    try:
        window = game_window()
        time.sleep(SETTLE_SECONDS)
        for tap in taps:
            x, y = window_point(window, tap)
            subprocess.run(["xdotool", "mousemove", "--window", window, x, y, "click", "1"],
                           check=True, capture_output=True, timeout=20)
            time.sleep(SETTLE_SECONDS)
        return game.measure(seconds)
    finally:
        game.stop()
        home.folder.cleanup()


def bare_state(options, seconds, arguments, census=None):
    home = Home(options.headless)
    bare = Watched([options.bare, "--frame-log", *arguments(seconds + 2 * SETTLE_SECONDS)],
                   dict(home.environment, **GAME_RENDERER), census)
    try:
        time.sleep(SETTLE_SECONDS)
        return bare.measure(seconds)
    finally:
        bare.stop()
        home.folder.cleanup()


def first_frame_draws(options, draws):
    """Writes where the game's first frame copies its textures to `draws`."""
    home = Home(options.headless)
    subprocess.run([options.homeward, "--frames", "1", "--draw-list", draws],
                   env=dict(home.environment, **GAME_RENDERER), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    home.folder.cleanup()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("homeward")
    parser.add_argument("headless")
    parser.add_argument("bare")
    parser.add_argument("--rounds", type=int, default=3)
    # A start takes a fraction of a second, so it gets many more alternating rounds.
    parser.add_argument("--startup-rounds", type=int, default=15)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--census", help="the allocation census library (liballoc_census.so)")
    parser.add_argument("--only", action="append",
                        help="measure only this start or state, by name; may be repeated (a "
                        "redrawing reference needs its game state before it)")
    parser.add_argument("--json")
    options = parser.parse_args()
    seconds = options.seconds
    census = Census(options.census) if options.census else None

    with tempfile.TemporaryDirectory(prefix="homeward-draws-") as work:
        waiting_draws = os.path.join(work, "waiting.txt")
        busy_draws = os.path.join(work, "busy.txt")
        first_draws = os.path.join(work, "first.txt")
        first_frame_draws(options, first_draws)
        game = [options.homeward, "--frames", "1", "--frame-log"]
        floor = [options.bare, "--frame-log"]
        bare = [options.bare, "--libraries", "--frame-log"]
        bare_drawing = bare + ["--draws", first_draws]
        # Like for like first: the references drawing with the game's renderer. Where that is
        # SDL's software renderer only because the machine has no graphics device, the same
        # references as SDL makes them (an OpenGL emulated on the processor) and the game made to
        # draw with OpenGL follow.
        starts = {"game": (game, {}), "bare": (bare, GAME_RENDERER),
                  "bare drawing the first frame": (bare_drawing, GAME_RENDERER),
                  "floor": (floor, GAME_RENDERER),
                  "game, first start": (game, {"XDG_CACHE_HOME": FRESH_CACHE})}
        if GAME_RENDERER:
            starts.update({"game, OpenGL": (game, {"SDL_RENDER_DRIVER": "opengl"}),
                           "bare, OpenGL": (bare, {}), "floor, OpenGL": (floor, {})})
        waiting = [PERSON, COMPUTER, COMPUTER, COMPUTER]
        states = {
            "menu": lambda: game_state(options, seconds, None),
            "floor idle": lambda: bare_state(options, seconds, lambda s: ["--idle", str(s)]),
            "settings": lambda: game_state(options, seconds, None, taps=[SETTINGS]),
            "waiting match": lambda: game_state(options, seconds, waiting_draws, waiting,
                                                waiting_match(), [CONTINUE], census),
            "bare redraw, waiting match": lambda: bare_state(
                options, seconds,
                lambda s: ["--libraries", "--redraw", str(s), "--draws", waiting_draws], census),
            "paused match": lambda: game_state(options, seconds, None, waiting, waiting_match(),
                                               [CONTINUE, PAUSE]),
            "busy match": lambda: game_state(options, seconds, busy_draws, [COMPUTER] * 4,
                                             busy_match(), [CONTINUE], census),
            "bare redraw, busy match": lambda: bare_state(
                options, seconds,
                lambda s: ["--libraries", "--redraw", str(s), "--draws", busy_draws], census),
        }
        if options.only:
            wanted = set(options.only)
            unknown = wanted - set(starts) - set(states)
            if unknown:
                parser.error("no start or state named " + ", ".join(sorted(unknown)))
            starts = {k: v for k, v in starts.items() if k in wanted}
            states = {k: v for k, v in states.items() if k in wanted}
        home = Home(options.headless)
        measured_run = os.path.join(os.path.dirname(os.path.abspath(options.bare)),
                                    "measured_run")
        for argv, extra in starts.values():  # warm the file cache
            start_up(measured_run, argv, dict(home.environment, **extra))
        startup = {name: [] for name in starts}
        # Each round in an order of its own (the same in every run): a start right after the
        # game's is some milliseconds quicker on this machine, so no program may always follow
        # the same one.
        order = random.Random(len(starts))
        for _ in range(options.startup_rounds if starts else 0):
            names = list(starts)
            order.shuffle(names)
            for name in names:
                argv, extra = starts[name]
                startup[name].append(start_up(measured_run, argv,
                                              dict(home.environment, **extra)))
        on_copy = (calls_no_sqlite(options.homeward, home.environment) if "game" in starts
                   else None)
        idle = {name: [] for name in states}
        for _ in range(options.rounds):
            for name, measure in states.items():
                idle[name].append(measure())
        home.folder.cleanup()

    def median(runs, part):
        return statistics.median(run[part] for run in runs)

    def median_allocations(runs):
        counted = [run[2] for run in runs if run[2] is not None]
        if not counted:
            return None
        libraries = sorted({name for run in counted for name in run["libraries"]})
        return {
            **{part: statistics.median(run[part] for run in counted)
               for part in ("own", "new", "sdl", "rest")},
            "libraries": {name: statistics.median(run["libraries"].get(name, 0.0)
                                                  for run in counted) for name in libraries},
            "unplaced": max(run["unplaced"] for run in counted),
        }

    result = {
        "rounds": options.rounds,
        "startupRounds": options.startup_rounds,
        "seconds": seconds,
        "software": bool(GAME_RENDERER),
        "startup": {name: {"ms": median(runs, 0), "mib": median(runs, 1)}
                    for name, runs in startup.items()},
        "startupCallsNoSqlite": on_copy,
        "states": {name: {"cpu": median(runs, 0), "presents": median(runs, 1),
                          "allocations": median_allocations(runs), "peakMib": median(runs, 3)}
                   for name, runs in idle.items()},
    }
    for state in result["states"].values():
        state["cpuPerFrameMs"] = (state["cpu"] * 1000 / state["presents"]
                                  if state["presents"] > 0 else None)
    for name, start in result["startup"].items():
        print(f"start-up {name:30} {start['ms']:7.1f} ms to the first present, "
              f"peak {start['mib']:6.1f} MiB")
    if on_copy is not None:
        print("the game's starts show their first frame from the copy of the store's entries "
              "and call no SQLite: " + ("yes" if on_copy else "NO"))
    for name, state in result["states"].items():
        per_frame = (f", {state['cpuPerFrameMs']:.3f} ms CPU per frame"
                     if state["cpuPerFrameMs"] else "")
        made = state["allocations"]
        allocations = (f", allocations per frame: own {made['own']:.2f}, SDL {made['sdl']:.2f}, "
                       f"others {made['rest']:.2f}" if made else "")
        print(f"{name:27} {state['cpu'] * 100:6.2f} % of a core, "
              f"{state['presents']:5.1f} presents/s{per_frame}{allocations}, "
              f"peak {state['peakMib']:.1f} MiB")
    if options.json:
        with open(options.json, "w") as out:
            json.dump(result, out, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
