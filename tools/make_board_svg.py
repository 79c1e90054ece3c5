#!/usr/bin/env python3
"""Draws assets/sprites/board.svg from board_geometry.

The output is plain SVG 1.1 within what nanosvg (SDL_image) rasterises: paths, rects,
circles, gradients, opacity and transforms; no filters, masks, clip paths, text or <use>.
The seat palette and the seat shapes live here; any other sprite drawn by script should take
its colours and shapes from this module so that the game keeps one look.
"""

import math
import os
import sys

import board_geometry as geo

# Per seat: base, light, dark, outline; seats are yellow, green, red, blue.
SEAT_COLOURS = [
    ("#F7C325", "#FFE27A", "#D99A00", "#7A5200"),
    ("#37B866", "#84E0A2", "#208C47", "#0F5228"),
    ("#EC4A4A", "#FF928C", "#C02A31", "#6E1217"),
    ("#3A8AEC", "#86BDFF", "#1F5FBE", "#0F336B"),
]
SEAT_PALE = ["#FFF6D6", "#E3F7EA", "#FDE3E2", "#E1EEFD"]
SEAT_SHAPES = ["circle", "square", "triangle", "diamond"]
INK = "#2E3347"
CELL_BORDER = "#C8CDD6"
BOARD_LIGHT = "#FBF6EC"
BOARD_DARK = "#EFE4D1"
CROSS_BED = "#E4D8C3"

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites",
                      "board.svg")


def fmt(value):
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def pct(fraction):
    """Bounding-box gradient coordinates; nanosvg reads bare numbers there as user units."""
    return fmt(fraction * 100) + "%"


def document(width, height, body, defs="", raster_scale=None):
    """raster_scale below 1 lets the game rasterise a soft picture with fewer pixels than it is
    drawn at and stretch it smoothly: a screen-filling gradient costs a quarter at 0.5."""
    defs_block = f"<defs>{defs}</defs>\n" if defs else ""
    detail = f' data-raster-scale="{fmt(raster_scale)}"' if raster_scale else ""
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{width}" '
            f'height="{height}" viewBox="0 0 {width} {height}"{detail}>\n{defs_block}{body}</svg>\n')


def linear_gradient(gid, stops, x1=0, y1=0, x2=0, y2=1):
    stop_tags = "".join(
        f'<stop offset="{fmt(offset)}" stop-color="{colour}"'
        + (f' stop-opacity="{fmt(opacity)}"' if opacity != 1 else "") + "/>"
        for offset, colour, opacity in (s if len(s) == 3 else (*s, 1) for s in stops))
    return (f'<linearGradient id="{gid}" x1="{pct(x1)}" y1="{pct(y1)}" x2="{pct(x2)}" '
            f'y2="{pct(y2)}">{stop_tags}</linearGradient>')


def attrs(**kw):
    return "".join(f' {k.replace("_", "-")}="{fmt(v) if isinstance(v, (int, float)) else v}"'
                   for k, v in kw.items() if v is not None)


def rect(x, y, w, h, rx=0, **kw):
    return f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}"' \
           f'{attrs(rx=rx or None, **kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{attrs(**kw)}/>'


def path(d, **kw):
    return f'<path d="{d}"{attrs(**kw)}/>'


def polygon_d(points):
    return "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points) + " Z"


def shape_d(shape, cx, cy, size):
    """Outline of a seat shape whose visual extent is about size across."""
    if shape == "circle":
        r = size / 2
        return (f"M{fmt(cx - r)},{fmt(cy)} A{fmt(r)},{fmt(r)} 0 1,0 {fmt(cx + r)},{fmt(cy)} "
                f"A{fmt(r)},{fmt(r)} 0 1,0 {fmt(cx - r)},{fmt(cy)} Z")
    if shape == "square":
        h = size * 0.43
        k = size * 0.12
        return (f"M{fmt(cx - h + k)},{fmt(cy - h)} H{fmt(cx + h - k)} "
                f"Q{fmt(cx + h)},{fmt(cy - h)} {fmt(cx + h)},{fmt(cy - h + k)} V{fmt(cy + h - k)} "
                f"Q{fmt(cx + h)},{fmt(cy + h)} {fmt(cx + h - k)},{fmt(cy + h)} H{fmt(cx - h + k)} "
                f"Q{fmt(cx - h)},{fmt(cy + h)} {fmt(cx - h)},{fmt(cy + h - k)} V{fmt(cy - h + k)} "
                f"Q{fmt(cx - h)},{fmt(cy - h)} {fmt(cx - h + k)},{fmt(cy - h)} Z")
    if shape == "triangle":
        half = size * 0.54
        height = half * math.sqrt(3)
        top = cy - height * 0.55
        return polygon_d([(cx, top), (cx + half, top + height), (cx - half, top + height)])
    half = size * 0.56
    return polygon_d([(cx, cy - half), (cx + half * 0.86, cy), (cx, cy + half),
                      (cx - half * 0.86, cy)])


def shape(seat, cx, cy, size, fill, **kw):
    """A seat shape; the triangle and diamond get rounded corners from a matching stroke."""
    name = SEAT_SHAPES[seat]
    if name in ("triangle", "diamond"):
        kw.setdefault("stroke", fill)
        kw.setdefault("stroke_width", size * 0.14)
        kw.setdefault("stroke_linejoin", "round")
        return path(shape_d(name, cx, cy, size * 0.9), fill=fill, **kw)
    return path(shape_d(name, cx, cy, size), fill=fill, **kw)


def arrow_d(cx, cy, dx, dy, size):
    """A block arrow centred on (cx, cy) pointing along (dx, dy)."""
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    vx, vy = -uy, ux
    local = [(-0.5, -0.16), (0.02, -0.16), (0.02, -0.42), (0.5, 0), (0.02, 0.42), (0.02, 0.16),
             (-0.5, 0.16)]
    return polygon_d([(cx + (a * ux + b * vx) * size, cy + (a * uy + b * vy) * size)
                      for a, b in local])


def chevron_d(cx, cy, dx, dy, size):
    """A filled arrowhead centred on (cx, cy) pointing along (dx, dy)."""
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    vx, vy = -uy, ux
    local = [(0.45, 0), (-0.35, -0.5), (-0.15, 0), (-0.35, 0.5)]
    return polygon_d([(cx + (a * ux + b * vx) * size, cy + (a * uy + b * vy) * size)
                      for a, b in local])


def cell_origin(cell):
    c, r = cell
    return c * geo.CELL, r * geo.CELL


def cell_centre(cell):
    x, y = cell_origin(cell)
    return x + geo.CELL / 2, y + geo.CELL / 2


def field_tile(cell, fill, stroke, inset=3.0, rx=8):
    x, y = cell_origin(cell)
    side = geo.CELL - 2 * inset
    return (rect(x + inset, y + inset + 1.6, side, side, rx, fill="#000000", opacity=0.08)
            + rect(x + inset, y + inset, side, side, rx, fill=fill, stroke=stroke,
                   stroke_width=1.5))


def board_defs():
    defs = [linear_gradient("boardBase", [(0, BOARD_LIGHT), (1, BOARD_DARK)])]
    for seat, (base, light, dark, _) in enumerate(SEAT_COLOURS):
        defs.append(linear_gradient(f"yard{seat}", [(0, light), (0.55, base), (1, dark)]))
        defs.append(linear_gradient(f"tile{seat}", [(0, light), (0.6, base)]))
        defs.append(linear_gradient(f"finish{seat}", [(0, base), (1, light)],
                                    *_towards_centre(seat)))
    return "".join(defs)


def _towards_centre(seat):
    """Gradient vector of a finish triangle, from its outer side to the board centre."""
    return [(0.5, 1, 0.5, 0), (0, 0.5, 1, 0.5), (0.5, 0, 0.5, 1), (1, 0.5, 0, 0.5)][seat]


def draw_base():
    size = geo.BOARD_SIZE
    out = [rect(0, 0, size, size, 30, fill="url(#boardBase)"),
           rect(1.5, 1.5, size - 3, size - 3, 29, fill="none", stroke="#DCCDB3",
                stroke_width=3)]
    c0, r0, c1, r1 = geo.CENTRE
    span_lo, span_hi = c0 * geo.CELL - 4, (c1 + 1) * geo.CELL + 4
    out.append(rect(span_lo, 6, span_hi - span_lo, size - 12, 14, fill=CROSS_BED))
    out.append(rect(6, span_lo, size - 12, span_hi - span_lo, 14, fill=CROSS_BED))
    return out


def draw_yard(seat):
    base, light, dark, outline = SEAT_COLOURS[seat]
    c0, r0, c1, r1 = geo.YARDS[seat]
    x, y = c0 * geo.CELL + 8, r0 * geo.CELL + 8
    side = (c1 - c0 + 1) * geo.CELL - 16
    out = [rect(x, y + 4, side, side, 26, fill=outline, opacity=0.25),
           rect(x, y, side, side, 26, fill=f"url(#yard{seat})"),
           rect(x + 3, y + 3, side - 6, side - 6, 23, fill="none", stroke="#FFFFFF",
                stroke_width=2, opacity=0.35)]
    cx, cy = x + side / 2, y + side / 2
    panel = 196
    out.append(rect(cx - panel / 2, cy - panel / 2 + 5, panel, panel, 30, fill=outline,
                    opacity=0.3))
    out.append(rect(cx - panel / 2, cy - panel / 2, panel, panel, 30, fill="#FFFFFF"))
    for px, py in geo.yard_positions(seat):
        sx, sy = px + geo.BOARD_SIZE / 2, geo.BOARD_SIZE / 2 - py
        out.append(circle(sx, sy, 26, fill=SEAT_PALE[seat]))
        out.append(circle(sx, sy + 1.5, 22, fill=dark, opacity=0.18))
        out.append(circle(sx, sy, 22, fill=SEAT_PALE[seat], stroke=base, stroke_width=3.5))
    out.append(shape(seat, cx, cy, 26, base, opacity=0.85))
    return out


def draw_track():
    out = []
    track = geo.track_cells()
    for cell in track:
        out.append(field_tile(cell, "#FFFFFF", CELL_BORDER))
    for seat, index in enumerate(geo.start_fields):
        dark = SEAT_COLOURS[seat][2]
        cell = track[index]
        nxt = track[(index + 1) % len(track)]
        dx, dy = nxt[0] - cell[0], nxt[1] - cell[1]
        out.append(field_tile(cell, f"url(#tile{seat})", dark))
        cx, cy = cell_centre(cell)
        out.append(shape(seat, cx - dx * 5, cy - dy * 5, 17, "#FFFFFF"))
        out.append(path(chevron_d(cx + dx * 11.5, cy + dy * 11.5, dx, dy, 11), fill="#FFFFFF",
                        stroke="#FFFFFF", stroke_width=1, stroke_linejoin="round"))
    for seat in range(geo.SEAT_COUNT):
        cell = track[geo.turn_field(seat)]
        into = geo.home_cells(seat)[0]
        dx, dy = into[0] - cell[0], into[1] - cell[1]
        cx, cy = cell_centre(cell)
        out.append(path(arrow_d(cx, cy, dx, dy, 24), fill=SEAT_COLOURS[seat][0],
                        stroke=SEAT_COLOURS[seat][2], stroke_width=1.2, stroke_linejoin="round"))
    return out


def draw_home_columns():
    out = []
    for seat in range(geo.SEAT_COUNT):
        for cell in geo.home_cells(seat)[:-1]:
            out.append(field_tile(cell, f"url(#tile{seat})", SEAT_COLOURS[seat][2]))
            cx, cy = cell_centre(cell)
            out.append(circle(cx, cy, 4, fill="#FFFFFF", opacity=0.55))
    return out


def draw_centre():
    c0, r0, c1, r1 = geo.CENTRE
    lo, hi = c0 * geo.CELL, (c1 + 1) * geo.CELL
    mid = (lo + hi) / 2
    corners = {"bl": (lo, hi), "br": (hi, hi), "tl": (lo, lo), "tr": (hi, lo)}
    sides = [("bl", "br"), ("tl", "bl"), ("tr", "tl"), ("br", "tr")]
    out = [rect(lo + 2, lo + 4, hi - lo - 4, hi - lo - 4, 10, fill="#000000", opacity=0.1),
           rect(lo + 2, lo + 2, hi - lo - 4, hi - lo - 4, 10, fill="#FFFFFF")]
    for seat, (a, b) in enumerate(sides):
        points = [corners[a], corners[b], (mid, mid)]
        inset = [(px + (mid - px) * 0.06, py + (mid - py) * 0.06) for px, py in points]
        out.append(path(polygon_d(inset), fill=f"url(#finish{seat})",
                        stroke=SEAT_COLOURS[seat][2], stroke_width=2, stroke_linejoin="round"))
    out.append(circle(mid, mid + 1.5, 15, fill="#000000", opacity=0.12))
    out.append(circle(mid, mid, 15, fill="#FFFFFF"))
    out.append(path(house_d(mid, mid, 17), fill=INK))
    return out


def house_d(cx, cy, size):
    """A small house: the finish of the race."""
    s = size / 2
    return polygon_d([(cx, cy - s), (cx + s, cy - s * 0.05), (cx + s * 0.62, cy - s * 0.05),
                      (cx + s * 0.62, cy + s * 0.8), (cx + s * 0.2, cy + s * 0.8),
                      (cx + s * 0.2, cy + s * 0.3), (cx - s * 0.2, cy + s * 0.3),
                      (cx - s * 0.2, cy + s * 0.8), (cx - s * 0.62, cy + s * 0.8),
                      (cx - s * 0.62, cy - s * 0.05), (cx - s, cy - s * 0.05)])


def board_svg():
    parts = draw_base()
    for seat in range(geo.SEAT_COUNT):
        parts += draw_yard(seat)
    parts += draw_track() + draw_home_columns() + draw_centre()
    return document(geo.BOARD_SIZE, geo.BOARD_SIZE, "\n".join(parts) + "\n", board_defs())


def main():
    failures = geo.check()
    if failures:
        sys.exit("board geometry: " + "; ".join(failures))
    with open(OUTPUT, "w", encoding="utf-8") as out:
        out.write(board_svg())
    print("wrote", os.path.normpath(OUTPUT))


if __name__ == "__main__":
    main()
