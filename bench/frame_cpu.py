#!/usr/bin/env python3
"""CPU time per frame of the game on a board with all sixteen tokens, against the bare SDL
program drawing the same number of textured quads (the board and sixteen tokens).

The game runs from a copy next to a content folder whose first screen is frame_tokens.xml.
Each program runs once for a short and once for a long number of frames; the difference of
their CPU times over the difference of frames is the cost of one steady frame, without
start-up. Runs alternate between the two programs. Run it under an X server.

usage: frame_cpu.py HOMEWARD BARE_SDL ASSETS [--rounds N] [--frames SHORT LONG]
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile

from startup import bench_environment, run_measured

HERE = os.path.dirname(os.path.abspath(__file__))


def board_game(homeward, assets, folder):
    """A copy of the game whose content has the token board as its first screen."""
    game = os.path.join(folder, "homeward")
    shutil.copy2(homeward, game)
    content = os.path.join(folder, "assets")
    os.makedirs(os.path.join(content, "layouts"))
    for part in ("sprites", "audio", "animations", "localized_texts"):
        os.symlink(os.path.join(os.path.abspath(assets), part), os.path.join(content, part))
    shutil.copy2(os.path.join(HERE, "frame_tokens.xml"), os.path.join(content, "layouts"))
    with open(os.path.join(content, "layouts", "screens.xml"), "w", encoding="utf-8") as table:
        table.write('<screens><screen index="0" layout="frame_tokens.xml"/></screens>\n')
    return game


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("homeward")
    parser.add_argument("bare")
    parser.add_argument("assets")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--frames", type=int, nargs=2, default=(60, 300))
    options = parser.parse_args()
    short, long = options.frames

    with tempfile.TemporaryDirectory(prefix="homeward-frame-") as folder:
        environment = bench_environment(os.path.join(folder, "home"))
        game = board_game(options.homeward, options.assets, folder)
        sprites = os.path.join(options.assets, "sprites")
        programs = {
            "homeward": lambda frames: [game, "--frames", str(frames)],
            "bare": lambda frames: [options.bare, sprites, "--frames", str(frames), "--quads", "17"],
        }
        per_frame = {name: [] for name in programs}
        for _ in range(options.rounds):
            for name, argv in programs.items():
                cpu_short = run_measured(argv(short), environment)[2]
                cpu_long = run_measured(argv(long), environment)[2]
                per_frame[name].append((cpu_long - cpu_short) / (long - short))

    medians = {name: statistics.median(values) for name, values in per_frame.items()}
    for name, seconds in medians.items():
        print(f"{name:9} CPU per frame {seconds * 1000:6.3f} ms")
    print(f"ratio     {medians['homeward'] / medians['bare']:.2f}   "
          f"({options.rounds} alternating rounds of {short} and {long} frames, medians)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
