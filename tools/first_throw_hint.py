"""The first match's hint at the person's dice, for make_match_layout: one bubble per seat,
beside the dice of the seats below the board, under the plate of the seats above it (beside
their dice stands the pause button), and the FirstThrowHint object that shows one of them.

The bubbles are lifted above the board's tokens, counters and bursts, and stay under the
overlay's blackout, so that a pause covers the hint as it covers the dice.
"""

import match_overlay as overlay

CANVAS = overlay.CANVAS
SEATS = overlay.SEATS
# The bubble's body and the tail that points at the dice (tools/make_sprites.py draws them): a
# bubble beside a dice below the board fits between the two dice badges there.
BODY = (212, 104)
TAIL = 22
HINT_CANVAS = '<canvas order="4"/>'
# How far the tail's tip stays from what it points at.
GAP = 4


def bubble_path(seat):
    return f"{CANVAS}/ThrowHint/P{seat + 1}"


def bubble(seat):
    """(x, y, w, h, sprite, text offset) of the seat's bubble on the canvas."""
    x, badge_y, plate_y = overlay.PANEL_X[seat], overlay.BADGE_Y[seat], overlay.PANEL_Y[seat]
    if badge_y > 0:
        # Under the plate, pointing up at it and at the dice above it.
        top = plate_y - overlay.PANEL_SIZE[1] / 2 - GAP
        h = BODY[1] + TAIL
        return x, top - h / 2, BODY[0], h, "hint_bubble_up", (0, -TAIL / 2)
    # Beside the dice badge, towards the middle of the screen.
    w = BODY[0] + TAIL
    edge = overlay.BADGE_SIZE / 2 + GAP
    if x < 0:
        return x + edge + w / 2, badge_y, w, BODY[1], "hint_bubble_left", (TAIL / 2, 0)
    return x - edge - w / 2, badge_y, w, BODY[1], "hint_bubble_right", (-TAIL / 2, 0)


def write_bubbles(out):
    """Inside the screen's canvas, after the board."""
    def bubbles():
        for seat in SEATS:
            x, y, w, h, sprite, (tx, ty) = bubble(seat)

            def text():
                out.object("Text", tx, ty + 3, BODY[0] - 22, BODY[1] - 14, parts=[
                    f'<text value="" size="22" color="{overlay.INK}" bold="true"/>'])

            out.object(f"P{seat + 1}", x, y, w, h, active=False,
                       parts=[f'<image sprite="{sprite}"/>', HINT_CANVAS], children=text)

    out.object("ThrowHint", children=bubbles)


def write_controller(out):
    """The object that shows the hint, at the root of the layout."""
    def refs(name, paths):
        return [f'  <field name="{name}">'] + [f'    <ref path="{p}"/>' for p in paths] + \
            ["  </field>"]

    fields = refs("diceButtons", [overlay.dice_path(s) for s in SEATS])
    fields += refs("bubbles", [bubble_path(s) for s in SEATS])
    fields += refs("bubbleTexts", [f"{bubble_path(s)}/Text" for s in SEATS])
    out.object("FirstThrowHint", parts=['<behaviour type="FirstThrowHint">'] + fields +
               ["</behaviour>"])
