#!/usr/bin/env python3
"""Writes assets/layouts/match.xml, the match screen, from board_geometry.

Every position on the board (track field markers in travel order, home slots, yard places and
the tokens standing on them) comes from board_geometry, so the drawn board, the layout and the
rules agree on one grid. The overlay above the board (seat panels with the dice, pause, winner
window, the GameUI object) comes from match_overlay, and the first match's hint at the person's
dice from first_throw_hint. All board objects are children of one board object and share its
frame: origin at the board centre, y up, one cell 44 units.
"""

import os
import sys

import board_geometry as geo
import first_throw_hint
import match_overlay

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "layouts",
                      "match.xml")

SCREEN_W, SCREEN_H = 720, 1280
BOARD = "Canvas/Board"
PIECES = f"{BOARD}/Pieces"
# The root object that match_overlay.write_controller gives the overlay's controller.
SEATS = range(geo.SEAT_COUNT)
TOKENS = range(4)
# The ring and arrow over a token that may be moved: the ring's centre on the token's.
MARKER_SIZE = (60, 84)
MARKER_RISE = 12
# On the marker while the keyboard is in use: the key cap with the token's number over the
# arrow, and the ring of the keyboard's focus round the token.
KEY_SIZE = 30
KEY_RISE = 30
FOCUS_SIZE = 80
FRAGMENT_OFFSETS = [(-18, 12), (0, 20), (18, 12), (-18, -12), (0, -20), (18, -12)]
# The stack counter: a round badge, its centre this far right of and above the place it counts.
COUNTER_SIZE = 24
COUNTER_CENTRE = (15, 15)
# Where the game puts a counter: this far above the place (the counter spot).
COUNTER_SPOT_RISE = 3


def counter_pivot():
    dx, dy = COUNTER_CENTRE[0], COUNTER_CENTRE[1] - COUNTER_SPOT_RISE
    return 0.5 - dx / COUNTER_SIZE, 0.5 - dy / COUNTER_SIZE


def fmt(value):
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Writer:
    def __init__(self):
        self.lines = []
        self.depth = 0

    def line(self, text):
        self.lines.append("  " * self.depth + text)

    def open(self, text):
        self.line(text)
        self.depth += 1

    def close(self, tag):
        self.depth -= 1
        self.line(f"</{tag}>")

    def object(self, name, x=0, y=0, w=None, h=None, active=None, parts=(), children=None,
               pivot=None):
        attributes = f'name="{name}"'
        if x or y:
            attributes += f' x="{fmt(x)}" y="{fmt(y)}"'
        if w is not None:
            attributes += f' w="{fmt(w)}" h="{fmt(h)}"'
        if pivot is not None:
            attributes += f' pivotX="{fmt(pivot[0])}" pivotY="{fmt(pivot[1])}"'
        if active is not None:
            attributes += f' active="{"true" if active else "false"}"'
        if not parts and children is None:
            self.line(f"<object {attributes}/>")
            return
        self.open(f"<object {attributes}>")
        for part in parts:
            self.line(part)
        if children is not None:
            children()
        self.close("object")


def field_path(i):
    return f"{BOARD}/Fields/F{i}"


def home_parent_path(seat):
    return f"{BOARD}/Homes/P{seat + 1}"


def token_parent_path(seat):
    return f"{BOARD}/Tokens/P{seat + 1}"


def token_path(seat, token):
    return f"{token_parent_path(seat)}/T{token}"


def marker_path(seat, token):
    return f"{token_path(seat, token)}/Marker"


dice_path = match_overlay.dice_path


def write_board(out, positions):
    def fields():
        for i, (x, y) in enumerate(positions["fields"]):
            out.object(f"F{i}", x, y, geo.CELL, geo.CELL)

    def homes():
        for seat in SEATS:
            def slots(seat=seat):
                for k, (x, y) in enumerate(positions["homes"][seat]):
                    out.object(f"H{k}", x, y, geo.CELL, geo.CELL)
            out.object(f"P{seat + 1}", children=slots)

    def tokens():
        for seat in SEATS:
            def seat_tokens(seat=seat):
                for t in TOKENS:
                    x, y = positions["yards"][seat][t]
                    def marker_parts(t=t):
                        out.object("Focus", 0, -MARKER_RISE, FOCUS_SIZE, FOCUS_SIZE,
                                   active=False, parts=['<image sprite="token_focus"/>'])
                        out.object("Key", 0, KEY_RISE, KEY_SIZE, KEY_SIZE, active=False, parts=[
                            '<image sprite="token_key"/>',
                            f'<text value="{t + 1}" size="19" color="{match_overlay.INK}" '
                            'bold="true"/>'])

                    def marker():
                        out.object("Marker", 0, MARKER_RISE, *MARKER_SIZE, active=False,
                                   parts=['<image sprite="token_marker"/>'],
                                   children=marker_parts)
                    out.object(f"T{t}", x, y, geo.CELL, geo.CELL, children=marker, parts=[
                        f'<image sprite="token_{seat}"/>',
                        f'<button onClick="TokenButton.DoButton" target="{token_path(seat, t)}" '
                        f'interactable="false" keys="{t + 1}"/>',
                        '<canvas order="1"/>',
                        '<animator controller="token"/>',
                        '<behaviour type="TokenButton">',
                        '  <field name="gameScript" ref="Game"/>',
                        f'  <field name="playerId" value="{seat}"/>',
                        f'  <field name="tokenId" value="{t}"/>',
                        '</behaviour>',
                    ])
            out.object(f"P{seat + 1}", children=seat_tokens)

    def pieces():
        for k, (x, y) in enumerate(FRAGMENT_OFFSETS):
            out.object(f"Fragment{k}", x, y, 24, 24, parts=[f'<image sprite="fragment_yellow_{k}"/>'])

    def burst_fields():
        fragments = range(len(FRAGMENT_OFFSETS))
        fields = refs("pieces", [f"{PIECES}/Fragment{k}" for k in fragments])
        for colour in ("green", "red", "yellow", "blue"):
            fields += sprites(colour, [f"fragment_{colour}_{k}" for k in fragments])
        fields.append(f'<field name="animator" ref="{PIECES}"/>')
        return ['<behaviour type="ParticleSetup">'] + ["  " + f for f in fields] + ["</behaviour>"]

    def board():
        out.object("Fields", children=fields)
        out.object("Homes", children=homes)
        out.object("Tokens", children=tokens)
        # Counters stand above every token, lifted ones included.
        out.object("TrackCounters", parts=['<canvas order="3"/>'])
        out.object("HomeCounters", parts=['<canvas order="3"/>'])
        # A counter stands at its spot, three units above the place it counts, but is drawn as
        # a badge on the tokens' upper right shoulder: their colour and shape stay in view.
        out.object("TokenNumberPrefab", w=COUNTER_SIZE, h=COUNTER_SIZE, active=False,
                   pivot=counter_pivot(), parts=[
                       '<image sprite="counter"/>',
                       '<text value="" size="15" color="#ffffffff" bold="true"/>',
                   ])
        out.object("Pieces", w=120, h=120, active=False,
                   parts=['<canvas order="4"/>', '<animator controller="burst"/>'] + burst_fields(),
                   children=pieces)

    out.object("Board", 0, 0, geo.BOARD_SIZE, geo.BOARD_SIZE, parts=['<image sprite="board"/>'],
               children=board)


def refs(name, paths):
    return [f'<field name="{name}">'] + [f'  <ref path="{p}"/>' for p in paths] + ["</field>"]


def vecs(name, points):
    return ([f'<field name="{name}">'] +
            [f'  <vec x="{fmt(x)}" y="{fmt(y)}"/>' for x, y in points] + ["</field>"])


def sprites(name, names):
    return [f'<field name="{name}">'] + [f'  <sprite name="{n}"/>' for n in names] + ["</field>"]


def game_fields(positions):
    fields = refs("fieldPositionsTFs", [field_path(i) for i in range(len(positions["fields"]))])
    for seat in SEATS:
        fields.append(f'<field name="homes{seat + 1}Parent" ref="{home_parent_path(seat)}"/>')
    for seat in SEATS:
        fields += vecs(f"homes{seat + 1}", positions["homes"][seat])
    for seat in SEATS:
        fields += vecs(f"spawnP{seat + 1}", positions["yards"][seat])
    fields += refs("tokenParents", [token_parent_path(s) for s in SEATS])
    for seat in SEATS:
        fields += refs(f"p{seat + 1}TokenAnimators", [token_path(seat, t) for t in TOKENS])
    for seat in SEATS:
        fields += refs(f"p{seat + 1}TokenCanvases", [token_path(seat, t) for t in TOKENS])
    for seat in SEATS:
        fields += refs(f"p{seat + 1}TokenMarkers", [marker_path(seat, t) for t in TOKENS])
    for seat in SEATS:
        fields += refs(f"p{seat + 1}TokenKeys", [f"{marker_path(seat, t)}/Key" for t in TOKENS])
    for seat in SEATS:
        fields += refs(f"p{seat + 1}TokenFocus",
                       [f"{marker_path(seat, t)}/Focus" for t in TOKENS])
    fields += match_overlay.game_fields()
    for name in ("diceButtons", "diceImage", "diceAnimators"):
        fields += refs(name, [dice_path(s) for s in SEATS])
    fields += sprites("diceNumberSprites", [f"dice_{v}" for v in range(1, 7)])
    fields += sprites("diceBetweenFrameSprites", [f"dice_roll_{k}" for k in range(1, 5)])
    for name, clip in (("diceRollClip", "dice_roll"), ("chipMoveClip", "chip_move"),
                       ("getHomeClip", "get_home"), ("playerWinsClip", "player_wins"),
                       ("kickClip", "kick")):
        fields.append(f'<field name="{name}" clip="{clip}"/>')
    for name, path in (("tokenNumberPrefab", f"{BOARD}/TokenNumberPrefab"),
                       ("tokenCountParent", f"{BOARD}/TrackCounters"),
                       ("tokenHomeCountParent", f"{BOARD}/HomeCounters"),
                       ("pieces", PIECES),
                       ("piecesScript", PIECES),
                       ("pauseButton", match_overlay.PAUSE_BUTTON_PATH)):
        fields.append(f'<field name="{name}" ref="{path}"/>')
    return ['<behaviour type="Game">'] + ["  " + f for f in fields] + ["</behaviour>"]


def layout():
    positions = geo.layout_positions()
    out = Writer()
    out.line('<?xml version="1.0" encoding="UTF-8"?>')
    out.line("<!-- The match screen. Generated by tools/make_match_layout.py from the board "
             "geometry; edit the script, not this file. -->")
    out.open("<layout>")

    def canvas():
        write_board(out, positions)
        match_overlay.write_overlay(out)
        first_throw_hint.write_bubbles(out)

    out.object("Canvas", w=SCREEN_W, h=SCREEN_H, parts=['<image sprite="background_match"/>'],
               children=canvas)
    out.object("Game", parts=game_fields(positions))
    match_overlay.write_controller(out, [token_parent_path(s) for s in SEATS])
    first_throw_hint.write_controller(out)
    out.object("Sound", parts=["<audio/>"])
    match_overlay.write_store_notice(out)
    out.close("layout")
    return "\n".join(out.lines) + "\n"


def main(argv):
    failures = geo.check()
    if failures:
        for failure in failures:
            print("board geometry:", failure, file=sys.stderr)
        return 1
    text = layout()
    if argv == ["--stdout"]:
        sys.stdout.write(text)
        return 0
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote", os.path.relpath(OUTPUT))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
