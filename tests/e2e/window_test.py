#!/usr/bin/env python3
"""The real game in a real window: started under Xvfb with dummy audio and a fresh home folder,
looked at through screenshots and clicked with xdotool as a person would.

Usage (under an X server, as ctest runs it through xvfb-run): window_test.py PATH_TO_HOMEWARD
"""

import os
import subprocess
import sys
import tempfile
import time

# What the test looks at, in layout units of the reference canvas (origin at its centre, y up).
# When the first screen changes, this block is what changes with it.
CANVAS = (720.0, 1280.0)
TITLE = {"centre": (0.0, 520.0), "size": (600.0, 80.0)}
TITLE_INK = (0x1D, 0x2B, 0x53)  # the title's text colour
PRESS_BUTTON = {"centre": (0.0, -420.0), "size": (420.0, 110.0)}
WINDOW_NAME = "^Homeward$"
# A landscape size the window is changed to: the canvas then sits between bars left and right.
LANDSCAPE = (900, 500)

# A drawn screen has gradients and anti-aliased edges: many more colours than a blank window.
MIN_DISTINCT_COLOURS = 200
# Share of the title area that must be text ink, and how much of that ink must change when the
# title does (from "Pressed 1" to "Pressed 2" only one glyph changes).
MIN_INK_SHARE = 0.02
MIN_CHANGED_SHARE_OF_INK = 0.05
WAIT_SECONDS = 8.0


class Failure(Exception):
    pass


def run(*args, timeout=WAIT_SECONDS):
    return subprocess.run(args, check=True, capture_output=True, timeout=timeout).stdout


class Window:
    def __init__(self, window_id):
        self.id = window_id
        shell = run("xdotool", "getwindowgeometry", "--shell", window_id).decode()
        values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        self.x, self.y = int(values["X"]), int(values["Y"])
        self.width, self.height = int(values["WIDTH"]), int(values["HEIGHT"])
        # The canvas is letterboxed into the window.
        self.scale = min(self.width / CANVAS[0], self.height / CANVAS[1])
        self.left = (self.width - CANVAS[0] * self.scale) / 2
        self.top = (self.height - CANVAS[1] * self.scale) / 2

    def point(self, layout_x, layout_y):
        """Window coordinates of a layout point."""
        return (round(self.left + (layout_x + CANVAS[0] / 2) * self.scale),
                round(self.top + (CANVAS[1] / 2 - layout_y) * self.scale))

    def area(self, thing):
        """Window rectangle (x0, y0, x1, y1) of a layout object."""
        (cx, cy), (w, h) = thing["centre"], thing["size"]
        x0, y0 = self.point(cx - w / 2, cy + h / 2)
        x1, y1 = self.point(cx + w / 2, cy - h / 2)
        return x0, y0, x1, y1

    def screenshot(self):
        """The window's pixels as rows of (r, g, b), taken from the screen as a person sees it."""
        crop = f"{self.width}x{self.height}+{self.x}+{self.y}"
        data = run("import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "ppm:-")
        return Image(data)

    def click(self, thing):
        x, y = self.point(*thing["centre"])
        run("xdotool", "mousemove", "--window", self.id, str(x), str(y), "click", "1")


class Image:
    """An 8-bit binary PPM, read without copying its pixels."""

    def __init__(self, data):
        fields, at = [], 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at) + 1
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure(f"unexpected screenshot format {fields[0]} {fields[3]}")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = memoryview(data)[at + 1:at + 1 + self.width * self.height * 3]

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])

    def region(self, area):
        x0, y0, x1, y1 = area
        return [self.pixel(x, y) for y in range(max(y0, 0), min(y1, self.height))
                for x in range(max(x0, 0), min(x1, self.width))]

    def distinct_colours(self):
        data = self.pixels.tobytes()
        return len({data[i:i + 3] for i in range(0, len(data), 3)})


def ink_share(pixels, ink):
    near = sum(1 for p in pixels if sum((a - b) ** 2 for a, b in zip(p, ink)) < 60 ** 2)
    return near / max(len(pixels), 1)


def title_changed(before, after):
    changed = sum(1 for a, b in zip(before, after) if sum(abs(x - y) for x, y in zip(a, b)) > 48)
    ink = ink_share(before, TITLE_INK) * len(before)
    print(f"title: {changed} pixels changed, {ink:.0f} pixels of ink before")
    return changed >= MIN_CHANGED_SHARE_OF_INK * ink


def letterboxed(window, image):
    """The width of the black bars beside the canvas when both are there and the canvas is not
    black where it starts."""
    bar = int(window.left) - 1
    if bar < 2 or window.width != image.width:
        return None
    rows = range(0, window.height, 7)
    columns = range(0, bar, 5)
    black = (0, 0, 0)
    left_black = all(image.pixel(x, y) == black for y in rows for x in columns)
    right_black = all(image.pixel(window.width - 1 - x, y) == black for y in rows for x in columns)
    canvas_colour = sum(image.pixel(bar + 3, y) != black for y in rows) > len(rows) / 2
    return bar if left_black and right_black and canvas_colour else None


def wait_until(check, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting until {what}")
        time.sleep(0.1)


def find_window(game):
    def search():
        if game.poll() is not None:
            raise Failure(f"the game exited early with status {game.returncode}")
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", WINDOW_NAME],
                               capture_output=True, timeout=WAIT_SECONDS)
        ids = found.stdout.split()
        return ids[0].decode() if ids else None
    return Window(wait_until(search, "the game window is shown"))


def check_game(binary, home):
    environment = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=home)
    environment.pop("XDG_DATA_HOME", None)
    game = subprocess.Popen([binary], env=environment, stderr=subprocess.PIPE)
    try:
        window = find_window(game)
        print(f"window {window.width}x{window.height} at {window.x},{window.y}, "
              f"scale {window.scale:.3f}")

        # The screen is drawn, title included.
        def drawn_screen():
            shot = window.screenshot()
            return shot if shot.distinct_colours() >= MIN_DISTINCT_COLOURS else None
        image = wait_until(drawn_screen, f"the screen shows at least {MIN_DISTINCT_COLOURS} colours")
        title_before = image.region(window.area(TITLE))
        share = ink_share(title_before, TITLE_INK)
        if share < MIN_INK_SHARE:
            raise Failure(f"no title text: only {share:.1%} of the title area is text colour")

        # Pressing the button changes the title.
        window.click(PRESS_BUTTON)
        wait_until(lambda: title_changed(title_before, window.screenshot().region(window.area(TITLE))),
                   "the title changes after the press")

        # In a landscape window the canvas is letterboxed, and taps still find the button.
        run("xdotool", "windowmove", "--sync", window.id, "0", "0")
        run("xdotool", "windowsize", "--sync", window.id, *map(str, LANDSCAPE))
        window = Window(window.id)
        bars = wait_until(lambda: letterboxed(window, window.screenshot()),
                          "the canvas is letterboxed in the landscape window")
        print(f"landscape {window.width}x{window.height}, bars {bars} pixels wide")
        title_before = window.screenshot().region(window.area(TITLE))
        window.click(PRESS_BUTTON)
        wait_until(lambda: title_changed(title_before, window.screenshot().region(window.area(TITLE))),
                   "the title changes after a press in the landscape window")

        # The back key closes the game cleanly.
        run("xdotool", "windowfocus", "--sync", window.id)
        run("xdotool", "key", "Escape")
        status = game.wait(timeout=WAIT_SECONDS)
        if status != 0:
            raise Failure(f"the game exited with status {status} after the back key")
        prefs = os.path.join(home, ".local", "share", "Homeward", "Homeward", "prefs.sqlite3")
        if not os.path.isfile(prefs):
            raise Failure(f"no preference store at {prefs}")
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        errors = game.stderr.read().decode(errors="replace")
        if errors:
            print("game's log:\n" + errors)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="homeward-e2e-") as home:
        try:
            check_game(os.path.abspath(sys.argv[1]), home)
        except (Failure, subprocess.SubprocessError) as problem:
            print(f"FAIL: {problem}", file=sys.stderr)
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
