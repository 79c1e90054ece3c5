#!/usr/bin/env python3
"""Start-up cost of the game against a bare SDL program doing the same initialisation.

Runs `homeward --frames 1` and `bare_sdl SPRITES --frames 1` one after the other, alternating,
and reports for each the median time from exec until the process is done (it ends right after
presenting its first frame) and the median peak resident memory, with the game's ratio to the
bare program. Run it under an X server, for example through xvfb-run.

usage: startup.py HOMEWARD BARE_SDL ASSETS [--rounds N]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_measured(argv, environment):
    """(wall seconds, peak resident KiB, CPU seconds) of one run; raises when it fails."""
    with tempfile.TemporaryFile() as log:
        start = time.perf_counter()
        process = subprocess.Popen(argv, env=environment, stdout=subprocess.DEVNULL, stderr=log)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            log.seek(0)
            raise RuntimeError(f"{argv[0]} exited with {process.returncode}: "
                               f"{log.read().decode(errors='replace')}")
    return wall, usage.ru_maxrss, usage.ru_utime + usage.ru_stime


def bench_environment(home):
    environment = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=home)
    environment.pop("XDG_DATA_HOME", None)
    return environment


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("homeward")
    parser.add_argument("bare")
    parser.add_argument("assets")
    parser.add_argument("--rounds", type=int, default=10)
    options = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="homeward-startup-") as home:
        environment = bench_environment(home)
        programs = {
            "homeward": [options.homeward, "--frames", "1"],
            "bare": [options.bare, os.path.join(options.assets, "sprites"), "--frames", "1"],
        }
        for argv in programs.values():  # warm the file cache
            run_measured(argv, environment)
        results = {name: [] for name in programs}
        for _ in range(options.rounds):
            for name, argv in programs.items():
                results[name].append(run_measured(argv, environment))

    medians = {name: (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs))
               for name, runs in results.items()}
    for name, (wall, rss) in medians.items():
        print(f"{name:9} exec to first frame {wall * 1000:7.1f} ms   peak RSS {rss / 1024:7.1f} MiB")
    game, bare = medians["homeward"], medians["bare"]
    print(f"ratio     time {game[0] / bare[0]:.2f}   memory {game[1] / bare[1]:.2f}   "
          f"(aim: at most 1.3; {options.rounds} alternating rounds, medians)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
