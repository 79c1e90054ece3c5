#!/usr/bin/env python3
"""The real game draws only when the picture can change: started under Xvfb with --frame-log,
which prints a line after every present, it is left alone on the main menu and on a paused
match, where it must present next to nothing, and it is played a little, where it must present
as things move: the waiting dice pulses (at less than the display rate), a throw, a token's glide
and the pause overlay.

One person's seat plays a stored match with one token out on the track, so any throw lets the
token walk.

Usage (under an X server, as ctest runs it through xvfb-run):
    idle_test.py PATH_TO_HOMEWARD PATH_TO_HOMEWARD_HEADLESS
"""

import os
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from take_screenshots import CONTINUE, PAUSE, YARD, record, store_match, window_point  # noqa: E402
from window_test import Display, stop  # noqa: E402

# Where things are on the match screen, in layout units.
DICE_P1 = (-190.0, -515.0)
TRACK_FIELD_20 = (-44.0, 88.0)
PERSON, NOBODY = 0, 2

# An idle second may see a present or two (a late expose, the last frame of a fade), not sixty.
MOST_IDLE_PRESENTS = 3
# The waiting dice pulses, but at less than the display's 60 frames per second.
WAITING_PRESENTS = (5, 45)
LEAST_THROW_PRESENTS = 3
LEAST_GLIDE_PRESENTS = 5
WAIT_SECONDS = 10.0


class Failure(Exception):
    pass


class Presents:
    """The game's present times (monotonic seconds), read from its frame log as it runs."""

    def __init__(self, stream):
        self.times = []
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.read, args=(stream,), daemon=True)
        self.thread.start()

    def read(self, stream):
        for line in stream:
            words = line.split()
            if len(words) == 2 and words[0] == b"present":
                with self.lock:
                    self.times.append(int(words[1]) / 1e9)

    def between(self, start, end):
        with self.lock:
            return sum(1 for t in self.times if start <= t < end)

    def over(self, seconds):
        """Presents in the next `seconds`, counted once they have passed."""
        start = time.monotonic()
        time.sleep(seconds)
        return self.between(start, start + seconds)


def click(window, point):
    """Clicks a layout point; returns the time just before, as the click lands while xdotool
    runs."""
    x, y = window_point(window, point)
    before = time.monotonic()
    subprocess.run(["xdotool", "mousemove", "--window", window, x, y, "click", "1"], check=True,
                   capture_output=True, timeout=WAIT_SECONDS)
    return before


def expect(count, low, high, what, problems):
    print(f"{what}: {count} presents")
    if not low <= count <= high:
        problems.append(f"{what}: {count} presents, expected {low} to {high}")


def one_token_out():
    """Person's seat P1 to play, its first token on track field 20, everything else at home."""
    return record(0, 1111, [[(20, 18, -1), YARD, YARD, YARD]] + [[YARD] * 4] * 3)


def play(game, headless, home):
    store_match(headless, home, [PERSON, NOBODY, NOBODY, NOBODY], one_token_out())
    environment = dict(os.environ, HOME=home, SDL_AUDIODRIVER="dummy",
                       XDG_DATA_HOME=os.path.join(home, ".local", "share"))
    process = subprocess.Popen([game, "--frame-log"], env=environment, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    presents = Presents(process.stdout)
    problems = []
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                 "^Homeward$"], check=True, capture_output=True,
                                timeout=WAIT_SECONDS).stdout.decode().split()[0]
        time.sleep(1.5)  # the menu slides in
        expect(presents.over(1.0), 0, MOST_IDLE_PRESENTS, "main menu left alone", problems)

        click(window, CONTINUE)
        time.sleep(1.5)
        expect(presents.over(1.0), *WAITING_PRESENTS, "match waiting for the throw", problems)

        thrown = click(window, DICE_P1)
        time.sleep(0.4)
        expect(presents.between(thrown, thrown + 0.4), LEAST_THROW_PRESENTS, 10**6,
               "the dice thrown", problems)

        time.sleep(0.3)
        tapped = click(window, TRACK_FIELD_20)
        time.sleep(0.4)
        expect(presents.between(tapped + 0.05, tapped + 0.35), LEAST_GLIDE_PRESENTS, 10**6,
               "the token gliding", problems)

        time.sleep(2.5)  # the walk ends and the turn comes round again
        paused = click(window, PAUSE)
        time.sleep(0.5)
        expect(presents.between(paused, paused + 0.5), 1, 10**6, "the pause overlay shown",
               problems)
        expect(presents.over(1.0), 0, MOST_IDLE_PRESENTS, "paused match left alone", problems)

        Display().close(window)
        status = process.wait(timeout=WAIT_SECONDS)
        if status != 0:
            problems.append(f"the game exited with status {status}")
    finally:
        stop(process)
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    game, headless = (os.path.abspath(path) for path in sys.argv[1:])
    with tempfile.TemporaryDirectory(prefix="homeward-idle-") as home:
        try:
            problems = play(game, headless, home)
        except (Failure, subprocess.SubprocessError) as problem:
            problems = [str(problem)]
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    if not problems:
        print("ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
