#!/usr/bin/env python3
"""The real game in a real window: started under Xvfb with dummy audio and a fresh home folder,
looked at through screenshots, clicked and typed into with xdotool, as a person would.

First run: the window carries the game's icon and a least size; the main menu is drawn with
its texts and the first seat's default name as a greyed hint; a seat's name is typed; in a
landscape window the canvas is letterboxed with the layout's background spread beside it, and
the play button still answers, bringing the match screen; losing the window focus pauses the
match; closing the window ends the game with status 0.
Second run: the typed name is back; the back key asks whether to quit, and yes quits with 0.
Two more runs on fresh folders: a name typed and a seat's kind changed on the main menu are
stored when the window is closed there, and when the game is sent SIGTERM there.

Usage (under an X server, as ctest runs it through xvfb-run): window_test.py PATH_TO_HOMEWARD
"""

import ctypes
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

# What the test looks at and taps, in layout units of the reference canvas (origin at its
# centre, y up). When the screens change, this block is what changes with them.
CANVAS = (720.0, 1280.0)
PLAY_BUTTON = {"centre": (0.0, -370.0), "size": (420.0, 110.0)}
PLAY_LABEL = {"centre": (0.0, -366.0), "size": (380.0, 80.0)}
LABEL_INK = (0xFF, 0xFF, 0xFF)
NAME_FIELD = {"centre": (92.0, 294.0), "size": (420.0, 104.0)}  # seat 1's name
FIELD_INK = (0x33, 0x33, 0x33)  # the colour the backend draws field text in
HINT_INK = (0x73, 0x7A, 0x8C)  # and the greyer one of a field's hint, the default name
QUIT_YES = {"centre": (140.0, -40.0), "size": (240.0, 108.0)}
THIRD_KIND = {"centre": (-192.0, -2.0), "size": (104.0, 104.0)}  # seat 3's kind button
WINDOW_NAME = "^Homeward$"
# A landscape size the window is changed to: the canvas then sits in the middle, the background
# spread beside it.
LANDSCAPE = (1100, 660)
# The smallest window the game allows, in points, and the size of the icon it gives the window.
MINIMUM_SIZE = (360, 640)
ICON_PIXELS = 128

# A drawn screen has gradients and anti-aliased edges: many more colours than a blank window.
MIN_DISTINCT_COLOURS = 200
MIN_INK_SHARE = 0.03
MAX_HINT_AS_NAME_SHARE = 0.005
# A few letters more or less in a field.
MIN_TEXT_CHANGE_SHARE = 0.01
# A new screen changes most of the canvas; an overlay (pause, quit question) darkens it.
MIN_NEW_SCREEN_SHARE = 0.5
MAX_OVERLAY_BRIGHTNESS = 0.75
WAIT_SECONDS = 8.0


class Failure(Exception):
    pass


def run(*args, timeout=WAIT_SECONDS):
    return subprocess.run(args, check=True, capture_output=True, timeout=timeout).stdout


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

    def region(self, area, step=1):
        x0, y0, x1, y1 = area
        return [self.pixel(x, y) for y in range(max(y0, 0), min(y1, self.height), step)
                for x in range(max(x0, 0), min(x1, self.width), step)]

    def distinct_colours(self):
        data = self.pixels.tobytes()
        return len({data[i:i + 3] for i in range(0, len(data), 3)})


def ink_share(pixels, ink):
    near = sum(1 for p in pixels if sum((a - b) ** 2 for a, b in zip(p, ink)) < 60 ** 2)
    return near / max(len(pixels), 1)


def changed_share(before, after):
    changed = sum(1 for a, b in zip(before, after) if sum(abs(x - y) for x, y in zip(a, b)) > 48)
    return changed / max(len(before), 1)


def brightness(pixels):
    return sum(sum(p) for p in pixels) / (3 * 255 * max(len(pixels), 1))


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

    def canvas(self):
        return self.area({"centre": (0.0, 0.0), "size": CANVAS})

    def screenshot(self):
        """The window's pixels, taken from the screen as a person sees it."""
        crop = f"{self.width}x{self.height}+{self.x}+{self.y}"
        return Image(run("import", "-window", "root", "-crop", crop, "+repage", "-depth", "8",
                         "ppm:-"))

    def click(self, thing):
        x, y = self.point(*thing["centre"])
        run("xdotool", "mousemove", "--window", self.id, str(x), str(y), "click", "1")


class Display:
    """What a window manager would do, sent straight through Xlib: there is none under Xvfb."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]  # up to the size of an XEvent

    def __init__(self):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_ulong]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.c_long, ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise Failure("cannot open the X display")

    def windows_named(self, name):
        """The top-level windows whose title is `name`. SDL's message box sets only the UTF-8
        title (_NET_WM_NAME), which xdotool's search does not read, so the tree is read here."""
        x, root = self.x, self.x.XDefaultRootWindow(self.display)
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        title_atom = x.XInternAtom(self.display, b"_NET_WM_NAME", 0)
        parent, top = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x.XQueryTree(self.display, root, ctypes.byref(top), ctypes.byref(parent),
                            ctypes.byref(children), ctypes.byref(count)):
            return []
        found = []
        for i in range(count.value):
            _, items, value = self.property(children[i], title_atom, 256)
            if value.value and ctypes.string_at(value, items).decode(errors="replace") == name:
                found.append(str(children[i]))
            if value.value:
                x.XFree(value)
        if children:
            x.XFree(children)
        return found

    def property(self, window, atom, length):
        """(bits per item, item count, data) of the first `length` 32-bit units of a window
        property; the data, when not null, is for the caller to XFree."""
        x = self.x
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        kind, bits = ctypes.c_ulong(), ctypes.c_int()
        count, left, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        x.XGetWindowProperty(self.display, int(window), atom, 0, length, 0, 0, ctypes.byref(kind),
                             ctypes.byref(bits), ctypes.byref(count), ctypes.byref(left),
                             ctypes.byref(data))
        return bits.value, count.value, data

    def icon_size(self, window):
        """The width and height of the window's first _NET_WM_ICON picture, or None."""
        atom = self.x.XInternAtom(self.display, b"_NET_WM_ICON", 0)
        bits, count, data = self.property(window, atom, 2)
        if not data.value:
            return None
        size = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))
        found = (size[0], size[1]) if count == 2 and bits == 32 else None
        self.x.XFree(data)
        return found

    def minimum_size(self, window):
        """The least size the window asks a window manager for, or None."""
        class SizeHints(ctypes.Structure):
            _fields_ = [("flags", ctypes.c_long)] + [
                (name, ctypes.c_int) for name in (
                    "x", "y", "width", "height", "min_width", "min_height", "max_width",
                    "max_height", "width_inc", "height_inc", "min_aspect_x", "min_aspect_y",
                    "max_aspect_x", "max_aspect_y", "base_width", "base_height",
                    "win_gravity")]
        self.x.XGetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p,
                                             ctypes.POINTER(ctypes.c_long)]
        hints, supplied = SizeHints(), ctypes.c_long()
        if not self.x.XGetWMNormalHints(self.display, int(window), ctypes.byref(hints),
                                        ctypes.byref(supplied)):
            return None
        minimum_flag = 1 << 4  # PMinSize
        return (hints.min_width, hints.min_height) if hints.flags & minimum_flag else None

    def take_focus_away(self):
        self.x.XSetInputFocus(self.display, self.x.XDefaultRootWindow(self.display), 2, 0)
        self.x.XFlush(self.display)

    def close(self, window):
        """The window's close button: a WM_DELETE_WINDOW message."""
        message = self.ClientMessage()
        message.type = 33  # ClientMessage
        message.window = int(window)
        message.message_type = self.x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        message.format = 32
        message.data[0] = self.x.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.x.XSendEvent(self.display, int(window), 0, 0, ctypes.byref(message))
        self.x.XFlush(self.display)


def wait_until(check, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting until {what}")
        time.sleep(0.1)


def wait_for_change(window, area, before, share, what, step=1):
    """The pixels of `area` once at least `share` of them differ from `before`."""
    def changed():
        now = window.screenshot().region(area, step)
        return now if changed_share(before, now) >= share else None
    return wait_until(changed, what)


def wait_for_still(window, area, what, seconds=0.7):
    """The pixels of `area` once they stay the same for longer than a caret blink."""
    def still():
        first = window.screenshot().region(area)
        time.sleep(seconds)
        again = window.screenshot().region(area)
        return again if changed_share(first, again) == 0 else None
    return wait_until(still, what)


def wait_for_overlay(window, before, what):
    """Waits until the canvas is clearly darker than the pixels `before`."""
    def darker():
        now = window.screenshot().region(window.canvas(), step=3)
        return brightness(now) < MAX_OVERLAY_BRIGHTNESS * brightness(before)
    wait_until(darker, what)


def background_fills(window, image):
    """The width of the spare sides beside the letterboxed canvas when the layout's background
    covers them, with no black bar on either side."""
    bar = int(window.left) - 1
    if bar < 2 or window.width != image.width:
        return None
    rows = range(0, window.height, 7)
    columns = range(0, bar, 5)
    black = (0, 0, 0)
    left = all(image.pixel(x, y) != black for y in rows for x in columns)
    right = all(image.pixel(window.width - 1 - x, y) != black for y in rows for x in columns)
    return bar if left and right else None


def start_game(binary, home):
    environment = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=home)
    environment.pop("XDG_DATA_HOME", None)
    game = subprocess.Popen([binary], env=environment, stderr=subprocess.PIPE)

    def search():
        if game.poll() is not None:
            raise Failure(f"the game exited early with status {game.returncode}")
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", WINDOW_NAME],
                               capture_output=True, timeout=WAIT_SECONDS)
        ids = found.stdout.split()
        return ids[0].decode() if ids else None
    return game, Window(wait_until(search, "the game window is shown"))


def menu_shown(window):
    """The main menu once it has settled: drawn, its play label written and still."""
    def settled():
        first = window.screenshot()
        if first.distinct_colours() < MIN_DISTINCT_COLOURS:
            return None
        label = first.region(window.area(PLAY_LABEL))
        if ink_share(label, LABEL_INK) < MIN_INK_SHARE:
            return None
        again = window.screenshot().region(window.area(PLAY_LABEL))
        return first if changed_share(label, again) == 0 else None
    return wait_until(settled, "the main menu is drawn with its play label")


def finish(game, status_wanted, what):
    status = game.wait(timeout=WAIT_SECONDS)
    if status != status_wanted:
        raise Failure(f"the game exited with status {status} after {what}")


def first_run(binary, home, display):
    game, window = start_game(binary, home)
    try:
        print(f"window {window.width}x{window.height}, scale {window.scale:.3f}")
        menu = menu_shown(window)
        if display.icon_size(window.id) != (ICON_PIXELS, ICON_PIXELS):
            raise Failure(f"the window's icon is {display.icon_size(window.id)}")
        if display.minimum_size(window.id) != MINIMUM_SIZE:
            raise Failure(f"the window's least size is {display.minimum_size(window.id)}")
        name_before = menu.region(window.area(NAME_FIELD))
        share = ink_share(name_before, HINT_INK)
        if share < MIN_INK_SHARE:
            raise Failure(f"no default name in the first seat's field ({share:.1%} of it is hint "
                          "colour)")
        share = ink_share(name_before, FIELD_INK)
        if share > MAX_HINT_AS_NAME_SHARE:
            raise Failure(f"the default name is drawn as a name ({share:.1%} in text colour)")

        window.click(NAME_FIELD)
        run("xdotool", "key", "--delay", "50", "BackSpace")
        run("xdotool", "type", "--delay", "50", "Ann")
        run("xdotool", "key", "Return")
        wait_for_change(window, window.area(NAME_FIELD), name_before, MIN_TEXT_CHANGE_SHARE,
                        "the typed name shows in the field")
        # Typing ends with Return, but the frame that drops the caret may come after the first
        # picture of the new name; the name kept is the one without it.
        name_after = wait_for_still(window, window.area(NAME_FIELD),
                                    "the typed name stands still in the field")

        run("xdotool", "windowmove", "--sync", window.id, "0", "0")
        run("xdotool", "windowsize", "--sync", window.id, *map(str, LANDSCAPE))
        window = Window(window.id)
        sides = wait_until(lambda: background_fills(window, window.screenshot()),
                           "the background fills the landscape window beside the canvas")
        print(f"landscape {window.width}x{window.height}, background over {sides} pixels a side")
        menu = window.screenshot().region(window.canvas(), step=3)
        window.click(PLAY_BUTTON)
        match = wait_for_change(window, window.canvas(), menu, MIN_NEW_SCREEN_SHARE,
                                "the play button brings the match screen", step=3)

        display.take_focus_away()
        wait_for_overlay(window, match, "the match pauses when the window loses focus")

        display.close(window.id)
        finish(game, 0, "closing the window")
        return name_after
    finally:
        stop(game)


def second_run(binary, home, name_typed):
    game, window = start_game(binary, home)
    try:
        menu = menu_shown(window)
        # Compared until it shows: a frame caught mid-blink or mid-hover is not the name.
        def name_shown():
            name = window.screenshot().region(window.area(NAME_FIELD))
            return changed_share(name_typed, name) < MIN_TEXT_CHANGE_SHARE
        wait_until(name_shown, "the name typed in the first run is shown in the second")

        canvas = menu.region(window.canvas(), step=3)
        run("xdotool", "windowfocus", "--sync", window.id)
        run("xdotool", "key", "Escape")
        wait_for_overlay(window, canvas, "the back key asks whether to quit")
        window.click(QUIT_YES)
        finish(game, 0, "answering yes to the quit question")
        prefs = os.path.join(home, ".local", "share", "Homeward", "Homeward", "prefs.sqlite3")
        if not os.path.isfile(prefs):
            raise Failure(f"no preference store at {prefs}")
    finally:
        stop(game)


def closing_on_the_menu(binary, home, how, display):
    """Types a name and changes a seat's kind, then ends the game from outside; both must be in
    the store afterwards."""
    game, window = start_game(binary, home)
    try:
        menu = menu_shown(window)
        kind_before = menu.region(window.area(THIRD_KIND))
        window.click(THIRD_KIND)
        wait_for_change(window, window.area(THIRD_KIND), kind_before, MIN_TEXT_CHANGE_SHARE,
                        "the third seat's kind changes")
        name_before = window.screenshot().region(window.area(NAME_FIELD))
        window.click(NAME_FIELD)
        run("xdotool", "key", "--delay", "50", "BackSpace")
        run("xdotool", "type", "--delay", "50", "Kit")
        wait_for_change(window, window.area(NAME_FIELD), name_before, MIN_TEXT_CHANGE_SHARE,
                        "the typed name shows in the field")
        if how == "window":
            display.close(window.id)
        else:
            game.terminate()
        finish(game, 0, f"closing the menu by {how}")
    finally:
        stop(game)
    prefs = os.path.join(home, ".local", "share", "Homeward", "Homeward", "prefs.sqlite3")
    with sqlite3.connect(f"file:{prefs}?mode=ro", uri=True) as store:
        stored = dict(store.execute("SELECT key, coalesce(text_value, int_value) FROM prefs"))
    wanted = {"P1_Name": "Kit", "P1_Type": 0, "P2_Type": 1, "P3_Type": 2, "P4_Type": 1}
    for key, value in wanted.items():
        if stored.get(key) != value:
            raise Failure(f"after closing by {how}, {key} holds {stored.get(key)!r}, not {value!r}")


def stop(game):
    if game.poll() is None:
        game.kill()
        game.wait()
    log = game.stderr.read().decode(errors="replace")
    if log:
        print("game's log:\n" + log)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="homeward-e2e-") as home:
        try:
            display = Display()
            name = first_run(binary, home, display)
            second_run(binary, home, name)
            for how in ("window", "signal"):
                with tempfile.TemporaryDirectory(prefix="homeward-e2e-") as fresh:
                    closing_on_the_menu(binary, fresh, how, display)
        except (Failure, subprocess.SubprocessError) as problem:
            print(f"FAIL: {problem}", file=sys.stderr)
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
