#!/usr/bin/env python3
"""How the real binary meets bad input and missing services, and where it finds its content
once installed. Every case runs a copy of the game and checks its exit status and message; a
broken content file of any screen stops the game before its window opens.

Usage (under an X server, as ctest runs it through xvfb-run):
    faults_test.py PATH_TO_HOMEWARD BUILD_DIR
"""

import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

from window_test import Display

TIMEOUT = 20
MESSAGE_BOX = "Homeward cannot start"


def copy_game(binary, folder, assets_source):
    """The binary with a copy of the content next to it, where it looks first."""
    shutil.copy2(binary, os.path.join(folder, "homeward"))
    shutil.copytree(assets_source, os.path.join(folder, "assets"))
    return os.path.join(folder, "homeward")


def write(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def close_message_boxes(display):
    """Closes the box a stopped game shows, as a player would. SDL draws it only where the X
    server has its fonts, so on a bare virtual display there may be none."""
    for window in display.windows_named(MESSAGE_BOX):
        display.close(window)


def run_game(binary, args=(), environment=None):
    game = subprocess.Popen([binary, *args], env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    deadline = time.monotonic() + TIMEOUT
    display = Display() if os.environ.get("DISPLAY") else None
    while True:
        try:
            out, err = game.communicate(timeout=0.25)
            break
        except subprocess.TimeoutExpired:
            if time.monotonic() > deadline:
                game.kill()
                raise
            if display:
                close_message_boxes(display)
    return game.returncode, err.decode(errors="replace") + out.decode(errors="replace")


class Context:
    """What a case works with: the game, the build, a scratch folder and a home inside it."""

    def __init__(self, binary, build_dir, work):
        self.binary, self.build_dir, self.work = binary, build_dir, work
        self.assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
        self.home = os.path.join(work, "home")
        os.makedirs(self.home, exist_ok=True)
        self.environment = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=self.home)
        self.environment.pop("XDG_DATA_HOME", None)


def expect(result, status, words):
    """(problems, log) of a finished run against the status and the words it should show."""
    got, log = result
    problems = [] if got == status else [f"exit status {got}, not {status}"]
    problems += [f"no '{word}' in its message" for word in words if word not in log]
    return problems, log


# Each case prepares a run of the game, runs it and returns (problems, log).

def no_display(c):
    environment = dict(c.environment)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        environment.pop(name, None)
    return expect(run_game(c.binary, environment=environment), 1, ["no display"])


def broken_sprite(c):
    game = copy_game(c.binary, c.work, c.assets)
    sprite = os.path.join(c.work, "assets", "sprites", "board.svg")
    write(sprite, '<svg width="2" height="2"><g></svg>')
    return expect(run_game(game, environment=c.environment), 1, ["sprite does not parse", sprite])


def missing_font(c):
    config = os.path.join(c.work, "fonts.conf")
    write(config, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n")
    environment = dict(c.environment, FONTCONFIG_FILE=config)
    return expect(run_game(c.binary, environment=environment), 1, ["font not found", "DejaVu Sans"])


def damaged_font(c):
    # Installed, but cut short: fontconfig cannot read it, and the game says so of that file
    # rather than that the font is missing.
    fonts = os.path.join(c.work, "fonts")
    os.makedirs(fonts)
    damaged = os.path.join(fonts, "DejaVuSans.ttf")
    with open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb") as original:
        with open(damaged, "wb") as out:
            out.write(original.read()[:5000])
    config = os.path.join(c.work, "fonts.conf")
    write(config, f"<?xml version=\"1.0\"?>\n<fontconfig><dir>{fonts}</dir>"
                  f"<cachedir>{os.path.join(c.work, 'cache')}</cachedir></fontconfig>\n")
    environment = dict(c.environment, FONTCONFIG_FILE=config)
    problems, log = expect(run_game(c.binary, environment=environment), 1,
                           [f"the font {damaged} is damaged"])
    if "font not found" in log:
        problems.append("the damaged font was said to be missing")
    return problems, log


def broken_layout(c):
    game = copy_game(c.binary, c.work, c.assets)
    layout = os.path.join(c.work, "assets", "layouts", "screens.xml")
    write(layout, '<screens><screen index="0" layout="nowhere.xml"/></screens>')
    return expect(run_game(game, environment=c.environment), 1, ["nowhere.xml"])


def broken_content(name, change, words, suffix=""):
    """A case that changes one content file of a copy of the game: the game must stop before its
    window opens, naming the file, the line and the problem, even where no player has gone yet."""
    def case(c):
        game = copy_game(c.binary, c.work, c.assets)
        path = os.path.join(c.work, "assets", name)
        with open(path, "rb") as original:
            text = original.read()
        with open(path, "wb") as out:
            out.write(change(text))
        return expect(run_game(game, environment=c.environment), 1,
                      [path if "%" not in word else word.replace("%", path) for word in words])
    case.__name__ = "broken_" + name.replace("/", "_").replace(".", "_") + suffix
    return case


CONTENT_CASES = [
    # The match screen is only reached through the play button.
    broken_content("layouts/match.xml",
                   lambda text: text.replace(b'sprite="board"', b'sprite="no_board"', 1),
                   ["%:", "missing sprite 'no_board'"]),
    broken_content("animations/dice.xml", lambda text: text.replace(b'property="scale"',
                                                                     b'property="size"', 1),
                   ["%:", "unknown property 'size'"]),
    broken_content("audio/kick.ogg", lambda text: b"not a clip", ["%: not an Ogg clip"]),
    # Music cut short, as a copy that stopped half way leaves it.
    broken_content("audio/match_music.ogg", lambda text: text[:len(text) // 2],
                   ["%: cut short"]),
    # A text the main menu shows, gone from one language; and one gone from them all.
    broken_content("localized_texts/LStrings.xml",
                   lambda text: text.replace("<de>SPIELEN</de>".encode(), b"", 1),
                   ["%:", 'text ID "PLAY" has no German text'], "_one_language"),
    broken_content("localized_texts/LStrings.xml",
                   lambda text: text.replace(b'id="wins"', b'id="won"', 1),
                   ["%:", 'text ID "wins" is missing'], "_one_text"),
    # The texts cut off in the middle: no button could be labelled.
    broken_content("localized_texts/LStrings.xml", lambda text: text[:len(text) // 2],
                   ["%:", "malformed XML"], "_cut"),
]


def unusable_preference_store(c):
    # A folder where the database file should be: no store can be kept there, and the game
    # still runs.
    os.makedirs(os.path.join(c.home, ".local", "share", "Homeward", "Homeward", "prefs.sqlite3"))
    return expect(run_game(c.binary, ["--frames", "3"], c.environment), 0,
                  ["prefs.sqlite3", "settings will not be kept"])


def data_folder(c):
    return os.path.join(c.home, ".local", "share", "Homeward", "Homeward")


def homes_that_name_no_folder(c):
    # An empty or relative HOME names no folder: the game runs on a store in memory and says so,
    # rather than keeping its file at the root of the file system or wherever it was started.
    problems, log = [], ""
    for home, reason in (("", "HOME is empty"), ("relative/home", "HOME is not an absolute path")):
        environment = dict(c.environment, HOME=home)
        done = subprocess.run([c.binary, "--frames", "3"], env=environment, cwd=c.work,
                              capture_output=True, timeout=TIMEOUT)
        got = (done.returncode, done.stderr.decode(errors="replace"))
        more, more_log = expect(got, 0, [reason, "settings will not be kept"])
        problems += more
        log += more_log
    if os.path.exists(os.path.join(c.work, "relative")):
        problems.append("a folder was made under the relative HOME")
    return problems, log


def newer_version_store(c):
    # A store that a newer version of the game keeps is left exactly as it is.
    os.makedirs(data_folder(c))
    store = os.path.join(data_folder(c), "prefs.sqlite3")
    connection = sqlite3.connect(store)
    connection.executescript("CREATE TABLE prefs(key TEXT PRIMARY KEY, stuff BLOB);"
                             "PRAGMA application_id = 1215133540; PRAGMA user_version = 2;")
    connection.close()
    with open(store, "rb") as original:
        before = original.read()
    problems, log = expect(run_game(c.binary, ["--frames", "3"], c.environment), 0,
                           ["newer version", "settings will not be kept"])
    with open(store, "rb") as kept:
        if kept.read() != before:
            problems.append("the newer version's store was changed")
    if [name for name in os.listdir(data_folder(c)) if ".broken-" in name]:
        problems.append("the newer version's store was moved aside")
    return problems, log


def windows_named_homeward():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Homeward$"],
                           capture_output=True, timeout=TIMEOUT)
    return found.stdout.decode().split()


def wait_for(condition, what):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    raise subprocess.TimeoutExpired(what, TIMEOUT)


def second_copy(c):
    # A second start on the same data says that Homeward is already running and leaves the
    # first alone; once the first is killed, the next start is not blocked.
    first = subprocess.Popen([c.binary, "--frames", "100000"], env=c.environment,
                             stderr=subprocess.PIPE)
    log = ""
    try:
        game_window = wait_for(windows_named_homeward, "the first copy's window")[0]
        second = subprocess.Popen([c.binary, "--frames", "300"], env=c.environment,
                                  stderr=subprocess.PIPE)
        try:
            # The player is told in a box where the display can show one (it needs X fonts or
            # zenity, which a bare virtual display may lack); its close button answers it.
            display = Display()

            def answered():
                for box in display.windows_named("Homeward"):
                    if box != game_window:
                        display.close(box)
                return second.poll() is not None
            wait_for(answered, "the second copy to stop")
            status = second.returncode
        finally:
            if second.poll() is None:
                second.kill()
                second.wait()
            log += second.stderr.read().decode(errors="replace")
        problems, _ = expect((status, log), 1, ["already running"])
        if first.poll() is not None:
            problems.append(f"the first copy stopped with status {first.returncode}")
    finally:
        first.kill()
        first.wait()
        log += first.stderr.read().decode(errors="replace")
    again, again_log = expect(run_game(c.binary, ["--frames", "3"], c.environment), 0, [])
    return problems + again, log + again_log


def found_within(condition, seconds):
    """What `condition` gives within `seconds`, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    return None


def stream_target(process, stream):
    try:
        return os.readlink(f"/proc/{process.pid}/fd/{stream}")
    except OSError:
        return "nothing"


def ends_on_sigterm(process, what):
    """Problems of a process that SIGTERM must end within a few seconds."""
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return [f"{what} hangs: SIGTERM did not end it"]
    return [] if process.returncode == 0 else [f"{what} ended with status {process.returncode}"]


def closed_standard_streams(c):
    # Started with descriptor 0, 1 or 2 closed, as some launchers and services start it, the game
    # puts /dev/null there first: otherwise the display's connection takes it, the first log line
    # (the store's, a folder stands where its file should be) goes into that connection and the
    # game waits for good inside Xlib, deaf to SIGTERM.
    os.makedirs(os.path.join(data_folder(c), "prefs.sqlite3"))
    problems = []
    for stream in (0, 1, 2):
        what = f"the game started without descriptor {stream}"
        game = subprocess.Popen([c.binary, "--frame-log"], env=c.environment,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL,
                                preexec_fn=lambda closed=stream: os.close(closed))
        if not found_within(windows_named_homeward, TIMEOUT):
            problems.append(f"{what} opened no window")
        target = stream_target(game, stream)
        if target != "/dev/null":
            problems.append(f"{what} has {target} there, not /dev/null")
        problems += ends_on_sigterm(game, what)
    return problems, ""


def headless_closed_standard_streams(c):
    # The same for the headless driver. Its script comes through a named pipe, so that it is
    # still reading the script when it is looked at; a closed descriptor would be the pipe's.
    driver = os.path.join(c.build_dir, "homeward-headless")
    script = os.path.join(c.work, "script")
    os.mkfifo(script)
    problems = []
    for stream in (0, 1, 2):
        what = f"the headless driver started without descriptor {stream}"
        run = subprocess.Popen([driver, "--prefs", os.path.join(c.work, "prefs.sqlite3"), script],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL,
                               preexec_fn=lambda closed=stream: os.close(closed))
        with open(script, "w", encoding="utf-8") as lines:
            lines.write('{"frames": 2}\n')
            lines.flush()
            target = found_within(lambda: stream_target(run, stream) != "nothing" and
                                  stream_target(run, stream), TIMEOUT)
            if target != "/dev/null":
                problems.append(f"{what} has {target} there, not /dev/null")
        try:
            run.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            run.kill()
            run.wait()
        if run.returncode != 0:
            problems.append(f"{what} ended with status {run.returncode}")
    return problems, ""


def screenshot_option(c):
    shot = os.path.join(c.work, "shot.png")
    problems, log = expect(run_game(c.binary, ["--frames", "5", "--screenshot", shot],
                                    c.environment), 0, [])
    if not os.path.isfile(shot):
        return problems + ["no screenshot written"], log
    colours = int(subprocess.run(["identify", "-format", "%k", shot], capture_output=True,
                                 check=True, timeout=TIMEOUT).stdout or 0)
    if colours < 200:
        problems.append(f"the screenshot has only {colours} colours")
    return problems, log


def unknown_argument(c):
    return expect(run_game(c.binary, ["--assets", "/tmp"], c.environment), 2,
                  ["unexpected argument", "usage"])


def installed_copy(c):
    prefix = os.path.join(c.work, "prefix")
    subprocess.run(["cmake", "--install", c.build_dir, "--prefix", prefix], check=True,
                   capture_output=True, timeout=TIMEOUT)
    problems = [f"not installed: {part}" for part in
                ("games/homeward", "share/applications/homeward.desktop",
                 "share/icons/hicolor/scalable/apps/homeward.svg",
                 "share/homeward/assets/layouts/screens.xml")
                if not os.path.isfile(os.path.join(prefix, part))]
    if problems:
        return problems, ""
    game = os.path.join(prefix, "games", "homeward")
    problems, log = expect(run_game(game, ["--frames", "2"], c.environment), 0, [])
    # The installed binary reads the installed content: break it there and it says so.
    sprite = os.path.join(prefix, "share", "homeward", "assets", "sprites", "board.svg")
    write(sprite, "not a picture")
    broken_problems, broken_log = expect(run_game(game, environment=c.environment), 1, [sprite])
    return problems + broken_problems, log + broken_log


CASES = [no_display, broken_sprite, missing_font, damaged_font, broken_layout, *CONTENT_CASES,
         unusable_preference_store, homes_that_name_no_folder, newer_version_store, second_copy,
         closed_standard_streams, headless_closed_standard_streams, screenshot_option,
         unknown_argument, installed_copy]


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    binary, build_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = 0
    for case in CASES:
        with tempfile.TemporaryDirectory(prefix="homeward-faults-") as work:
            problems, log = case(Context(binary, build_dir, work))
        if problems:
            failures += 1
            print(f"FAIL {case.__name__}: {'; '.join(problems)}\n{log}")
        else:
            lines = [line for line in log.splitlines() if line.startswith("homeward:")]
            print(f"ok   {case.__name__}" + (f": {lines[0]}" if lines else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
