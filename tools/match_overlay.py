"""The match screen's overlay, for make_match_layout: the seat panels with their names and dice,
the pause button, the pause group, the winner window, the match music, the turn cue, the GameUI
object and the store's notice line.

Everything here is drawn after the board, so it lies above it; the blackout comes after the pause
button and the seat panels, so that while it is shown no tap reaches the board or the dice. The
sorting order holds across the whole screen, so the blackout and everything shown over it are
lifted above the board's own orders (tokens, counters, bursts), and the store's notice above
them. The pause group comes last and opens over the winner window when the back key or a loss
of focus pauses a finished match. The overlay's own buttons are at least 120 units across, a
fingertip on a phone.
"""

import match_rules

CANVAS = "Canvas"
SEATS = range(4)
SCREEN_W, SCREEN_H = 720, 1280
INK = "#2e3347ff"
WHITE = "#ffffffff"

# Seats 1 and 2 sit above the board, 0 and 3 below it, each on the side of its yard.
PANEL_X = [-190, -190, 190, 190]
PANEL_Y = [-400, 400, 400, -400]
BADGE_Y = [-515, 515, 515, -515]
# The panel sprite keeps its name field right of the seat emblem.
NAME_OFFSET = (33, 3)
PAUSE_Y = 560
# The winner card spans 420 units upwards from -210; the button to play again stands under it.
PLAY_AGAIN_Y = -300
# The pause's row of small buttons, inside the board's lower edge (-330).
PAUSE_ROW_Y = -255
PAUSE_ROW_STEP = 160
# The dice is the button a person taps most: at least 9 mm on a 6-inch phone held upright,
# where the 720 units of the canvas's width span about 64 mm.
DICE_SIZE = 104
BADGE_SIZE = 136
PANEL_SIZE = (300, 84)
# The glow of the seat to play reaches this far beyond its plate and its dice badge.
GLOW_MARGIN = 22
# The line that says a throw left nothing to move lies across the badge's outer edge, below the
# dice's face, so that the number thrown stays in view.
NO_MOVE_SIZE = (224, 44)

# The winner's name and its "wins" line are written on the white card in a tone of the seat's
# colour that stands at least 4.5:1 against it: the dark tone of red and blue, the outline tone
# of yellow and green (their dark tones reach only about 2:1 and 3.6:1).
SEAT_COLOURS = [("yellow", "#7a5200ff"), ("green", "#0f5228ff"), ("red", "#c02a31ff"),
                ("blue", "#1f5fbeff")]

PAUSE_BUTTON_PATH = f"{CANVAS}/PauseButton"
# The line that tells what an online room does: a seat that timed out or went to the computer, a
# lost connection, the host gone. It lies along the bottom edge, under the lower dice badges.
ROOM_NOTICE_PATH = f"{CANVAS}/RoomNotice"
ROOM_NOTICE_Y = -612
BLACKOUT_PATH = f"{CANVAS}/Blackout"
WINNER_PATHS = {"winnerWindow": f"{CANVAS}/WinnerWindow",
                "winnerNameText": f"{CANVAS}/WinnerName",
                "winsText": f"{CANVAS}/Wins",
                "playAgainButton": f"{CANVAS}/PlayAgain",
                "playAgainText": f"{CANVAS}/PlayAgain/Label"}
PAUSE_PATHS = {"pauseTextTf": f"{CANVAS}/PauseTitle",
               "musicButton": f"{CANVAS}/MusicSwitch",
               "soundButton": f"{CANVAS}/SoundSwitch",
               "homeButton": f"{CANVAS}/Home",
               "pausePlayButton": f"{CANVAS}/Resume",
               "quenzoLogo": f"{CANVAS}/PauseLogo",
               "rulesButton": f"{CANVAS}/RulesButton"}
MATCH_MUSIC = "MatchMusic"
# Above the tokens (1, and 2 while movable), the stack counters (3) and the capture burst (4).
OVERLAY_CANVAS = '<canvas order="5"/>'
NOTICE_CANVAS = '<canvas order="6"/>'
TURN_CUE = "TurnCue"


def panel_path(seat):
    return f"{CANVAS}/Seats/P{seat + 1}"


def name_path(seat):
    return f"{panel_path(seat)}/Name"


def dice_path(seat):
    return f"{panel_path(seat)}/Badge/Dice"


def glow_path(seat):
    return f"{panel_path(seat)}/Glow"


def no_move_path(seat):
    return f"{panel_path(seat)}/Badge/NoMove"


def badge_rise(seat):
    """How far the seat's dice badge stands above (positive) or below its name plate."""
    return BADGE_Y[seat] - PANEL_Y[seat]


def glow_box(seat):
    """(centre y relative to the plate, width, height) of the glow around plate and badge."""
    rise = badge_rise(seat)
    reach = abs(rise) + BADGE_SIZE / 2 + GLOW_MARGIN
    back = PANEL_SIZE[1] / 2 + GLOW_MARGIN
    height = reach + back
    centre = (reach - back) / 2 * (1 if rise > 0 else -1)
    return centre, PANEL_SIZE[0] + 2 * GLOW_MARGIN, height


def write_seats(out):
    def seat(seat):
        glow_y, glow_w, glow_h = glow_box(seat)
        # Drawn first, behind the plate and the badge; the plate is a child of its own so that
        # the glow can lie under it.
        out.object("Glow", 0, glow_y, glow_w, glow_h, active=False,
                   parts=[f'<image sprite="seat_glow_{seat}"/>',
                          '<animator controller="seat_glow"/>'])
        out.object("Plate", w=PANEL_SIZE[0], h=PANEL_SIZE[1],
                   parts=[f'<image sprite="panel_{seat}"/>'])
        out.object("Name", NAME_OFFSET[0], NAME_OFFSET[1], 190, 44, parts=[
            f'<text value="" size="26" color="{INK}" bold="true" oneLine="true"/>'])

        def badge():
            out.object("Dice", 0, 0, DICE_SIZE, DICE_SIZE, parts=[
                '<image sprite="dice_1"/>',
                f'<button onClick="Game.ThrowDice" arg="{seat}" interactable="false" '
                'keys="enter space"/>',
                '<animator controller="dice"/>',
            ])
            edge = BADGE_SIZE / 2 * (1 if badge_rise(seat) > 0 else -1)
            out.object("NoMove", 0, edge, *NO_MOVE_SIZE, active=False, parts=[
                '<image sprite="no_move_strip"/>',
                f'<text value="" size="22" color="{WHITE}" bold="true"/>'])

        out.object("Badge", 0, badge_rise(seat), BADGE_SIZE, BADGE_SIZE,
                   parts=[f'<image sprite="dice_badge_{seat}"/>'], children=badge)

    def seats():
        for s in SEATS:
            out.object(f"P{s + 1}", PANEL_X[s], PANEL_Y[s], *PANEL_SIZE,
                       parts=['<animator controller="seat"/>'], children=lambda s=s: seat(s))

    out.object("Seats", children=seats)


def game_fields():
    """The fields of Game that lie in the overlay: the seats' plates, glows and no-move lines,
    and the turn cue."""
    fields = refs("seatPlates", [panel_path(s) for s in SEATS])
    fields += refs("seatGlows", [glow_path(s) for s in SEATS])
    fields += refs("noMoveTexts", [no_move_path(s) for s in SEATS])
    fields.append(f'<field name="turnCue" ref="{TURN_CUE}"/>')
    fields.append(f'<field name="roomNotice" ref="{ROOM_NOTICE_PATH}"/>')
    fields.append(f'<field name="roomNoticeText" ref="{ROOM_NOTICE_PATH}/Text"/>')
    return fields


def button(name, x, y, size, sprite, handler, keys=""):
    pressed_by = f' keys="{keys}"' if keys else ""
    return dict(name=name, x=x, y=y, w=size, h=size, active=False,
                parts=[f'<image sprite="{sprite}" preserveAspect="true"/>',
                       f'<button onClick="GameUI.{handler}"{pressed_by}/>', OVERLAY_CANVAS])


def write_overlay(out):
    """The overlay's objects inside the screen's canvas, after the board."""
    write_seats(out)
    out.object("PauseButton", 0, PAUSE_Y, 120, 120,
               parts=['<image sprite="button_pause" preserveAspect="true"/>',
                      '<button onClick="GameUI.PauseButton"/>'])
    out.object("RoomNotice", 0, ROOM_NOTICE_Y, 620, 52, active=False,
               parts=['<image sprite="notice_strip"/>', OVERLAY_CANVAS],
               children=lambda: out.object("Text", w=580, h=52, parts=[
                   f'<text value="" size="22" color="{WHITE}" bold="true" oneLine="true"/>']))
    out.object("Blackout", w=SCREEN_W, h=SCREEN_H, active=False,
               parts=['<image sprite="blackout" color="#000000b8"/>',
                      '<button onClick="GameUI.BlackoutButton"/>', OVERLAY_CANVAS])
    out.object("WinnerWindow", 0, 0, 560, 420, active=False,
               parts=['<image sprite="winner_window"/>',
                      '<button onClick="GameUI.WinnerWindowClick" keys="enter"/>',
                      OVERLAY_CANVAS])
    # Both lines sit in the card's lower band, under the cup.
    out.object("WinnerName", 0, -62, 440, 60, active=False,
               parts=[f'<text value="" size="44" color="{INK}" bold="true" oneLine="true"/>',
                      OVERLAY_CANVAS])
    out.object("Wins", 0, -122, 440, 50, active=False,
               parts=[f'<text value="" size="34" color="{INK}" bold="true"/>', OVERLAY_CANVAS])
    # Under the card, on the blackout: the next match with the same seats.
    out.object("PlayAgain", 0, PLAY_AGAIN_Y, 420, 110, active=False,
               parts=['<image sprite="button_wide"/>',
                      '<button onClick="GameUI.PlayAgainButton"/>', OVERLAY_CANVAS],
               children=lambda: out.object("Label", 0, 4, 380, 80, parts=[
                   f'<text value="" size="42" color="{WHITE}" bold="true" oneLine="true"/>']))
    # The pause stands inside the board's square, between the plates above and below it: the
    # logo, the title, the big resume button and a row of four (music, sound, rules, home).
    out.object("PauseLogo", 0, 250, 336, 140, active=False,
               parts=['<image sprite="logo" preserveAspect="true"/>', OVERLAY_CANVAS])
    out.object("PauseTitle", 0, 125, 600, 90, active=False,
               parts=[f'<text value="" size="60" color="{WHITE}" bold="true"/>', OVERLAY_CANVAS])
    out.object(**button("Resume", 0, -55, 180, "button_resume", "UnPause", keys="enter"))
    for k, (name, sprite, handler) in enumerate((
            ("MusicSwitch", "button_music_on", "MusicButton"),
            ("SoundSwitch", "button_sound_on", "SoundButton"),
            ("RulesButton", "button_info", "RulesButton"),
            ("Home", "button_home", "QuitButton"))):
        out.object(**button(name, (k - 1.5) * PAUSE_ROW_STEP, PAUSE_ROW_Y, 130, sprite, handler))
    match_rules.write_book(out, OVERLAY_CANVAS, SCREEN_W, SCREEN_H)


def refs(name, paths):
    return [f'<field name="{name}">'] + [f'  <ref path="{p}"/>' for p in paths] + ["</field>"]


def write_controller(out, token_parent_paths):
    """The match music, the turn cue and the object carrying GameUI, at the root of the layout."""
    out.object(MATCH_MUSIC, parts=['<audio clip="match_music" loop="true"/>'])
    out.object(TURN_CUE, parts=['<audio clip="turn_cue"/>'])
    fields = refs("nameTexts", [name_path(s) for s in SEATS])
    fields += refs("pRects", [panel_path(s) for s in SEATS])
    fields += refs("tokenParents", token_parent_paths)
    fields.append(f'<field name="screenBlackout" ref="{BLACKOUT_PATH}"/>')
    fields += [f'<field name="{name}" ref="{path}"/>' for name, path in PAUSE_PATHS.items()]
    fields.append(f'<field name="pauseText" ref="{PAUSE_PATHS["pauseTextTf"]}"/>')
    fields.append(f'<field name="musicImg" ref="{PAUSE_PATHS["musicButton"]}"/>')
    fields.append(f'<field name="soundImg" ref="{PAUSE_PATHS["soundButton"]}"/>')
    for name, sprite in (("musicSprite", "button_music_on"), ("musicOffSprite", "button_music_off"),
                         ("soundSprite", "button_sound_on"), ("soundOffSprite", "button_sound_off")):
        fields.append(f'<field name="{name}" sprite="{sprite}"/>')
    fields += [f'<field name="{name}" ref="{path}"/>' for name, path in WINNER_PATHS.items()]
    fields.append(f'<field name="winnerNameText_" ref="{WINNER_PATHS["winnerNameText"]}"/>')
    fields.append(f'<field name="winsText_" ref="{WINNER_PATHS["winsText"]}"/>')
    fields += [f'<field name="{name}" color="{colour}"/>' for name, colour in SEAT_COLOURS]
    fields.append(f'<field name="rules" ref="{match_rules.BOOK}"/>')
    fields.append(f'<field name="music" ref="{MATCH_MUSIC}"/>')
    fields.append(f'<field name="turnCue" ref="{TURN_CUE}"/>')
    fields.append('<field name="menuClickClip" clip="menu_click"/>')
    fields.append('<field name="game" ref="Game"/>')
    out.object("GameUI", parts=['<behaviour type="GameUI">'] + ["  " + f for f in fields] +
               ["</behaviour>"])


def write_store_notice(out):
    """The line that says when settings and the match are not being kept, as on every screen:
    when the match screen is the first one loaded, this copy is the one that stays."""
    def strip():
        out.object("Text", w=510, h=56, parts=[f'<text value="" size="20" color="{WHITE}"/>'])

    def line():
        out.object("Line", w=560, h=56, active=False, parts=['<image sprite="notice_strip"/>'],
                   children=strip)

    out.object("StoreNotice", -70, -610, 560, 56,
               parts=[NOTICE_CANVAS, '<behaviour type="StoreNoticeLabel">',
                      '  <field name="line" ref="StoreNotice/Line"/>',
                      '  <field name="text" ref="StoreNotice/Line/Text"/>',
                      '</behaviour>'],
               children=line)
