#!/usr/bin/env python3
"""Board geometry of Homeward: one source for the drawn board and the layout positions.

The board is a 15 x 15 grid of cells, column c and row r from 0 to 14 with row 0 at the top.
Layout units put the origin at the board centre with y pointing up, so a cell centre lies at
((c - 7) * CELL, (7 - r) * CELL).

Run with --check to verify the track and home columns, or with --json to print the layout
positions (track fields in travel order, home slots and yard places per seat).
"""

import json
import math
import sys

CELL = 44
GRID = 15
BOARD_SIZE = CELL * GRID
SEAT_COUNT = 4
FIELDS_PER_SEAT = 13
HOME_SLOTS = 6

start_fields = [2, 15, 28, 41]

# Each seat's arm of the cross and its 6 x 6 corner yard, as inclusive (c0, r0, c1, r1).
ARMS = [(6, 9, 8, 14), (0, 6, 5, 8), (6, 0, 8, 5), (9, 6, 14, 8)]
YARDS = [(0, 9, 5, 14), (0, 0, 5, 5), (9, 0, 14, 5), (9, 9, 14, 14)]
CENTRE = (6, 6, 8, 8)

# The track turns diagonally round the four inner corners of the cross.
DIAGONAL_STEPS = [6, 19, 32, 45]

# One quarter of the track, for seat 0, starting at the outer middle cell of its arm.
_QUARTER = [(7, 14), (6, 14), (6, 13), (6, 12), (6, 11), (6, 10), (6, 9),
            (5, 8), (4, 8), (3, 8), (2, 8), (1, 8), (0, 8)]
_HOME_QUARTER = [(7, 13), (7, 12), (7, 11), (7, 10), (7, 9), (7, 8)]

# Offset of each yard place from its yard's centre, in cells (y up): top-left, top-right,
# bottom-left, bottom-right.
_YARD_OFFSETS = [(-1.25, 1.25), (1.25, 1.25), (-1.25, -1.25), (1.25, -1.25)]


def _rotate(cell, quarter_turns):
    """Turns a cell about the board centre clockwise on screen, a quarter per step."""
    c, r = cell
    for _ in range(quarter_turns % 4):
        c, r = GRID - 1 - r, c
    return c, r


def track_cells():
    """The 52 track fields in travel order as (c, r)."""
    return [_rotate(cell, seat) for seat in range(SEAT_COUNT) for cell in _QUARTER]


def home_cells(seat):
    """The six home slots of a seat as (c, r); slot 5 is the finish in the centre square."""
    return [_rotate(cell, seat) for cell in _HOME_QUARTER]


def turn_field(seat):
    """The track field from which the seat's tokens turn into their home column."""
    return seat * FIELDS_PER_SEAT


def cell_to_layout(c, r):
    return ((c - 7) * CELL, (7 - r) * CELL)


def region_centre(region):
    c0, r0, c1, r1 = region
    return ((c0 + c1) / 2, (r0 + r1) / 2)


def yard_positions(seat):
    """The four yard places of a seat in layout units, token 0 to 3."""
    x, y = cell_to_layout(*region_centre(YARDS[seat]))
    return [(x + dx * CELL, y + dy * CELL) for dx, dy in _YARD_OFFSETS]


def region_cells(region):
    c0, r0, c1, r1 = region
    return [(c, r) for r in range(r0, r1 + 1) for c in range(c0, c1 + 1)]


def in_region(cell, region):
    c, r = cell
    c0, r0, c1, r1 = region
    return c0 <= c <= c1 and r0 <= r <= r1


def _step(a, b):
    return abs(a[0] - b[0]), abs(a[1] - b[1])


def check():
    """Checks the track, the home columns and the yards; returns what is wrong, if anything."""
    failures = []

    def expect(condition, message):
        if not condition:
            failures.append(message)

    track = track_cells()
    expect(len(track) == SEAT_COUNT * FIELDS_PER_SEAT, f"track has {len(track)} fields")
    expect(len(set(track)) == len(track), "track visits a cell twice")
    for i, cell in enumerate(track):
        following = (i + 1) % len(track)
        step = _step(cell, track[following])
        if i in DIAGONAL_STEPS:
            expect(step == (1, 1), f"field {i} -> {following} is not one diagonal cell")
        else:
            expect(sorted(step) == [0, 1], f"field {i} -> {following} is not one cell")
        expect(any(in_region(cell, arm) for arm in ARMS), f"field {i} {cell} is off the cross")

    for seat in range(SEAT_COUNT):
        home = home_cells(seat)
        expect(len(home) == HOME_SLOTS, f"seat {seat} has {len(home)} home slots")
        expect(sorted(_step(home[0], track[turn_field(seat)])) == [0, 1],
               f"seat {seat} slot 0 is not next to field {turn_field(seat)}")
        for k in range(1, len(home)):
            expect(sorted(_step(home[k], home[k - 1])) == [0, 1],
                   f"seat {seat} slot {k} is not next to slot {k - 1}")
        expect(not set(home) & set(track), f"seat {seat} home column overlaps the track")
        expect(all(in_region(cell, ARMS[seat]) for cell in home[:-1]),
               f"seat {seat} home column leaves its arm")
        expect(in_region(home[-1], CENTRE), f"seat {seat} finish is outside the centre")
        expect(in_region(track[start_fields[seat]], ARMS[seat]),
               f"seat {seat} start field is outside its arm")
        places = yard_positions(seat)
        expect(all(math.dist(a, b) >= CELL for i, a in enumerate(places) for b in places[i + 1:]),
               f"seat {seat} yard places are closer than a cell")

    yards = [set(region_cells(region)) for region in YARDS]
    cross = set(region_cells(CENTRE)).union(*(region_cells(arm) for arm in ARMS))
    for seat, yard in enumerate(yards):
        expect(len(yard) == 36, f"seat {seat} yard is not 6 x 6")
        expect(not yard & cross, f"seat {seat} yard overlaps the cross")
        expect(not any(yard & other for other in yards[seat + 1:]),
               f"seat {seat} yard overlaps another yard")
    return failures


def layout_positions():
    return {
        "cell": CELL,
        "fields": [cell_to_layout(*cell) for cell in track_cells()],
        "startFields": start_fields,
        "homes": [[cell_to_layout(*cell) for cell in home_cells(s)] for s in range(SEAT_COUNT)],
        "yards": [yard_positions(s) for s in range(SEAT_COUNT)],
    }


def main(argv):
    if argv == ["--check"]:
        failures = check()
        for failure in failures:
            print("board geometry:", failure, file=sys.stderr)
        if failures:
            return 1
        print("board geometry: ok")
        return 0
    if argv == ["--json"]:
        print(json.dumps(layout_positions(), indent=1))
        return 0
    print("usage: board_geometry.py --check | --json", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
