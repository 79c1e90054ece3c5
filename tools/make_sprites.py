#!/usr/bin/env python3
"""Draws every Homeward sprite except the board (tools/make_board_svg.py draws that one)."""

import math
import os
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

import board_geometry as geo  # noqa: E402
import first_throw_hint as hint  # noqa: E402
import match_overlay as overlay  # noqa: E402
from make_board_svg import (CELL_BORDER, INK, SEAT_COLOURS, SEAT_PALE, SEAT_SHAPES, circle, document, fmt,  # noqa: E402
                            house_d, linear_gradient, path, pct, polygon_d, rect,
                            shape, shape_d)

OUT = os.path.join(TOOLS, "..", "assets", "sprites")
COLOUR_NAMES = ["yellow", "green", "red", "blue"]

PURPLE = ("#7C5CFA", "#A994FF", "#5B3FD9", "#33217F")
CORAL = ("#F2664B", "#FF9C86", "#CF4529", "#7A2212")
SLATE = ("#6F7C96", "#A3AEC4", "#525E78", "#2C3447")
GREY_OFF = ("#9AA2B4", "#C4CAD6", "#7A8296", "#454B5A")
GREEN = SEAT_COLOURS[1]
BLUE = SEAT_COLOURS[3]
RED = SEAT_COLOURS[2]


def radial_gradient(gid, stops, cx=0.5, cy=0.5, r=0.5):
    stop_tags = "".join(
        f'<stop offset="{fmt(offset)}" stop-color="{colour}"'
        + (f' stop-opacity="{fmt(opacity)}"' if opacity != 1 else "") + "/>"
        for offset, colour, opacity in (s if len(s) == 3 else (*s, 1) for s in stops))
    return (f'<radialGradient id="{gid}" cx="{pct(cx)}" cy="{pct(cy)}" r="{pct(r)}">'
            f'{stop_tags}</radialGradient>')


def write(name, width, height, body, defs="", raster_scale=None):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as out:
        out.write(document(width, height, body, defs, raster_scale))


def group(items, **kw):
    attr = "".join(f' {k.replace("_", "-")}="{v}"' for k, v in kw.items())
    return f"<g{attr}>" + "".join(items) + "</g>"


def rounded_rect_d(x, y, w, h, r):
    return (f"M{fmt(x + r)},{fmt(y)} H{fmt(x + w - r)} A{fmt(r)},{fmt(r)} 0 0,1 {fmt(x + w)},{fmt(y + r)} "
            f"V{fmt(y + h - r)} A{fmt(r)},{fmt(r)} 0 0,1 {fmt(x + w - r)},{fmt(y + h)} "
            f"H{fmt(x + r)} A{fmt(r)},{fmt(r)} 0 0,1 {fmt(x)},{fmt(y + h - r)} "
            f"V{fmt(y + r)} A{fmt(r)},{fmt(r)} 0 0,1 {fmt(x + r)},{fmt(y)} Z")


def circle_d(cx, cy, r, sweep=1):
    return (f"M{fmt(cx - r)},{fmt(cy)} A{fmt(r)},{fmt(r)} 0 1,{sweep} {fmt(cx + r)},{fmt(cy)} "
            f"A{fmt(r)},{fmt(r)} 0 1,{sweep} {fmt(cx - r)},{fmt(cy)} Z")


# SDL_image's SVG rasteriser (nanosvg) garbles some dashed strokes now and then, depending on
# what its memory held before: dashes are drawn as separate strokes instead of stroke-dasharray,
# starting where the dash pattern would, on the same path.
def dashed_circle_d(cx, cy, r, dash, gap):
    length = 2 * math.pi * r
    parts = []
    start = 0.0
    while start < length:
        end = min(start + dash, length)
        a0, a1 = start / r, end / r
        parts.append(f"M{fmt(cx + r * math.cos(a0))},{fmt(cy + r * math.sin(a0))} "
                     f"A{fmt(r)},{fmt(r)} 0 0,1 "
                     f"{fmt(cx + r * math.cos(a1))},{fmt(cy + r * math.sin(a1))}")
        start += dash + gap
    return " ".join(parts)


def dashed_polyline_d(points, dash, gap):
    """The dashes along a polyline; a dash that reaches over a corner bends with it."""
    parts = []
    walked = 0.0  # along the line, at points[i]
    start = 0.0  # where the next dash begins
    current = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        if length == 0:
            continue
        at = lambda d: (x0 + (x1 - x0) * (d - walked) / length, y0 + (y1 - y0) * (d - walked) / length)
        while True:
            if not current:
                if start >= walked + length:
                    break
                current = [at(start)]
            end = start + dash
            if end > walked + length:
                current.append((x1, y1))
                break
            current.append(at(end))
            parts.append("M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in current))
            current = []
            start = end + gap
        walked += length
    if len(current) > 1:
        parts.append("M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in current))
    return " ".join(parts)


# ---------------------------------------------------------------- tokens

def token_defs(seat, prefix="tk"):
    base, light, dark, _ = SEAT_COLOURS[seat]
    return (linear_gradient(f"{prefix}Body{seat}", [(0, light), (0.45, base), (1, dark)])
            + linear_gradient(f"{prefix}Top{seat}", [(0, base), (1, light)])
            + linear_gradient(f"{prefix}Gloss{seat}", [(0, "#FFFFFF", 0.75), (1, "#FFFFFF", 0)]))


def token_body(seat, prefix="tk"):
    base, light, dark, outline = SEAT_COLOURS[seat]
    cx, cy = 20, 19
    return [
        circle(cx, cy + 2.2, 17.6, fill="#000000", opacity=0.22),
        circle(cx, cy, 17.6, fill=outline),
        circle(cx, cy, 16, fill=f"url(#{prefix}Body{seat})"),
        circle(cx, cy - 0.6, 11.6, fill=dark, opacity=0.45),
        circle(cx, cy, 11.2, fill=f"url(#{prefix}Top{seat})", stroke=dark, stroke_width=0.8),
        shape(seat, cx, cy + 0.9, 12.5, outline, opacity=0.45),
        shape(seat, cx, cy, 12.5, "#FFFFFF"),
        path(f"M{fmt(cx - 12.5)},{fmt(cy - 4)} A13.5,13.5 0 0,1 {fmt(cx + 8)},{fmt(cy - 12.6)} "
             f"A16.5,16.5 0 0,0 {fmt(cx - 12.5)},{fmt(cy - 4)} Z", fill=f"url(#{prefix}Gloss{seat})"),
    ]


def tokens():
    for seat in range(4):
        write(f"token_{seat}", 40, 40, "".join(token_body(seat)) + "\n", token_defs(seat))


# ---------------------------------------------------------------- dice

PIPS = {
    1: [(0, 0)],
    2: [(1, -1), (-1, 1)],
    3: [(1, -1), (0, 0), (-1, 1)],
    4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
    5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
    6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
}

DICE_DEFS = (linear_gradient("dieFace", [(0, "#FFFFFF"), (1, "#EEF0F5")])
             + linear_gradient("dieEdge", [(0, "#DADFE8"), (1, "#B9C0CE")]))


def die_face(value, cx, cy, side, pip_colour=INK):
    """A die face centred on (cx, cy), about side across."""
    x, y = cx - side / 2, cy - side / 2
    r = side * 0.2
    spread = side * 0.25
    pip = side * 0.085
    items = [rect(x, y + side * 0.07, side, side, r, fill="#000000", opacity=0.2),
             rect(x, y, side, side, r, fill=INK),
             rect(x + 1.6, y + 1.6, side - 3.2, side - 3.2, r - 1.4, fill="url(#dieEdge)"),
             rect(x + 1.6, y + 1.6, side - 3.2, side - 6.4, r - 1.4, fill="url(#dieFace)")]
    face_cy = cy - 1.2
    for px, py in PIPS[value]:
        items.append(circle(cx + px * spread, face_cy + py * spread + 0.6, pip, fill="#FFFFFF"))
        items.append(circle(cx + px * spread, face_cy + py * spread, pip, fill=pip_colour))
    return items


def dice():
    for value in range(1, 7):
        write(f"dice_{value}", 64, 64, "".join(die_face(value, 32, 31, 54)) + "\n", DICE_DEFS)
    frames = [(3, 22, 0, (-1, 0.3)), (5, 58, 10, (-1, -0.35)), (2, -28, -8, (-0.9, 0.6)),
              (4, 12, 6, (-1, 0))]
    for index, (value, angle, skew, (mx, my)) in enumerate(frames, start=1):
        items = []
        length = math.hypot(mx, my)
        ux, uy = mx / length, my / length
        vx, vy = -uy, ux
        cx, cy = 32 - ux * 5, 31 - uy * 5
        for k, (offset, reach, width) in enumerate([(-11, 15, 3.4), (0, 19, 4), (11, 13, 3.4)]):
            sx = cx + ux * 14 + vx * offset
            sy = cy + uy * 14 + vy * offset
            items.append(path(f"M{fmt(sx)},{fmt(sy)} L{fmt(sx + ux * reach)},{fmt(sy + uy * reach)}",
                              fill="none", stroke="#9AA3B5", stroke_width=width,
                              stroke_linecap="round", opacity=0.85 - k * 0.1))
        face = "".join(die_face(value, 0, 0, 38))
        items.append(group([face], transform=f"translate({fmt(cx)},{fmt(cy)}) "
                           f"rotate({angle}) skewX({skew})"))
        write(f"dice_roll_{index}", 64, 64, "".join(items) + "\n", DICE_DEFS)


def dice_badges():
    for seat in range(4):
        base, light, dark, outline = SEAT_COLOURS[seat]
        defs = linear_gradient(f"badge{seat}", [(0, light), (0.5, base), (1, dark)])
        items = [rect(4, 8, 88, 86, 24, fill=outline, opacity=0.35),
                 rect(4, 4, 88, 86, 24, fill=f"url(#badge{seat})"),
                 rect(6, 6, 84, 82, 22, fill="none", stroke="#FFFFFF", stroke_width=2,
                      opacity=0.4),
                 rect(13, 13, 70, 70, 18, fill=outline, opacity=0.22),
                 circle(15.5, 15.5, 9.5, fill=outline, opacity=0.3),
                 circle(15.5, 14.5, 9.5, fill="#FFFFFF"),
                 shape(seat, 15.5, 14.5, 10.5, base)]
        write(f"dice_badge_{seat}", 96, 96, "".join(items) + "\n", defs)


def panels():
    for seat in range(4):
        base, light, dark, outline = SEAT_COLOURS[seat]
        defs = (linear_gradient(f"panel{seat}", [(0, light), (0.5, base), (1, dark)])
                + linear_gradient(f"panelName{seat}", [(0, "#FFFFFF"), (1, SEAT_PALE[seat])]))
        items = [rect(4, 9, 292, 72, 24, fill=outline, opacity=0.35),
                 rect(4, 4, 292, 72, 24, fill=f"url(#panel{seat})"),
                 rect(6, 6, 288, 68, 22, fill="none", stroke="#FFFFFF", stroke_width=2,
                      opacity=0.4),
                 rect(82, 15, 202, 52, 16, fill=dark, opacity=0.35),
                 rect(82, 13, 202, 52, 16, fill=f"url(#panelName{seat})"),
                 circle(42, 42, 27, fill=outline, opacity=0.3),
                 circle(42, 40, 27, fill="#FFFFFF"),
                 circle(42, 40, 22, fill=SEAT_PALE[seat]),
                 shape(seat, 42, 41.5, 24, outline, opacity=0.3),
                 shape(seat, 42, 40, 24, base, stroke=dark, stroke_width=1.5)
                 if SEAT_SHAPES[seat] in ("circle", "square") else shape(seat, 42, 40, 24, base)]
        write(f"panel_{seat}", 300, 84, "".join(items) + "\n", defs)


# ---------------------------------------------------------------- buttons

def button_base(name, width, height, colours, round_shape=False):
    """Body, bottom shade and gloss of a button; returns (items, defs, centre y of the face)."""
    base, light, dark, outline = colours
    gid = f"btn{name}"
    defs = (linear_gradient(gid, [(0, light), (0.55, base), (1, base)])
            + linear_gradient(gid + "Gloss", [(0, "#FFFFFF", 0.45), (1, "#FFFFFF", 0)]))
    shade = max(5, height * 0.07)
    m = 3
    w, h = width - 2 * m, height - 2 * m - shade
    if round_shape:
        r = min(w, h - 1.5) / 2
        cx, cy = width / 2, m + r
        items = [circle(cx, cy + shade + 1.5, r, fill="#000000", opacity=0.18),
                 circle(cx, cy + shade, r, fill=dark),
                 circle(cx, cy, r, fill=f"url(#{gid})"),
                 path(f"M{fmt(cx - r * 0.72)},{fmt(cy - r * 0.3)} A{fmt(r * 0.78)},{fmt(r * 0.78)} 0 0,1 "
                      f"{fmt(cx + r * 0.72)},{fmt(cy - r * 0.3)} A{fmt(r * 0.9)},{fmt(r * 0.9)} 0 0,0 "
                      f"{fmt(cx - r * 0.72)},{fmt(cy - r * 0.3)} Z", fill=f"url(#{gid}Gloss)")]
        return items, defs, cy
    r = min(h * 0.32, 30)
    items = [rect(m, m + shade + 1.5, w, h, r, fill="#000000", opacity=0.18),
             rect(m, m + shade, w, h, r, fill=dark),
             rect(m, m, w, h, r, fill=f"url(#{gid})"),
             rect(m + 2, m + 2, w - 4, h - 4, r - 2, fill="none", stroke="#FFFFFF",
                  stroke_width=2, opacity=0.3),
             rect(m + 8, m + 5, w - 16, h * 0.42, r * 0.75, fill=f"url(#{gid}Gloss)")]
    return items, defs, m + h / 2


def icon(d, colours=PURPLE, **kw):
    """A white glyph with a soft shade under it."""
    kw.setdefault("fill", "#FFFFFF")
    shade_kw = dict(kw)
    for key in ("fill", "stroke"):
        if shade_kw.get(key) not in (None, "none"):
            shade_kw[key] = colours[3]
    return [path(d, opacity=0.35, transform="translate(0,2.5)", **shade_kw), path(d, **kw)]


def gear_d(cx, cy, outer, inner, hole, teeth=8):
    points = []
    step = 2 * math.pi / teeth
    for k in range(teeth):
        a = k * step - math.pi / 2
        for da, rad in [(-0.5, inner), (-0.3, outer), (0.3, outer), (0.5, inner)]:
            ang = a + da * step * 0.95
            points.append((cx + rad * math.cos(ang), cy + rad * math.sin(ang)))
    return polygon_d(points) + " " + circle_d(cx, cy, hole, sweep=0)


def play_d(cx, cy, s):
    return polygon_d([(cx - s * 0.36, cy - s * 0.5), (cx + s * 0.5, cy), (cx - s * 0.36, cy + s * 0.5)])


def note_d(cx, cy, s):
    """Two beamed notes."""
    u = s / 40
    head = lambda hx, hy: (f"M{fmt(hx - 7 * u)},{fmt(hy)} A{fmt(7 * u)},{fmt(5.6 * u)} 0 1,0 {fmt(hx + 7 * u)},{fmt(hy)} "
                           f"A{fmt(7 * u)},{fmt(5.6 * u)} 0 1,0 {fmt(hx - 7 * u)},{fmt(hy)} Z")
    x0, x1 = cx - 10 * u, cx + 14 * u
    stems = (f"M{fmt(x0 + 2.5 * u)},{fmt(cy + 12 * u)} V{fmt(cy - 14 * u)} L{fmt(x1 + 2.5 * u)},{fmt(cy - 20 * u)} "
             f"V{fmt(cy + 6 * u)} H{fmt(x1 + 7 * u)} V{fmt(cy - 28 * u)} L{fmt(x0 - 2 * u)},{fmt(cy - 22 * u)} "
             f"V{fmt(cy + 12 * u)} Z")
    return stems + " " + head(x0 - 2.5 * u, cy + 12 * u) + " " + head(x1 + 2 * u, cy + 6 * u)


def speaker_d(cx, cy, s):
    u = s / 40
    return polygon_d([(cx - 18 * u, cy - 7 * u), (cx - 8 * u, cy - 7 * u), (cx + 4 * u, cy - 17 * u),
                      (cx + 4 * u, cy + 17 * u), (cx - 8 * u, cy + 7 * u), (cx - 18 * u, cy + 7 * u)])


def speaker_waves_d(cx, cy, s):
    u = s / 40
    out = []
    for radius in (9, 17):
        a = math.radians(48)
        x = cx + 4 * u + radius * u * math.cos(a)
        y = radius * u * math.sin(a)
        out.append(f"M{fmt(x)},{fmt(cy - y)} A{fmt(radius * u)},{fmt(radius * u)} 0 0,1 {fmt(x)},{fmt(cy + y)}")
    return " ".join(out)


def home_d(cx, cy, s):
    u = s / 40
    roof = polygon_d([(cx, cy - 20 * u), (cx + 21 * u, cy - 1 * u), (cx + 14 * u, cy - 1 * u),
                      (cx + 14 * u, cy + 18 * u), (cx + 5 * u, cy + 18 * u), (cx + 5 * u, cy + 6 * u),
                      (cx - 5 * u, cy + 6 * u), (cx - 5 * u, cy + 18 * u), (cx - 14 * u, cy + 18 * u),
                      (cx - 14 * u, cy - 1 * u), (cx - 21 * u, cy - 1 * u)])
    chimney = polygon_d([(cx + 9 * u, cy - 11 * u), (cx + 9 * u, cy - 19 * u), (cx + 14 * u, cy - 19 * u),
                         (cx + 14 * u, cy - 6.5 * u)])
    return roof + " " + chimney


def slash(cx, cy, s, body):
    """The off-state slash: a white bar with a body-coloured gap around it."""
    d = f"M{fmt(cx - s * 0.5)},{fmt(cy - s * 0.5)} L{fmt(cx + s * 0.5)},{fmt(cy + s * 0.5)}"
    return [path(d, fill="none", stroke=body, stroke_width=s * 0.3, stroke_linecap="round"),
            path(d, fill="none", stroke="#FFFFFF", stroke_width=s * 0.13, stroke_linecap="round")]


def write_button(name, width, height, colours, glyphs=lambda cx, cy: [], round_shape=False):
    items, defs, cy = button_base(name, width, height, colours, round_shape)
    write(name, width, height, "".join(items + glyphs(width / 2, cy)) + "\n", defs)


def buttons():
    write_button("button_wide", 420, 110, GREEN)
    write_button("button_wide_alt", 420, 110, BLUE)
    write_button("button_small", 200, 90, SLATE)
    write_button("button_yes", 200, 90, GREEN)
    write_button("button_no", 200, 90, RED)
    write_button("button_settings", 100, 100, PURPLE,
                 lambda cx, cy: icon(gear_d(cx, cy, 29, 21, 8.5), fill_rule="evenodd"))
    write_button("button_pause", 100, 100, PURPLE, lambda cx, cy: icon(
        rounded_rect_d(cx - 17, cy - 20, 12, 40, 4) + " " + rounded_rect_d(cx + 5, cy - 20, 12, 40, 4)))
    write_button("button_home", 120, 120, PURPLE, lambda cx, cy: icon(home_d(cx, cy, 56)))
    write_button("button_resume", 120, 120, PURPLE, lambda cx, cy: icon(
        play_d(cx + 3, cy, 46), stroke="#FFFFFF", stroke_width=7, stroke_linejoin="round"))
    write_button("button_music_on", 120, 120, PURPLE, lambda cx, cy: icon(note_d(cx, cy + 2, 58)))
    write_button("button_music_off", 120, 120, GREY_OFF, lambda cx, cy: icon(
        note_d(cx, cy + 2, 58), colours=GREY_OFF) + slash(cx, cy, 60, GREY_OFF[0]))
    wave_kw = dict(fill="none", stroke="#FFFFFF", stroke_width=6, stroke_linecap="round")
    write_button("button_sound_on", 120, 120, PURPLE, lambda cx, cy: icon(
        speaker_d(cx - 6, cy, 56), stroke="#FFFFFF", stroke_width=4, stroke_linejoin="round")
        + icon(speaker_waves_d(cx - 6, cy, 56), **wave_kw))
    write_button("button_sound_off", 120, 120, GREY_OFF, lambda cx, cy: icon(
        speaker_d(cx - 6, cy, 56), colours=GREY_OFF, stroke="#FFFFFF", stroke_width=4,
        stroke_linejoin="round") + icon(speaker_waves_d(cx - 6, cy, 56), colours=GREY_OFF, **wave_kw)
        + slash(cx, cy, 60, GREY_OFF[0]))
    arrow_kw = dict(fill="none", stroke="#FFFFFF", stroke_width=10, stroke_linecap="round",
                    stroke_linejoin="round")
    write_button("arrow_left", 90, 90, PURPLE, lambda cx, cy: icon(
        f"M{fmt(cx + 6)},{fmt(cy - 17)} L{fmt(cx - 11)},{fmt(cy)} L{fmt(cx + 6)},{fmt(cy + 17)}", **arrow_kw),
        round_shape=True)
    write_button("arrow_right", 90, 90, PURPLE, lambda cx, cy: icon(
        f"M{fmt(cx - 6)},{fmt(cy - 17)} L{fmt(cx + 11)},{fmt(cy)} L{fmt(cx - 6)},{fmt(cy + 17)}", **arrow_kw),
        round_shape=True)
    write_button("button_close", 90, 90, CORAL, lambda cx, cy: icon(
        f"M{fmt(cx - 14)},{fmt(cy - 14)} L{fmt(cx + 14)},{fmt(cy + 14)} M{fmt(cx + 14)},{fmt(cy - 14)} "
        f"L{fmt(cx - 14)},{fmt(cy + 14)}", colours=CORAL, **arrow_kw), round_shape=True)
    write_button("button_info", 120, 120, PURPLE, lambda cx, cy: icon(
        circle_d(cx, cy - 20, 7) + " " + rounded_rect_d(cx - 6.5, cy - 7, 13, 33, 5)
        + " " + rounded_rect_d(cx - 12, cy - 7, 18, 8, 3) + " " + rounded_rect_d(cx - 12, cy + 19, 24, 8, 3)))
    globe_kw = dict(fill="none", stroke="#FFFFFF", stroke_width=5, stroke_linecap="round")
    write_button("button_online", 120, 120, PURPLE, lambda cx, cy: icon(globe_d(cx, cy, 25),
                                                                         **globe_kw))


def globe_d(cx, cy, r):
    """The online rooms' globe: its outline, a meridian and three parallels."""
    meridian = r * 0.45
    lines = [circle_d(cx, cy, r),
             f"M{fmt(cx)},{fmt(cy - r)} A{fmt(meridian)},{fmt(r)} 0 0,0 {fmt(cx)},{fmt(cy + r)} "
             f"A{fmt(meridian)},{fmt(r)} 0 0,0 {fmt(cx)},{fmt(cy - r)}",
             f"M{fmt(cx - r)},{fmt(cy)} H{fmt(cx + r)}"]
    for dy in (-0.55, 0.55):
        half = r * math.sqrt(1 - dy * dy)
        lines.append(f"M{fmt(cx - half)},{fmt(cy + dy * r)} H{fmt(cx + half)}")
    return " ".join(lines)


# ---------------------------------------------------------------- seat kinds and input field

KIND_DEFS = linear_gradient("kindFace", [(0, "#FFFFFF"), (1, "#ECE8FF")])


def kind_badge():
    return [circle(45, 47.5, 40, fill="#000000", opacity=0.15),
            circle(45, 45, 40, fill=PURPLE[2]),
            circle(45, 45, 36.5, fill="url(#kindFace)")]


def seat_kinds():
    person = (circle_d(45, 33, 12.5) + " "
              + f"M22,69 C22,52 33,47 45,47 C57,47 68,52 68,69 Q68,72 65,72 H25 Q22,72 22,69 Z")
    write("kind_pc", 90, 90, "".join(kind_badge() + [path(person, fill=PURPLE[0])]) + "\n",
          KIND_DEFS)
    write("kind_ai", 90, 90, "".join(kind_badge() + robot()) + "\n", KIND_DEFS)
    # A friend plays on a device of their own: the person, with the waves of the far device.
    friend = (circle_d(40, 35, 11.5) + " "
              + "M19,69 C19,53 29,48.5 40,48.5 C51,48.5 61,53 61,69 Q61,72 58,72 H22 Q19,72 19,69 Z")
    def wave(radius):
        start, end = math.radians(-75), math.radians(-15)
        x0, y0 = 49 + radius * math.cos(start), 37 + radius * math.sin(start)
        x1, y1 = 49 + radius * math.cos(end), 37 + radius * math.sin(end)
        return f"M{fmt(x0)},{fmt(y0)} A{fmt(radius)},{fmt(radius)} 0 0,1 {fmt(x1)},{fmt(y1)}"
    waves = wave(13) + " " + wave(21)
    write("kind_friend", 90, 90, "".join(kind_badge() + [
        path(friend, fill=PURPLE[0]),
        path(waves, fill="none", stroke=GREEN[2], stroke_width=4.5, stroke_linecap="round")]) + "\n",
          KIND_DEFS)
    empty = [circle(45, 45, 37, fill="#FFFFFF", opacity=0.55),
             path(dashed_circle_d(45, 45, 37, 9, 7), fill="none", stroke="#9AA2B4",
                  stroke_width=4, stroke_linecap="round"),
             path("M45,31 V59 M31,45 H59", fill="none", stroke="#9AA2B4", stroke_width=7,
                  stroke_linecap="round")]
    write("kind_none", 90, 90, "".join(empty) + "\n")


def robot():
    """The computer seats' robot, in the 90 by 90 frame of a seat-kind badge."""
    return [
        path("M45,21 V14", stroke=PURPLE[2], stroke_width=3.5, stroke_linecap="round", fill="none"),
        circle(45, 13, 4.5, fill=CORAL[0]),
        rect(17, 36, 8, 16, 3, fill=PURPLE[2]),
        rect(65, 36, 8, 16, 3, fill=PURPLE[2]),
        rect(22, 21, 46, 42, 13, fill=PURPLE[0]),
        rect(27, 27, 36, 23, 9, fill="#FFFFFF"),
        circle(37, 38, 5, fill=INK), circle(53, 38, 5, fill=INK),
        circle(38.5, 36.5, 1.6, fill="#FFFFFF"), circle(54.5, 36.5, 1.6, fill="#FFFFFF"),
        path("M38,55 Q45,60 52,55", fill="none", stroke="#FFFFFF", stroke_width=3,
             stroke_linecap="round"),
        rect(33, 64, 24, 8, 3, fill=PURPLE[2]),
    ]


def level_buttons():
    """The computer's strength on the settings screen: a wide button with the computer seats'
    robot on its left and one, two or three lit pips on its right; its label names the level."""
    width, height = 460, 120
    for level in range(3):
        items, defs, cy = button_base(f"level{level}", width, height, PURPLE)
        badge = group(kind_badge() + robot(),
                      transform=f"translate(16,{fmt(cy - 36)}) scale(0.8)")
        pips = []
        for k in range(3):
            px = width - 92 + k * 26
            lit = k <= level
            pips.append(circle(px, cy + 1.5, 9, fill=PURPLE[3], opacity=0.35))
            pips.append(circle(px, cy, 9, fill="#FFFFFF" if lit else PURPLE[2],
                               opacity=1 if lit else 0.8))
        write(f"button_level_{level}", width, height, "".join(items + [badge] + pips) + "\n",
              defs + KIND_DEFS)


def fast_forward_d(cx, cy, s):
    """Two chevrons side by side, pointing right: the quicker computer."""
    u = s / 40
    left = polygon_d([(cx - 20 * u, cy - 15 * u), (cx - 2 * u, cy), (cx - 20 * u, cy + 15 * u)])
    right = polygon_d([(cx + 0 * u, cy - 15 * u), (cx + 18 * u, cy), (cx + 0 * u, cy + 15 * u)])
    return left + " " + right


def switch_buttons():
    """The switches for quicker matches and quicker rules, two abreast under the computer's
    strength: a button like it but narrower, its picture on the left, a toggle on the right that
    stands on for a lit purple button and off for a grey one; its label says which. The
    pictures: a token with the arrow of a move made by itself (automatic moves), two chevrons
    (the fast computer), a token out of its yard, whose places stand empty, onto the board (one
    token out) and two tokens side by side (two tokens per seat)."""
    width, height = 330, 120
    moving_token = scaled_token(0, 40, 24, 30, prefix="sw")
    arrow = ("M28,28 C32,12 58,10 64,24", "M57,23 L64,25 L67,17")
    for name in ("auto", "fast", "out", "two"):
        for on in (False, True):
            colours = PURPLE if on else GREY_OFF
            accent = PURPLE[2] if on else GREY_OFF[2]
            items, defs, cy = button_base(f"{name}{int(on)}", width, height, colours)
            badge = kind_badge()
            if name == "auto":
                badge += [moving_token]
                badge += [path(d, fill="none", stroke=accent, stroke_width=4.5,
                               stroke_linecap="round", stroke_linejoin="round") for d in arrow]
            elif name == "fast":
                badge += [path(fast_forward_d(45, 45, 48), fill=PURPLE[0] if on else GREY_OFF[0],
                               stroke=accent, stroke_width=2.5, stroke_linejoin="round")]
            elif name == "out":
                yellow = SEAT_COLOURS[0]
                badge += [rect(14, 40, 28, 28, 8, fill=SEAT_PALE[0], stroke=accent, stroke_width=2.5)]
                for px, py in ((21, 47), (35, 47), (21, 61), (35, 61)):
                    if (px, py) == (35, 47):
                        badge.append(circle(px, py, 5, fill="none", stroke=accent, stroke_width=2))
                    else:
                        badge.append(circle(px, py, 5, fill=yellow[0], stroke=yellow[3],
                                            stroke_width=1.2))
                badge += [path("M35,39 C34,25 45,17 54,23", fill="none", stroke=accent,
                               stroke_width=4, stroke_linecap="round"),
                          arrow_head(55, 24, 0.75, 0.66, 6, accent),
                          scaled_token(0, 30, 48, 30, prefix="sw")]
            else:
                badge += [scaled_token(0, 34, 10, 30, prefix="sw"),
                          scaled_token(0, 34, 44, 26, prefix="sw")]
            emblem = group(badge, transform=f"translate(16,{fmt(cy - 36)}) scale(0.8)")
            tx, tw, th = width - 112, 72, 38
            knob_x = tx + tw - th / 2 if on else tx + th / 2
            toggle = [rect(tx, cy - th / 2 + 2, tw, th, th / 2, fill=colours[3], opacity=0.35),
                      rect(tx, cy - th / 2, tw, th, th / 2,
                           fill=GREEN[0] if on else colours[2]),
                      circle(knob_x, cy + 1.5, th / 2 - 4, fill=colours[3], opacity=0.3),
                      circle(knob_x, cy, th / 2 - 4, fill="#FFFFFF")]
            write(f"button_{name}_{'on' if on else 'off'}", width, height,
                  "".join(items + [emblem] + toggle) + "\n", defs + KIND_DEFS + token_defs(0, "sw"))


def text_field():
    defs = linear_gradient("fieldInner", [(0, "#EEF1F6"), (0.35, "#FFFFFF")])
    items = [rect(3, 6, 374, 71, 20, fill="#000000", opacity=0.08),
             rect(3, 3, 374, 71, 20, fill="#D3D9E3"),
             rect(5, 5, 370, 67, 18, fill="url(#fieldInner)")]
    write("text_field", 380, 80, "".join(items) + "\n", defs)


# ---------------------------------------------------------------- flags

def rounded_polygon(x, y, w, h, r, segments=10):
    points = []
    for cx, cy, start in [(x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90),
                          (x + r, y + r, 180)]:
        for k in range(segments + 1):
            a = math.radians(start + 90 * k / segments)
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def clip_convex(subject, clip):
    """Sutherland-Hodgman: the part of a polygon inside a convex clockwise polygon."""
    def inside(p, a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

    def cross_point(p, q, a, b):
        x1, y1, x2, y2 = p[0], p[1], q[0], q[1]
        x3, y3, x4, y4 = a[0], a[1], b[0], b[1]
        den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
        t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
        return x1 + t * (x2 - x1), y1 + t * (y2 - y1)

    output = subject
    for i in range(len(clip)):
        a, b = clip[i], clip[(i + 1) % len(clip)]
        points, output = output, []
        for j in range(len(points)):
            p, q = points[j], points[(j + 1) % len(points)]
            if inside(q, a, b):
                if not inside(p, a, b):
                    output.append(cross_point(p, q, a, b))
                output.append(q)
            elif inside(p, a, b):
                output.append(cross_point(p, q, a, b))
        if not output:
            break
    return output


FX, FY, FW, FH, FR = 4, 3, 152, 102, 13
FLAG_CLIP = rounded_polygon(FX, FY, FW, FH, FR)


def band(x0, y0, x1, y1, colour):
    poly = clip_convex([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], FLAG_CLIP)
    return path(polygon_d(poly), fill=colour) if poly else ""


def quad(points, colour):
    poly = clip_convex(points, FLAG_CLIP)
    return path(polygon_d(poly), fill=colour) if poly else ""


def stripes(colours, horizontal=True, weights=None):
    weights = weights or [1] * len(colours)
    total = sum(weights)
    items, at = [], 0
    for colour, weight in zip(colours, weights):
        a, b = at / total, (at + weight) / total
        at += weight
        if horizontal:
            items.append(band(FX - 1, FY + FH * a - 0.3, FX + FW + 1, FY + FH * b + 0.3, colour))
        else:
            items.append(band(FX + FW * a - 0.3, FY - 1, FX + FW * b + 0.3, FY + FH + 1, colour))
    return items


def diagonal(p, q, width, colour, offset=0.0):
    """A band along p->q, shifted sideways by offset (positive to the left of travel)."""
    dx, dy = q[0] - p[0], q[1] - p[1]
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    lo, hi = offset - width / 2, offset + width / 2
    return quad([(p[0] + nx * lo, p[1] + ny * lo), (q[0] + nx * lo, q[1] + ny * lo),
                 (q[0] + nx * hi, q[1] + ny * hi), (p[0] + nx * hi, p[1] + ny * hi)], colour)


def union_style():
    navy, red, white = "#1F3F8F", "#D7263D", "#FFFFFF"
    cx, cy = FX + FW / 2, FY + FH / 2
    corners = [(FX - 2, FY - 2), (FX + FW + 2, FY - 2), (FX + FW + 2, FY + FH + 2), (FX - 2, FY + FH + 2)]
    items = [band(FX - 1, FY - 1, FX + FW + 1, FY + FH + 1, navy)]
    for corner in corners:
        items.append(diagonal(corner, (cx, cy), 20, white))
    # The thin red diagonals sit below the white centre line on the hoist side, above it on the fly.
    for corner in corners:
        items.append(diagonal(corner, (cx, cy), 6.5, red, 3.5))
    items += [band(cx - 17, FY - 1, cx + 17, FY + FH + 1, white),
              band(FX - 1, cy - 17, FX + FW + 1, cy + 17, white),
              band(cx - 10, FY - 1, cx + 10, FY + FH + 1, red),
              band(FX - 1, cy - 10, FX + FW + 1, cy + 10, red)]
    return items


def portugal():
    items = stripes(["#0B6B3A", "#D21F2B"], horizontal=False, weights=[2, 3])
    cx, cy = FX + FW * 0.4, FY + FH / 2
    items += [circle(cx, cy, 22, fill="#F6C324"),
              circle(cx, cy, 15.5, fill="#D21F2B"),
              path(f"M{fmt(cx - 9)},{fmt(cy - 10)} H{fmt(cx + 9)} V{fmt(cy + 2)} "
                   f"Q{fmt(cx + 9)},{fmt(cy + 11)} {fmt(cx)},{fmt(cy + 13)} "
                   f"Q{fmt(cx - 9)},{fmt(cy + 11)} {fmt(cx - 9)},{fmt(cy + 2)} Z", fill="#FFFFFF"),
              circle(cx, cy + 0.5, 3.2, fill="#1F3F8F")]
    return items


def flags():
    designs = {
        "en": union_style(),
        "de": stripes(["#1B1B1F", "#D9252A", "#F7C325"]),
        "es": stripes(["#C8102E", "#F9C21B", "#C8102E"], weights=[1, 2, 1]),
        "fr": stripes(["#1F4AA8", "#FFFFFF", "#E23B3B"], horizontal=False),
        "it": stripes(["#129A4A", "#FFFFFF", "#D9252A"], horizontal=False),
        "pt": portugal(),
        "ru": stripes(["#FFFFFF", "#1F56B8", "#D9252A"]),
    }
    defs = linear_gradient("flagGloss", [(0, "#FFFFFF", 0.35), (0.5, "#FFFFFF", 0.05),
                                         (0.5, "#000000", 0), (1, "#000000", 0.1)])
    for code, design in designs.items():
        items = [rect(FX, FY + 4, FW, FH, FR, fill="#000000", opacity=0.2)] + design + [
            rect(FX, FY, FW, FH, FR, fill="url(#flagGloss)"),
            rect(FX + 0.75, FY + 0.75, FW - 1.5, FH - 1.5, FR - 0.75, fill="none",
                 stroke="#000000", stroke_width=1.5, opacity=0.18)]
        write(f"flag_{code}", 160, 110, "".join(items) + "\n", defs)


# ---------------------------------------------------------------- rules page

def mini_board(cell):
    """A simplified board drawn from the real geometry at a smaller cell size."""
    size = cell * geo.GRID
    items = [rect(0, 0, size, size, cell * 0.7, fill="#F6EFE2"),
             rect(1, 1, size - 2, size - 2, cell * 0.65, fill="none", stroke="#DCCDB3",
                  stroke_width=2)]
    for seat in range(4):
        base, light, dark, _ = SEAT_COLOURS[seat]
        c0, r0, c1, r1 = geo.YARDS[seat]
        x, y, side = c0 * cell + 3, r0 * cell + 3, 6 * cell - 6
        items.append(rect(x, y, side, side, cell * 0.5, fill=base))
        items.append(rect(x + cell, y + cell, side - 2 * cell, side - 2 * cell, cell * 0.5,
                          fill="#FFFFFF"))
        for px, py in geo.yard_positions(seat):
            items.append(circle(size / 2 + px * cell / geo.CELL, size / 2 - py * cell / geo.CELL,
                                cell * 0.5, fill=SEAT_PALE[seat], stroke=base,
                                stroke_width=cell * 0.12))
    track = geo.track_cells()

    def tile(cell_rc, fill, stroke="#C8CDD6"):
        c, r = cell_rc
        g = cell * 0.08
        return rect(c * cell + g, r * cell + g, cell - 2 * g, cell - 2 * g, cell * 0.2, fill=fill,
                    stroke=stroke, stroke_width=1)

    for index, cell_rc in enumerate(track):
        seat = geo.start_fields.index(index) if index in geo.start_fields else None
        items.append(tile(cell_rc, "#FFFFFF" if seat is None else SEAT_COLOURS[seat][0],
                          "#C8CDD6" if seat is None else SEAT_COLOURS[seat][2]))
    for seat in range(4):
        for cell_rc in geo.home_cells(seat)[:-1]:
            items.append(tile(cell_rc, SEAT_COLOURS[seat][0], SEAT_COLOURS[seat][2]))
    lo, hi = 6 * cell, 9 * cell
    mid = (lo + hi) / 2
    corners = {"bl": (lo, hi), "br": (hi, hi), "tl": (lo, lo), "tr": (hi, lo)}
    for seat, (a, b) in enumerate([("bl", "br"), ("tl", "bl"), ("tr", "tl"), ("br", "tr")]):
        items.append(path(polygon_d([corners[a], corners[b], (mid, mid)]),
                          fill=SEAT_COLOURS[seat][0], stroke="#FFFFFF", stroke_width=1.5,
                          stroke_linejoin="round"))
    return items


def scaled_token(seat, size, x=0, y=0, prefix="tk"):
    return group(token_body(seat, prefix), transform=f"translate({fmt(x)},{fmt(y)}) scale({fmt(size / 40)})")


def rules_pictures():
    write("info_board", 300, 300, "".join(mini_board(20)) + "\n")
    write("info_blueT", 60, 60, scaled_token(3, 60) + "\n", token_defs(3))
    write("info_redT", 60, 60, scaled_token(2, 60) + "\n", token_defs(2))

    base, light, dark, outline = SEAT_COLOURS[2]
    defs = (linear_gradient("spField", [(0, light), (0.6, base)]) + token_defs(2) + token_defs(3)
            + linear_gradient("shield", [(0, "#FFFFFF"), (1, "#E8ECF3")]))
    shield = ("M92,10 L110,16 V31 Q110,45 92,52 Q74,45 74,31 V16 Z")
    items = [rect(10, 20, 92, 92, 20, fill="#000000", opacity=0.15),
             rect(10, 16, 92, 92, 20, fill="url(#spField)", stroke=dark, stroke_width=3),
             shape(2, 56, 62, 46, "#FFFFFF", opacity=0.35),
             scaled_token(3, 50, 18, 40), scaled_token(2, 50, 44, 52),
             path(shield, fill=INK, opacity=0.25, transform="translate(0,2.5)"),
             path(shield, fill="url(#shield)", stroke=INK, stroke_width=3, stroke_linejoin="round"),
             path("M84,30 L90,37 L101,24", fill="none", stroke=SEAT_COLOURS[1][2], stroke_width=4.5,
                  stroke_linecap="round", stroke_linejoin="round")]
    write("info_redSp", 120, 120, "".join(items) + "\n", defs)

    bubbles = []
    defs = "".join(radial_gradient(f"bub{s}", [(0, SEAT_COLOURS[s][1]), (0.7, SEAT_COLOURS[s][0]),
                                               (1, SEAT_COLOURS[s][2])], 0.4, 0.35, 0.65)
                   for s in range(4))
    spots = [(80, 60, 17, 2), (46, 40, 12, 0), (116, 38, 13, 3), (44, 86, 11, 1), (118, 86, 12, 0),
             (80, 20, 8, 1), (80, 102, 9, 3), (18, 60, 7, 3), (142, 60, 8, 1), (22, 24, 5, 2),
             (140, 18, 6, 2), (20, 100, 5, 0), (142, 102, 6, 2), (60, 14, 4, 3), (102, 108, 4, 1),
             (100, 14, 4, 0), (60, 106, 5, 2)]
    for angle in range(0, 360, 30):
        a = math.radians(angle + 15)
        x0, y0 = 80 + 26 * math.cos(a), 60 + 22 * math.sin(a)
        x1, y1 = 80 + 36 * math.cos(a), 60 + 30 * math.sin(a)
        bubbles.append(path(f"M{fmt(x0)},{fmt(y0)} L{fmt(x1)},{fmt(y1)}", stroke="#C8CDD6",
                            stroke_width=3, stroke_linecap="round", fill="none"))
    for x, y, r, s in spots:
        bubbles += [circle(x, y + r * 0.12, r, fill=SEAT_COLOURS[s][3], opacity=0.25),
                    circle(x, y, r, fill=f"url(#bub{s})", stroke=SEAT_COLOURS[s][2],
                           stroke_width=max(1, r * 0.1)),
                    circle(x - r * 0.35, y - r * 0.38, r * 0.22, fill="#FFFFFF", opacity=0.8)]
    write("info_bubbles", 160, 120, "".join(bubbles) + "\n", defs)
    write("info_dice", 100, 100, "".join(die_face(6, 50, 48, 84)) + "\n", DICE_DEFS)


# The digits a stack counter shows, as strokes in a box 10 wide and 14 high: sprites carry no
# text.
DIGIT_STROKES = {
    2: "M1.2,4.2 A3.9,3.9 0 0,1 8.8,4.2 C8.8,7.6 1.2,9.6 1.2,13.2 H8.8",
    3: "M1.4,1.2 H8.6 L5,5.8 A3.9,3.9 0 1,1 1.2,11.4",
}


def counter_badge(cx, cy, r, digit):
    """A stack counter as the match draws it, with its number, centred on (cx, cy)."""
    s = r / 9.4 * 0.9
    return [circle(cx, cy + r * 0.09, r * 1.19, fill="#000000", opacity=0.25),
            circle(cx, cy, r * 1.19, fill="#FFFFFF"),
            circle(cx, cy, r, fill=INK),
            path(DIGIT_STROKES[digit], fill="none", stroke="#FFFFFF", stroke_width=2.6,
                 stroke_linecap="round", stroke_linejoin="round",
                 transform=f"translate({fmt(cx - 5 * s)},{fmt(cy - 7.2 * s)}) scale({fmt(s)})")]


def arrow_head(x, y, dx, dy, size, colour):
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    return path(polygon_d([(x + ux * size, y + uy * size),
                           (x - uy * size * 0.8, y + ux * size * 0.8),
                           (x + uy * size * 0.8, y - ux * size * 0.8)]), fill=colour,
                stroke=colour, stroke_width=2, stroke_linejoin="round")


def route_picture():
    """Once round the board: the yellow seat's way from its start field round the track and up
    its home column to the centre, over the small board of the rules."""
    cell = 20
    centre = lambda c, r: (c * cell + cell / 2, r * cell + cell / 2)
    track = geo.track_cells()
    start = geo.start_fields[0]
    cells = [track[(start + k) % len(track)] for k in range(len(track) - 1)] + geo.home_cells(0)
    points = [centre(c, r) for c, r in cells]
    d = "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    (x0, y0), (x1, y1) = points[-2], points[-1]
    items = mini_board(cell) + [
        path(d, fill="none", stroke="#FFFFFF", stroke_width=8, stroke_linecap="round",
             stroke_linejoin="round", opacity=0.9),
        path(dashed_polyline_d(points, 7, 6), fill="none", stroke=INK, stroke_width=3.5,
             stroke_linecap="round", stroke_linejoin="round"),
        arrow_head(x1, y1, x1 - x0, y1 - y0, 9, INK),
        scaled_token(0, 24, *[v - 12 for v in centre(*track[start])], prefix="rt")]
    write("info_route", 300, 300, "".join(items) + "\n", token_defs(0, "rt"))


def finish_picture():
    """The end of the home column: a token two slots before the finish, the two it needs, and
    the cup for the first seat to bring all four there."""
    base, light, dark, outline = SEAT_COLOURS[0]
    slot, gap, top = 40, 6, 58
    items = [rect(8, top - 8, 5 * (slot + gap) + 70, slot + 16, 16, fill="#F6EFE2",
                  stroke="#DCCDB3", stroke_width=2)]
    for k in range(5):
        items.append(rect(16 + k * (slot + gap), top, slot, slot, 9, fill=base, stroke=dark,
                          stroke_width=2))
    fx = 16 + 5 * (slot + gap)
    items.append(path(polygon_d([(fx, top - 2), (fx + 44, top + slot / 2), (fx, top + slot + 2)]),
                      fill=base, stroke=dark, stroke_width=2.5, stroke_linejoin="round"))
    tx = 16 + 3 * (slot + gap)
    items.append(scaled_token(0, 36, tx + 2, top + 2, prefix="fn"))
    for k in range(2):
        x0 = tx + slot / 2 + k * (slot + gap)
        x1 = x0 + slot + gap - 4
        items.append(path(f"M{fmt(x0 + 4)},{fmt(top - 8)} Q{fmt((x0 + x1) / 2)},{fmt(top - 34)} "
                          f"{fmt(x1)},{fmt(top - 10)}", fill="none", stroke=INK, stroke_width=3,
                          stroke_linecap="round"))
        items.append(arrow_head(x1, top - 10, 1, 1.2, 6, INK))
    items.append(group(die_face(2, 0, 0, 44), transform=f"translate({fmt(tx - 78)},{fmt(top - 28)})"))
    cup, cup_defs = trophy(0, 0)
    items.append(group(cup, transform=f"translate({fmt(fx + 118)},{fmt(top - 30)}) scale(0.62)"))
    write("info_finish", 420, 150, "".join(items) + "\n",
          token_defs(0, "fn") + DICE_DEFS + cup_defs)


def stack_picture():
    """Tokens of one seat on one field stand as one stack, its counter on their shoulder: two
    green tokens and three blue ones on a strip of track."""
    cell = 64
    top = 46
    items = [rect(6, top - 4, 5 * cell + 8, cell + 8, 14, fill="#F6EFE2", stroke="#DCCDB3",
                  stroke_width=2)]
    for k in range(5):
        items.append(rect(10 + k * cell + 3, top + 3, cell - 6, cell - 6, 10, fill="#FFFFFF",
                          stroke=CELL_BORDER, stroke_width=1.5))
    for seat, k, count in ((1, 1, 2), (3, 3, 3)):
        x = 10 + k * cell + cell / 2
        y = top + cell / 2
        for layer in range(count):
            items.append(scaled_token(seat, 50, x - 25, y - 25 - layer * 5, prefix=f"st{seat}"))
        items += counter_badge(x + 22, y - 22 - count * 5, 10, count)
    write("info_stack", 340, 120, "".join(items) + "\n", token_defs(1, "st1") + token_defs(3, "st3"))


def six_picture():
    """Ten throws without a six, smaller and fainter as they go back, and then the six."""
    faces = [3, 1, 5, 2, 4, 1, 2, 5, 3, 4]
    items = []
    for k, face in enumerate(faces):
        row, column = divmod(k, 5)
        items.append(group(die_face(face, 0, 0, 34),
                           transform=f"translate({fmt(26 + column * 42)},{fmt(42 + row * 48)})",
                           opacity=fmt(0.55 + 0.045 * k)))
    items.append(path("M222,66 H262", fill="none", stroke=INK, stroke_width=5,
                      stroke_linecap="round"))
    items.append(arrow_head(264, 66, 1, 0, 9, INK))
    items.append(group(die_face(6, 0, 0, 70), transform="translate(316,66)"))
    for angle in (0, 45, 90, 135, 225, 270, 315):
        a = math.radians(angle)
        items.append(path(f"M{fmt(316 + 46 * math.cos(a))},{fmt(66 + 46 * math.sin(a))} "
                          f"L{fmt(316 + 56 * math.cos(a))},{fmt(66 + 56 * math.sin(a))}",
                          stroke=SEAT_COLOURS[0][0], stroke_width=4, stroke_linecap="round",
                          fill="none"))
    write("info_six", 380, 140, "".join(items) + "\n", DICE_DEFS)


# ---------------------------------------------------------------- logo

STROKE_LETTERS = {
    "H": (40, "M0,0 V64 M40,0 V64 M0,32 H40"),
    "O": (44, "M22,0 A22,22 0 0,1 44,22 V42 A22,22 0 0,1 22,64 A22,22 0 0,1 0,42 V22 "
              "A22,22 0 0,1 22,0 Z"),
    "M": (48, "M0,64 V0 L24,34 L48,0 V64"),
    "E": (34, "M34,0 H0 V64 H34 M0,32 H28"),
    "W": (52, "M0,0 L10,64 L26,26 L42,64 L52,0"),
    "A": (42, "M0,64 V21 A21,21 0 0,1 42,21 V64 M0,38 H42"),
    "R": (40, "M0,64 V0 H20 A16,16 0 0,1 20,32 H0 M20,32 L40,64"),
    "D": (42, "M0,0 H14 A28,28 0 0,1 42,28 V36 A28,28 0 0,1 14,64 H0 Z"),
}


def logo():
    word = "HOMEWARD"
    stroke = 14
    gap = 23
    widths = [STROKE_LETTERS[ch][0] for ch in word]
    total = sum(widths) + gap * (len(word) - 1) + stroke
    scale = 452 / (total + 6)
    word_h = (64 + stroke + 6) * scale
    top = 196 - word_h - 4
    letters_outline, letters_shade, letters_face, letters_shine = [], [], [], []
    x = stroke / 2 + 3
    for index, ch in enumerate(word):
        width, d = STROKE_LETTERS[ch]
        seat = index % 4
        base, light, dark, outline = SEAT_COLOURS[seat]
        t = f"translate({fmt(x)},0)"
        common = dict(fill="none", stroke_linecap="round", stroke_linejoin="round", transform=t)
        letters_outline.append(path(d, stroke=INK, stroke_width=stroke + 7, **common))
        letters_shade.append(path(d, stroke=dark, stroke_width=stroke, **common))
        letters_face.append(path(d, stroke=base, stroke_width=stroke,
                                 **dict(common, transform=t + " translate(0,-2.5)")))
        letters_shine.append(path(d, stroke="#FFFFFF", stroke_width=3, opacity=0.45,
                                  **dict(common, transform=t + " translate(-2,-5)")))
        x += width + gap
    offset_x = (480 - total * scale) / 2
    word_group = group([
        group(letters_outline, transform="translate(0,4)", opacity="0.25"),
        group(letters_outline), group(letters_shade), group(letters_face), group(letters_shine)],
        transform=f"translate({fmt(offset_x)},{fmt(top + (stroke / 2 + 3) * scale)}) scale({fmt(scale)})")

    # A dotted road in the four seat colours curving up into a little house.
    hx, hy = 240, 58
    road = []
    for k in range(11):
        t = k / 10
        for side in (-1, 1):
            px = hx + side * (150 - 150 * t) * (1 - 0.25 * t)
            py = 78 - 44 * math.sin(math.pi * t * 0.9) * (1 - t) - 8 * t
            if abs(px - hx) < 44:
                continue
            seat = (k + (0 if side < 0 else 2)) % 4
            road.append(circle(px, py + 1.5, 5.5 - 2.5 * (1 - t), fill=INK, opacity=0.2))
            road.append(circle(px, py, 5.5 - 2.5 * (1 - t), fill=SEAT_COLOURS[seat][0],
                               stroke=INK, stroke_width=2))
    house = [
        path(house_d(hx, hy + 4, 92), fill=INK, opacity=0.2),
        path(polygon_d([(hx - 33, hy - 2), (hx, hy - 34), (hx + 33, hy - 2), (hx + 27, hy - 2),
                        (hx + 27, hy + 40), (hx - 27, hy + 40), (hx - 27, hy - 2)]), fill="#FFFFFF",
             stroke=INK, stroke_width=5, stroke_linejoin="round"),
        path(polygon_d([(hx - 40, hy - 1), (hx, hy - 40), (hx + 40, hy - 1)]), fill=SEAT_COLOURS[2][0],
             stroke=INK, stroke_width=5, stroke_linejoin="round", stroke_linecap="round"),
        rect(hx - 9, hy + 14, 18, 26, 6, fill=SEAT_COLOURS[3][0], stroke=INK, stroke_width=3.5),
        rect(hx - 21, hy + 6, 10, 10, 3, fill=SEAT_COLOURS[0][0], stroke=INK, stroke_width=2.5),
        rect(hx + 11, hy + 6, 10, 10, 3, fill=SEAT_COLOURS[1][0], stroke=INK, stroke_width=2.5),
        circle(hx + 4, hy + 28, 1.8, fill=INK),
    ]
    write("logo", 480, 200, "".join(road + house + [word_group]) + "\n")


# ---------------------------------------------------------------- match furniture

def counter():
    """The stack counter's badge, which sits on the shoulder of the tokens it counts: ink with a
    white rim, readable over every seat's colour and the board."""
    items = [circle(12, 12.9, 11.2, fill="#000000", opacity=0.25),
             circle(12, 12, 11.2, fill="#FFFFFF"),
             circle(12, 12, 9.4, fill=INK)]
    write("counter", 24, 24, "".join(items) + "\n")


def seat_glows():
    """The halo round the name plate and dice badge of the seat to play, in the seat's light
    tone: rings of falling strength, brightest where they meet the plate and the badge."""
    plate_w, plate_h = overlay.PANEL_SIZE
    badge = overlay.BADGE_SIZE
    for seat in range(4):
        centre, width, height = overlay.glow_box(seat)
        # SVG y runs down; the plate's centre in the sprite, and the badge's.
        plate_cy = height / 2 + centre
        badge_cy = plate_cy - overlay.badge_rise(seat)
        light = SEAT_COLOURS[seat][1]
        m = overlay.GLOW_MARGIN
        items = []
        for k in range(m, 0, -2):
            opacity = 0.5 * (1 - k / m) ** 1.6 + 0.04
            for cx, cy, w, h, r in ((width / 2, plate_cy, plate_w, plate_h, 26),
                                    (width / 2, badge_cy, badge, badge, 28)):
                items.append(rect(cx - w / 2 - k, cy - h / 2 - k, w + 2 * k, h + 2 * k, r + k,
                                  fill=light, opacity=round(opacity, 3)))
        write(f"seat_glow_{seat}", width, height, "".join(items) + "\n")


def token_marker():
    """Over a token that may be moved: a white ring round it with a halo, and an arrow pointing
    down at it, both edged in ink so that they read on every field and yard."""
    w, h = 60, 84
    cx, cy = w / 2, h / 2 + 12
    arrow = polygon_d([(cx - 12, 4), (cx + 12, 4), (cx, 20)])
    items = [circle(cx, cy, 27, fill="none", stroke="#FFFFFF", stroke_width=7, opacity=0.35),
             circle(cx, cy, 25.5, fill="none", stroke=INK, stroke_width=7),
             circle(cx, cy, 25.5, fill="none", stroke="#FFFFFF", stroke_width=4),
             path(arrow, fill=INK, opacity=0.35, transform="translate(0,1.5)"),
             path(arrow, fill="#FFFFFF", stroke=INK, stroke_width=3, stroke_linejoin="round")]
    write("token_marker", w, h, "".join(items) + "\n")


def token_key():
    """The key cap that stands over a marked token's arrow while the keyboard is in use: white
    with an ink edge and a darker lower lip, like a key; the number is the label drawn on it."""
    w = h = 30
    items = [rect(1.5, 3.5, w - 3, h - 4, 7, fill=INK),
             rect(1.5, 1.5, w - 3, h - 4.5, 7, fill="#FFFFFF", stroke=INK, stroke_width=3)]
    write("token_key", w, h, "".join(items) + "\n")


def token_focus():
    """The keyboard's focus round a marked token: a broad ring in the buttons' purple, edged in
    white and ink, outside the marker's own white ring."""
    w = h = 80
    c = w / 2
    items = [circle(c, c, 35, fill="none", stroke=INK, stroke_width=9),
             circle(c, c, 35, fill="none", stroke=PURPLE[0], stroke_width=6),
             circle(c, c, 31.5, fill="none", stroke="#FFFFFF", stroke_width=1.5)]
    write("token_focus", w, h, "".join(items) + "\n")


def no_move_strip():
    """Under the line that says a throw left nothing to move: ink with a white rim, across the
    lower edge of the dice badge."""
    w, h = overlay.NO_MOVE_SIZE
    items = [rect(1, 1, w - 2, h - 2, (h - 2) / 2, fill="#FFFFFF"),
             rect(3.5, 3.5, w - 7, h - 7, (h - 7) / 2, fill=INK)]
    write("no_move_strip", w, h, "".join(items) + "\n")


def notice_strip():
    """Under the line that says settings are not being kept: the counters' ink with a white rim,
    readable over every screen's background."""
    items = [rect(1, 1, 558, 54, 27, fill="#FFFFFF"),
             rect(3.5, 3.5, 553, 49, 24.5, fill=INK)]
    write("notice_strip", 560, 56, "".join(items) + "\n")


def level_pips():
    """Beside the computer's strength on the main menu: the pips of the settings screen's
    strength button, one, two or three of them lit in the button's purple."""
    w, h = 72, 22
    for level in range(3):
        items = []
        for k in range(3):
            px, lit = 11 + k * 25, k <= level
            items.append(circle(px, h / 2 + 1.2, 8.5, fill=PURPLE[3], opacity=0.25))
            items.append(circle(px, h / 2, 8.5, fill=PURPLE[0] if lit else "#FFFFFF",
                                stroke=PURPLE[2] if lit else PURPLE[1], stroke_width=2.5))
        write(f"level_pips_{level}", w, h, "".join(items) + "\n")


def hint_bubbles():
    """The first match's hint at the person's dice: a white bubble edged in ink, like the
    movable tokens' markers, with its tail towards the dice on its left, its right or above."""
    bw, bh = hint.BODY
    t = hint.TAIL
    for side in ("left", "right", "up"):
        w, h = (bw + t, bh) if side != "up" else (bw, bh + t)
        x0, y0 = (t, 0) if side == "left" else (0, t) if side == "up" else (0, 0)
        # The tail's base lies inside the body, whose edge it then covers: one outline.
        if side == "left":
            tail = [(x0 + 14, h / 2 - 17), (3, h / 2), (x0 + 14, h / 2 + 17)]
        elif side == "right":
            tail = [(bw - 14, h / 2 - 17), (w - 3, h / 2), (bw - 14, h / 2 + 17)]
        else:
            tail = [(w / 2 - 17, t + 14), (w / 2, 3), (w / 2 + 17, t + 14)]
        body = rounded_rect_d(x0 + 2.5, y0 + 2.5, bw - 5, bh - 9, 24)
        point = polygon_d(tail)
        shadow = "translate(0,4)"
        items = [path(body, fill="#000000", opacity=0.18, transform=shadow),
                 path(point, fill="#000000", opacity=0.18, transform=shadow),
                 path(point, fill=INK, stroke=INK, stroke_width=10, stroke_linejoin="round"),
                 path(body, fill="#FFFFFF", stroke=INK, stroke_width=5),
                 path(point, fill="#FFFFFF")]
        write(f"hint_bubble_{side}", w, h, "".join(items) + "\n")


CONFETTI_SHAPES = ["rect", "circle", "triangle", "streamer", "diamond"]


def confetti_piece(kind, x, y, size, angle, colour, dark):
    t = f"translate({fmt(x)},{fmt(y)}) rotate({fmt(angle)})"
    s = size
    if kind == "rect":
        return rect(-s / 2, -s / 4, s, s / 2, s / 8, fill=colour, transform=t)
    if kind == "circle":
        return circle(0, 0, s / 2.6, fill=colour, transform=t)
    if kind == "triangle":
        return path(polygon_d([(0, -s / 2), (s / 2, s / 2.5), (-s / 2, s / 2.5)]), fill=colour,
                    transform=t)
    if kind == "diamond":
        return path(polygon_d([(0, -s / 2), (s / 3, 0), (0, s / 2), (-s / 3, 0)]), fill=colour,
                    transform=t)
    return path(f"M{fmt(-s / 2)},0 Q{fmt(-s / 4)},{fmt(-s / 3)} 0,0 T{fmt(s / 2)},0", fill="none",
                stroke=colour, stroke_width=s / 5, stroke_linecap="round", transform=t)


def trophy(cx, top):
    gold, light, dark, outline = SEAT_COLOURS[0]
    defs = (linear_gradient("cup", [(0, light), (0.45, gold), (1, dark)], 0, 0, 1, 0)
            + linear_gradient("cupBase", [(0, "#6F5BD8"), (1, PURPLE[2])]))
    cup = (f"M{cx - 46},{top} H{cx + 46} V{top + 26} C{cx + 46},{top + 62} {cx + 24},{top + 80} {cx},{top + 82} "
           f"C{cx - 24},{top + 80} {cx - 46},{top + 62} {cx - 46},{top + 26} Z")
    handle = lambda side: (f"M{cx + side * 44},{top + 12} C{cx + side * 74},{top + 10} {cx + side * 74},{top + 50} "
                           f"{cx + side * 30},{top + 62}")
    items = [
        path(handle(-1), fill="none", stroke=outline, stroke_width=15, stroke_linecap="round"),
        path(handle(1), fill="none", stroke=outline, stroke_width=15, stroke_linecap="round"),
        path(handle(-1), fill="none", stroke=gold, stroke_width=8, stroke_linecap="round"),
        path(handle(1), fill="none", stroke=gold, stroke_width=8, stroke_linecap="round"),
        rect(cx - 9, top + 78, 18, 22, 3, fill=dark, stroke=outline, stroke_width=3.5),
        rect(cx - 34, top + 96, 68, 14, 5, fill=gold, stroke=outline, stroke_width=3.5),
        rect(cx - 44, top + 108, 88, 20, 7, fill="url(#cupBase)", stroke=PURPLE[3], stroke_width=3.5),
        path(cup, fill="url(#cup)", stroke=outline, stroke_width=4, stroke_linejoin="round"),
        rect(cx - 50, top - 8, 100, 14, 6, fill=light, stroke=outline, stroke_width=4),
        path(polygon_d(star_points(cx, top + 36, 19, 8.5)), fill="#FFFFFF", stroke=dark,
             stroke_width=2, stroke_linejoin="round"),
        path(f"M{cx - 34},{top + 14} C{cx - 34},{top + 40} {cx - 26},{top + 56} {cx - 14},{top + 66}",
             fill="none", stroke="#FFFFFF", stroke_width=5, stroke_linecap="round", opacity=0.55),
    ]
    return items, defs


def star_points(cx, cy, outer, inner, count=5):
    points = []
    for k in range(count * 2):
        a = math.pi * k / count - math.pi / 2
        r = outer if k % 2 == 0 else inner
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def winner_window():
    defs = linear_gradient("winCard", [(0, "#FFFFFF"), (1, "#F7F4FF")])
    items = [rect(12, 26, 536, 386, 40, fill="#000000", opacity=0.18),
             rect(12, 16, 536, 390, 40, fill=PURPLE[2]),
             rect(12, 12, 536, 386, 40, fill="url(#winCard)"),
             rect(18, 18, 524, 374, 35, fill="none", stroke=PURPLE[1], stroke_width=3, opacity=0.5)]
    cx = 280
    for k in range(12):
        a0 = math.radians(-180 + k * 15 + 3.5)
        a1 = math.radians(-180 + k * 15 + 11.5)
        items.append(path(polygon_d([(cx, 118), (cx + 236 * math.cos(a0), 118 + 94 * math.sin(a0)),
                                     (cx + 236 * math.cos(a1), 118 + 94 * math.sin(a1))]),
                          fill="#FFEFB8", opacity=0.75))
    cup_items, cup_defs = trophy(cx, 46)
    items += cup_items
    spots = [(70, 60, 18, 20), (120, 40, 14, -30), (180, 90, 12, 45), (410, 42, 16, 15),
             (470, 78, 18, -20), (380, 100, 12, 60), (60, 130, 13, 70), (500, 140, 13, -50),
             (150, 150, 11, 10), (420, 160, 12, 35), (230, 30, 10, 80), (330, 32, 11, -60),
             (100, 190, 10, 20), (460, 200, 10, -15), (40, 90, 9, 0), (520, 40, 9, 45)]
    for i, (x, y, size, angle) in enumerate(spots):
        seat = i % 4
        items.append(confetti_piece(CONFETTI_SHAPES[i % len(CONFETTI_SHAPES)], x, y, size * 1.3, angle,
                                    SEAT_COLOURS[seat][0], SEAT_COLOURS[seat][2]))
    items += [rect(52, 236, 456, 136, 28, fill=PURPLE[1], opacity=0.12),
              path(dashed_polyline_d([(150, 226), (410, 226)], 2, 10), stroke=PURPLE[1], stroke_width=3,
                   stroke_linecap="round", fill="none", opacity=0.8)]
    write("winner_window", 560, 420, "".join(items) + "\n", defs + cup_defs)


def rules_panel():
    """The card the rules are written on, a sheet of the winner card's kind: opaque white on a
    purple lip, so that nothing of the screen behind shows through the text."""
    w, h = 660, 1080
    defs = linear_gradient("rulesCard", [(0, "#FFFFFF"), (1, "#F7F4FF")])
    items = [rect(8, 18, w - 16, h - 22, 44, fill="#000000", opacity=0.14),
             rect(8, 10, w - 16, h - 18, 44, fill=PURPLE[2]),
             rect(8, 6, w - 16, h - 20, 44, fill="url(#rulesCard)"),
             rect(14, 12, w - 28, h - 32, 39, fill="none", stroke=PURPLE[1], stroke_width=3,
                  opacity=0.5)]
    write("rules_panel", w, h, "".join(items) + "\n", defs)


def blackout():
    write("blackout", 16, 16, rect(0, 0, 16, 16, fill="#000000") + "\n")


# The backgrounds are soft gradients and faint shapes that fill the screen: at half the pixels
# they look the same, and the menu's first frame comes a screenful of rasterising sooner.
BACKGROUND_RASTER_SCALE = 0.5


def backgrounds():
    defs = (linear_gradient("menuSky", [(0, "#CFE9FF"), (0.55, "#E9E3FF"), (1, "#FFE6F0")])
            + radial_gradient("menuGlow", [(0, "#FFFFFF", 0.7), (1, "#FFFFFF", 0)], 0.5, 0.5, 0.5))
    items = [rect(0, 0, 720, 1280, fill="url(#menuSky)"),
             circle(360, 420, 420, fill="url(#menuGlow)")]
    cross = []
    for (x, y, w, h) in [(300, 0, 120, 1280), (0, 580, 720, 120)]:
        cross.append(rect(x, y, w, h, 0, fill="#FFFFFF", opacity=0.22))
    for k in range(-1, 17):
        cross.append(rect(304, k * 80 + 44, 32, 32, 8, fill="#FFFFFF", opacity=0.3))
        cross.append(rect(384, k * 80 + 4, 32, 32, 8, fill="#FFFFFF", opacity=0.3))
    for k in range(0, 9):
        cross.append(rect(k * 80 + 4, 584, 32, 32, 8, fill="#FFFFFF", opacity=0.3))
        cross.append(rect(k * 80 + 44, 664, 32, 32, 8, fill="#FFFFFF", opacity=0.3))
    items.append(group(cross, transform="rotate(-12 360 640)"))
    spots = [(80, 120, 34, 15), (620, 170, 28, -20), (130, 360, 22, 40), (600, 420, 36, 10),
             (90, 880, 30, -35), (640, 820, 24, 25), (180, 1130, 34, 5), (560, 1150, 30, -10),
             (360, 90, 20, 30), (40, 600, 20, 0), (690, 620, 18, 45), (360, 1230, 22, 15),
             (250, 230, 14, 60), (480, 300, 16, -40), (220, 980, 16, 20), (500, 1010, 14, 70)]
    for i, (x, y, size, angle) in enumerate(spots):
        seat = i % 4
        items.append(group([shape(seat, 0, 0, size * 1.6, SEAT_COLOURS[seat][0], stroke="none")],
                           transform=f"translate({x},{y}) rotate({angle})", opacity="0.35"))
    write("background_menu", 720, 1280, "".join(items) + "\n", defs, BACKGROUND_RASTER_SCALE)

    defs = (linear_gradient("table", [(0, "#3E6F7A"), (1, "#2B4F5C")])
            + radial_gradient("tableLight", [(0, "#FFFFFF", 0.16), (1, "#FFFFFF", 0)], 0.5, 0.5, 0.5))
    items = [rect(0, 0, 720, 1280, fill="url(#table)"),
             circle(360, 640, 560, fill="url(#tableLight)")]
    grain = []
    for k in range(-20, 40):
        grain.append(path(f"M{k * 48},0 L{k * 48 - 640},1280", stroke="#FFFFFF", stroke_width=14,
                          opacity=0.025, fill="none"))
    items += grain
    items += [rect(0, 0, 720, 10, fill="#000000", opacity=0.12),
              rect(0, 1270, 720, 10, fill="#000000", opacity=0.12)]
    write("background_match", 720, 1280, "".join(items) + "\n", defs, BACKGROUND_RASTER_SCALE)


# ---------------------------------------------------------------- capture fragments

def fragment_items(index, seat):
    base, light, dark, outline = SEAT_COLOURS[seat]
    edge = dict(stroke=dark, stroke_width=1.4, stroke_linejoin="round")
    if index == 0:
        return [path(polygon_d([(4, 19), (12, 3), (20, 17)]), fill=base, **edge),
                path(polygon_d([(8, 16), (12, 8), (14, 14)]), fill=light, opacity=0.7)]
    if index == 1:
        return [rect(5, 5, 14, 14, 3, fill=base, transform="rotate(20 12 12)", **edge),
                rect(7.5, 7.5, 6, 5, 2, fill=light, opacity=0.7, transform="rotate(20 12 12)")]
    if index == 2:
        return [circle(12, 12, 8, fill=base, **edge), circle(9.5, 9, 2.6, fill="#FFFFFF", opacity=0.75)]
    if index == 3:
        return [path(polygon_d(star_points(12, 12.5, 10, 4.6)), fill=base, **edge),
                circle(10.5, 10.5, 1.6, fill="#FFFFFF", opacity=0.7)]
    if index == 4:
        return [path(polygon_d([(3, 10), (11, 3), (21, 7), (17, 20), (7, 18)]), fill=base, **edge),
                path(polygon_d([(7, 10), (11, 6), (15, 8), (10, 13)]), fill=light, opacity=0.7)]
    d = "M5,15 C8,7 10.5,7 12,12 S16,17 19,9"
    return [path(d, fill="none", stroke=dark, stroke_width=6, stroke_linecap="round"),
            path(d, fill="none", stroke=base, stroke_width=3.6, stroke_linecap="round")]


def fragments():
    for seat, name in enumerate(COLOUR_NAMES):
        for index in range(6):
            write(f"fragment_{name}_{index}", 24, 24, "".join(fragment_items(index, seat)) + "\n")


def main():
    tokens()
    dice()
    dice_badges()
    panels()
    buttons()
    seat_kinds()
    level_buttons()
    switch_buttons()
    text_field()
    flags()
    rules_pictures()
    route_picture()
    finish_picture()
    stack_picture()
    six_picture()
    logo()
    counter()
    seat_glows()
    token_marker()
    token_key()
    token_focus()
    no_move_strip()
    notice_strip()
    level_pips()
    hint_bubbles()
    winner_window()
    rules_panel()
    blackout()
    backgrounds()
    fragments()


if __name__ == "__main__":
    main()
