#!/usr/bin/env python3
"""Screenshots of every screen state, taken from the real game in a virtual display.

Each state starts the game with a fresh home folder (and, where the state needs one, a stored
match written beforehand through the headless driver), taps its way there with xdotool as a
person would, and captures the window. A screenshot that is blank, or a game that does not
start (a sprite that does not load stops it), fails the run.

usage: take_screenshots.py HOMEWARD HOMEWARD_HEADLESS OUT_DIR [STATE...]
(every state unless some are named)
Run it under an X server, for example through xvfb-run -a -s "-screen 0 1280x1024x24".
"""

import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

CANVAS = (720.0, 1280.0)
# Where the states are reached, in layout units (origin at the canvas centre, y up).
PLAY = (0.0, -370.0)
CONTINUE = (0.0, -310.0)
SETTINGS = (280.0, -570.0)
RULES = (180.0, 42.0)
NEXT_RULES = (230.0, -515.0)
AUTO_MOVE = (-175.0, -310.0)
FAST_COMPUTER = (-175.0, -485.0)
ONE_TOKEN_OUT = (175.0, -310.0)
TWO_TOKENS = (175.0, -485.0)
NEW_GAME = (0.0, -440.0)
SEAT0_DICE = (-190.0, -515.0)
PAUSE = (0.0, 560.0)
PAUSE_RULES = (80.0, -255.0)
MENU_RULES = (-286.0, 572.0)
ONLINE = (286.0, 572.0)
ONLINE_HOST = (0.0, 100.0)
ONLINE_JOIN = (0.0, -40.0)
ONLINE_CREATE = (0.0, -400.0)
ONLINE_JOIN_CODE = (0.0, 120.0)
# The host page's kind button of the third seat.
ONLINE_SEAT3_KIND = (-192.0, -62.0)
# A drawn screen has gradients and smooth edges: far more colours than a blank window.
MIN_COLOURS = 200
START_FIELDS = (2, 15, 28, 41)


def record(to_play, dice, tokens):
    """The stored match's keys for `tokens[seat][token]` = (field, steps, slot, flags)."""
    flags = {"isOnBoard": "", "didPass6": "", "isHome": "", "isInFinish": ""}
    finished, fields, steps, slots = "", "", "", ""
    for seat in tokens:
        finished += str(sum(1 for token in seat if token[2] == 5))
        for field, count, slot in seat:
            on_board = field != -1 or slot != -1
            flags["isOnBoard"] += "1" if on_board else "0"
            flags["didPass6"] += "1" if count > 5 else "0"
            flags["isHome"] += "1" if slot != -1 else "0"
            flags["isInFinish"] += "1" if slot == 5 else "0"
            fields += "99" if field == -1 else f"{field:02d}"
            steps += f"{count:02d}"
            slots += "9" if slot == -1 else str(slot)
    keys = {"currentPlayer": to_play, "diceSave": dice, **flags, "finishedTokens": finished,
            "currentStepIndex": fields, "stepCount": steps, "homeIndex": slots}
    return keys


YARD = (-1, 0, -1)


def busy_board():
    """Stacks on the track, a start field shared by two seats and a finish counter."""
    return record(0, 3524, [
        [(20, 18, -1), (20, 18, -1), (2, 0, -1), YARD],
        [(2, 39, -1), YARD, YARD, YARD],
        [(33, 5, -1), (33, 5, -1), (33, 5, -1), (-1, 50, 5)],
        [(-1, 50, 5), (-1, 50, 5), (47, 6, -1), YARD],
    ])


def near_the_end():
    """Two computer seats, each one exact throw from winning."""
    last = (-1, 50, 4)
    done = (-1, 50, 5)
    return record(0, 1111, [[last, done, done, done], [YARD] * 4,
                            [last, done, done, done], [YARD] * 4])


def yellow_near_the_end():
    """The first seat, the person's seat by default, one exact throw from winning; the third far
    from it."""
    done = (-1, 50, 5)
    return record(0, 1111, [[(-1, 50, 4), done, done, done], [YARD] * 4,
                            [YARD, done, done, done], [YARD] * 4])


# Twelve characters, the most a name field takes, in a few scripts and widths.
LONG_NAMES = {"P1_Name": "Maximilian A", "P2_Name": "Jean-Baptist", "P3_Name": "Анастасия Ив",
              "P4_Name": "WWWWWWWWWWWW"}
WHOLE_SCREEN = "whole screen"
# A state on a device where nobody has thrown yet: the first match's hint shows. Every other
# state has it behind it.
FIRST_MATCH = "first match"
# A state whose computers play the match to its end: its wait is the longest the dice may take,
# and the picture is taken a few seconds after the win, once the winner window is up.
MATCH_END = "match end"
# A state that needs the online server set: the script starts one (tools/online/servers.py,
# with the referee built beside the game) and stores its address and lobby creds first.
ONLINE_SERVERS = "online servers"
# From the win (the saved match gone) to the winner window standing still on screen.
WINNER_WINDOW_SECONDS = 3.0

STATES = [
    # name, roster, stored settings and match, taps, extra wait in seconds, and the options:
    # WHOLE_SCREEN for a state whose picture is the whole display (the window fills it),
    # FIRST_MATCH for one on a device where nobody has thrown yet, MATCH_END for one taken once
    # the computers have won
    ("menu", [0, 1, 2, 1], {"P2_Name": "Grandpa", "computerLevel": 1}, [], 1.0),
    ("menu_saved_match", [0, 1, 1, 0], {**busy_board(), "P1_Name": "Mia", "P4_Name": "Leo"}, [],
     1.0),
    ("new_game_question", [0, 1, 1, 0], busy_board(), [NEW_GAME], 1.0),
    ("quit_dialog", None, None, ["Escape"], 1.0),
    ("settings", None, None, [SETTINGS], 1.0),
    ("settings_switched_on", None, None,
     [SETTINGS, AUTO_MOVE, FAST_COMPUTER, ONE_TOKEN_OUT, TWO_TOKENS], 1.0),
    ("rules", None, None, [SETTINGS, RULES], 1.0),
    ("rules_2", None, None, [SETTINGS, RULES, NEXT_RULES], 1.0),
    ("rules_3", None, None, [SETTINGS, RULES, NEXT_RULES, NEXT_RULES], 1.0),
    ("match_start", [0, 1, 1, 1], None, [PLAY], 1.5),
    ("match_quick_rules", [0, 1, 1, 1], {"oneTokenOut": 1, "twoTokens": 1}, [PLAY], 1.5),
    ("first_throw_hint", [0, 1, 1, 1], None, [PLAY], 1.5, FIRST_MATCH),
    ("match_stacks", [0, 1, 1, 0], busy_board(), [CONTINUE], 2.0),
    ("match_markers", [0, 1, 1, 0], busy_board(), [CONTINUE, SEAT0_DICE], 0.5),
    # Thrown with Space and the focus moved on with Tab: the keys' numbers and the focus show.
    ("match_keys", [0, 1, 1, 0], busy_board(), [CONTINUE, "space", "Tab"], 0.5),
    ("pause", [0, 1, 2, 2], None, [PLAY, PAUSE], 1.0),
    ("pause_rules", [0, 1, 2, 2], None, [PLAY, PAUSE, PAUSE_RULES], 1.0),
    ("menu_rules", None, None, [MENU_RULES], 1.0),
    ("winner", [1, 2, 1, 2], yellow_near_the_end(), [CONTINUE], 300.0, MATCH_END),
    ("match_long_names", [0, 0, 0, 0], LONG_NAMES, [PLAY], 1.5),
    ("winner_long_name", [1, 2, 1, 2], {**near_the_end(), **LONG_NAMES, "P3_Name": "Christophe B"},
     [CONTINUE], 300.0, MATCH_END),
    ("fullscreen_landscape", [0, 1, 1, 1], None, ["F11", PLAY], 1.5, WHOLE_SCREEN),
    ("online", None, None, [ONLINE], 1.0),
    ("online_host", None, {"P1_Name": "Ann"},
     [ONLINE, ONLINE_HOST, ONLINE_SEAT3_KIND, ONLINE_SEAT3_KIND, ONLINE_SEAT3_KIND], 1.0),
    ("online_join", None, {"P1_Name": "Bob"}, [ONLINE, ONLINE_JOIN, ONLINE_JOIN_CODE, "type:kq4 3tx"],
     1.0),
    ("online_room", None, {"P1_Name": "Ann"},
     [ONLINE, ONLINE_HOST, ONLINE_SEAT3_KIND, ONLINE_SEAT3_KIND, ONLINE_CREATE], 2.0,
     ONLINE_SERVERS),
]


def run(*args, timeout=20):
    return subprocess.run(args, check=True, capture_output=True, timeout=timeout).stdout


def store_match(headless, home, roster, saved, first_match=False):
    """Writes the roster and the stored match through the game's own store code."""
    folder = os.path.join(home, ".local", "share", "Homeward", "Homeward")
    os.makedirs(folder, exist_ok=True)
    prefs = {"language": 0}
    if not first_match:
        prefs["throwHintShown"] = 1
    if roster:
        prefs.update({f"P{seat + 1}_Type": kind for seat, kind in enumerate(roster)})
    if saved:
        prefs.update(saved)
    script = json.dumps({"prefs": prefs}) + "\n"
    subprocess.run([headless, "--prefs", os.path.join(folder, "prefs.sqlite3"), "-"],
                   input=script.encode(), check=True, capture_output=True, timeout=20)


def wait_for_the_win(home, seconds):
    """Waits until the game's store no longer holds a saved match: the match has been won. The
    dice decide when, so a fixed wait would sometimes catch the board before the end."""
    store = os.path.join(home, ".local", "share", "Homeward", "Homeward", "prefs.sqlite3")
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        with sqlite3.connect(f"file:{store}?mode=ro", uri=True, timeout=5) as connection:
            if connection.execute("SELECT 1 FROM prefs WHERE key = 'diceSave'").fetchone() is None:
                time.sleep(WINNER_WINDOW_SECONDS)
                return
        time.sleep(0.5)
    raise SystemExit(f"the match did not end within {seconds} s")


def window_point(window, point):
    geometry = run("xdotool", "getwindowgeometry", "--shell", window).decode()
    values = dict(line.split("=") for line in geometry.split())
    width, height = float(values["WIDTH"]), float(values["HEIGHT"])
    scale = min(width / CANVAS[0], height / CANVAS[1])
    x = width / 2 + point[0] * scale
    y = height / 2 - point[1] * scale
    return str(int(round(x))), str(int(round(y)))


def colours(png):
    return int(run("convert", png, "-format", "%k", "info:").decode().strip())


def start_servers(game, folder):
    """A server set in `folder`; returns the settings that point the game at it."""
    here = os.path.dirname(os.path.abspath(__file__))
    referee = os.path.join(os.path.dirname(os.path.abspath(game)), "homeward-referee")
    ready = json.loads(run("python3", os.path.join(here, "online", "servers.py"), "start", folder,
                           "--fresh", "--referee", referee, timeout=90).decode())
    with open(os.path.join(folder, "keys", "lobby.creds")) as creds:
        return {"onlineServer": ready["nats"], "onlineLobby": creds.read()}


def stop_servers(folder):
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run(["python3", os.path.join(here, "online", "servers.py"), "stop", folder],
                   check=False, capture_output=True, timeout=60)


def take(game, headless, out_dir, state):
    name, roster, saved, taps, wait, *options = state
    with tempfile.TemporaryDirectory() as home:
        if ONLINE_SERVERS in options:
            servers = os.path.join(home, "servers")
            try:
                saved = {**(saved or {}), **start_servers(game, servers)}
                take_in(game, headless, out_dir, home, name, roster, saved, taps, wait, options)
            finally:
                stop_servers(servers)
        else:
            take_in(game, headless, out_dir, home, name, roster, saved, taps, wait, options)


def take_in(game, headless, out_dir, home, name, roster, saved, taps, wait, options):
    store_match(headless, home, roster, saved, FIRST_MATCH in options)
    # Fullscreen is the window manager's to grant: a virtual display has none of its own.
    manager = None
    if WHOLE_SCREEN in options:
        manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL,
                                   env=dict(os.environ, HOME=home))
        time.sleep(1.0)
    environment = dict(os.environ, HOME=home, SDL_AUDIODRIVER="dummy",
                       XDG_DATA_HOME=os.path.join(home, ".local", "share"))
    process = subprocess.Popen([game], env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    try:
        window = run("xdotool", "search", "--sync", "--onlyvisible", "--name",
                     "^Homeward$").decode().split()[0]
        time.sleep(1.0)
        for tap in taps:
            if process.poll() is not None:
                break
            if isinstance(tap, str) and tap.startswith("type:"):
                run("xdotool", "type", "--window", window, tap[len("type:"):])
            elif isinstance(tap, str):
                run("xdotool", "key", "--window", window, tap)
            else:
                x, y = window_point(window, tap)
                run("xdotool", "mousemove", "--window", window, x, y, "click", "1")
            time.sleep(0.8)
        # The mouse leaves for the display's corner, so that no button is shown lit under it.
        run("xdotool", "mousemove", "0", "0")
        if MATCH_END in options:
            wait_for_the_win(home, wait)
        else:
            time.sleep(wait)
        if process.poll() is not None:
            raise SystemExit(f"{name}: the game stopped: {process.stderr.read().decode()}")
        png = os.path.join(out_dir, name + ".png")
        run("import", "-window", "root" if WHOLE_SCREEN in options else window, png)
    finally:
        process.kill()
        process.wait()
        if manager is not None:
            manager.kill()
            manager.wait()
    found = colours(png)
    if found < MIN_COLOURS:
        raise SystemExit(f"{name}: the screen looks blank ({found} colours)")
    print(f"{name}: {found} colours")


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    game, headless, out_dir, *only = sys.argv[1:]
    unknown = set(only) - {state[0] for state in STATES}
    if unknown:
        raise SystemExit(f"no such state: {', '.join(sorted(unknown))}")
    os.makedirs(out_dir, exist_ok=True)
    for state in STATES:
        if not only or state[0] in only:
            take(game, headless, out_dir, state)


if __name__ == "__main__":
    main()
