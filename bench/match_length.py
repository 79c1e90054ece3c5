#!/usr/bin/env python3
"""How long a match of one person against three computers lasts, in the time its players live
through, with and without the switches and rules for quicker matches.

usage: bench/match_length.py HEADLESS [--seeds N] [--person-delay S] [--json FILE] [--check]

Each configuration plays one whole match for each of the seeds 1 to N (20 unless told) with the
headless driver at 60 frames a second: seat 1 a person's, played by the driver's bot, which taps
the dice or one of the marked tokens (at random) S seconds after they are offered (0.8 unless
told, a player who watches the board and taps without hurry); seats 2 to 4 computers at the
strength a fresh install plays (level 0). Nothing is closed and resumed on the way. The length
runs from the match screen's first frame to the winning move, in frames times the frame time,
so the fast computer's quicker clock counts as the real time it takes. Prints a table of the
median, mean, shortest and longest length per configuration, and with --json writes them;
with --check it fails when a median misses its aim.
"""
import argparse
import json
import statistics
import subprocess
import sys

FRAME_TIME = "0.0166666667"
ROSTER = "p,0,0,0"
# Name, the settings stored before each match, and the aim for its median in minutes.
CONFIGURATIONS = [
    ("standard match, quicker switches off", [], None),
    ("automatic moves and fast computer", ["autoMove=1", "fastComputer=1"], None),
    ("both switches, one token out and two tokens per seat",
     ["autoMove=1", "fastComputer=1", "oneTokenOut=1", "twoTokens=1"], 6.0),
]


def match_seconds(headless, seed, settings, delay):
    command = [headless, "--soak", "1", "--seed", str(seed), "--frame-time", FRAME_TIME,
               "--levels", ROSTER, "--resume-every", "0", "--person-delay", str(delay)]
    for setting in settings:
        command += ["--setting", setting]
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"match_length: {' '.join(command)} failed ({run.returncode}): "
                 f"{run.stderr.strip() or run.stdout.strip()}")
    summary = json.loads(run.stdout)
    if summary["won"] != 1 or len(summary["matchSeconds"]) != 1:
        sys.exit(f"match_length: seed {seed} did not end with a winner: {run.stdout.strip()}")
    return summary["matchSeconds"][0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("headless")
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--person-delay", type=float, default=0.8)
    parser.add_argument("--json")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if args.seeds < 1:
        parser.error("--seeds takes at least 1")

    results = []
    for name, settings, aim in CONFIGURATIONS:
        minutes = [match_seconds(args.headless, seed, settings, args.person_delay) / 60.0
                   for seed in range(1, args.seeds + 1)]
        median = statistics.median(minutes)
        results.append({"configuration": name, "settings": settings, "seeds": args.seeds,
                        "personDelay": args.person_delay, "medianMinutes": median,
                        "meanMinutes": statistics.fmean(minutes), "shortestMinutes": min(minutes),
                        "longestMinutes": max(minutes), "aimMinutes": aim,
                        "met": aim is None or median <= aim})

    print("| configuration | median | mean | shortest | longest | aim |")
    print("|---|---|---|---|---|---|")
    for r in results:
        aim = f"at most {r['aimMinutes']:g} min" if r["aimMinutes"] is not None else ""
        print(f"| {r['configuration']} | {r['medianMinutes']:.1f} min | {r['meanMinutes']:.1f} min | "
              f"{r['shortestMinutes']:.1f} min | {r['longestMinutes']:.1f} min | {aim} |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    return 1 if args.check and not all(r["met"] for r in results) else 0


if __name__ == "__main__":
    sys.exit(main())
