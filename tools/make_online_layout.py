#!/usr/bin/env python3
"""Writes assets/layouts/online.xml, the online screen: hosting a room, joining one by its code,
and the room's lobby until its match starts. `--stdout` prints the layout instead.

The screen keeps the menu's look: its background, the logo, a title, the close button in the
settings' corner, the main menu's seat rows for the host's choices (seat badge, kind button
with the kind in words under it, name field with the computer's strength under it) and the
match screen's seat plates for the room's seats. A line under the title says how the room goes
and what went wrong. The four pages share one place and are shown one at a time.
"""

import sys

from make_match_layout import Writer

SEATS = range(4)
INK = "#1d2b53ff"
ROW_INK = "#2e3347ff"
PURPLE = "#5b3fd9ff"
WHITE = "#ffffffff"
SCREEN_W, SCREEN_H = 720, 1280
CANVAS = "Canvas"

# The host's seat rows, as the main menu's.
HOST_ROWS_Y = -10
HOST_ROW_Y = [222, 74, -74, -222]
# The room's seat plates, the match screen's plates at a larger size (300 by 84 there).
PLATE = (357, 100)
PLATE_X = -150
PLATE_NAME = (39, 4, 226, 52)
ROOM_ROW_Y = [-10, -120, -230, -340]


def text(size, colour=INK, bold=True, align=None, one_line=True):
    attributes = f'value="" size="{size}" color="{colour}"'
    if bold:
        attributes += ' bold="true"'
    if align:
        attributes += f' align="{align}"'
    if one_line:
        attributes += ' oneLine="true"'
    return f"<text {attributes}/>"


def wide_button(out, name, y, sprite, handler, size=40, keys=""):
    pressed_by = f' keys="{keys}"' if keys else ""
    out.object(name, 0, y, 420, 110, parts=[f'<image sprite="{sprite}"/>',
                                            f'<button onClick="OnlineMenu.{handler}"{pressed_by}/>'],
               children=lambda: out.object("Label", 0, 4, 380, 80, parts=[text(size, WHITE)]))


def choice_page(out):
    wide_button(out, "Host", 100, "button_wide", "HostButton")
    wide_button(out, "Join", -40, "button_wide_alt", "JoinPageButton")


def host_row(out, seat):
    out.object("Badge", -292, 22, 64, 64, parts=[f'<image sprite="token_{seat}" preserveAspect="true"/>'])
    out.object("Kind", -192, 22, 104, 104,
               parts=['<image sprite="kind_pc" preserveAspect="true"/>',
                      f'<button onClick="OnlineMenu.SeatKindButton" arg="{seat}"/>'],
               children=lambda: out.object("Label", 0, -76, 150, 30, parts=[text(21, ROW_INK)]))

    def strength():
        out.object("Pips", -160, 0, 72, 22, parts=['<image sprite="level_pips_0" preserveAspect="true"/>'])
        out.object("Level", 44, 0, 300, 30, parts=[text(21, PURPLE, align="left")])

    out.object("Name", 92, 22, 420, 104, parts=['<image sprite="text_field"/>', '<input limit="12"/>'],
               children=lambda: out.object("Strength", 0, -76, 400, 30, active=False,
                                           children=strength))


def host_page(out):
    def rows():
        for seat in SEATS:
            out.object(f"Seat{seat + 1}", 0, HOST_ROW_Y[seat], 660, 140,
                       children=lambda seat=seat: host_row(out, seat))

    out.object("Seats", 0, HOST_ROWS_Y, 660, 600, children=rows)
    wide_button(out, "Create", -400, "button_wide", "CreateButton", keys="enter")


def join_page(out):
    out.object("CodeCaption", 0, 200, 560, 44, parts=[text(30)])
    out.object("Code", 0, 120, 420, 104, parts=['<image sprite="text_field"/>', '<input limit="9"/>'])
    out.object("NameCaption", 0, 10, 560, 44, parts=[text(30)])
    out.object("Name", 0, -70, 420, 104, parts=['<image sprite="text_field"/>', '<input limit="12"/>'])
    wide_button(out, "Join", -240, "button_wide", "JoinButton", keys="enter")


def room_page(out):
    out.object("CodeCaption", 0, 232, 560, 44, parts=[text(30)])
    out.object("Code", 0, 150, 440, 110, parts=['<image sprite="text_field"/>'],
               children=lambda: out.object("Text", 0, 0, 400, 90, parts=[text(64)]))
    # A line of text that passes the room's link on again when tapped; taller than its text, so
    # that a finger finds it.
    out.object("Share", 0, 66, 640, 56, parts=[text(24, PURPLE),
                                               '<button onClick="OnlineMenu.ShareButton"/>'])

    def plate(seat):
        out.object("Plate", PLATE_X, 0, *PLATE, parts=[f'<image sprite="panel_{seat}"/>'],
                   children=lambda: out.object("Name", *PLATE_NAME, parts=[text(28, ROW_INK)]))
        out.object("State", 178, 0, 290, 40, parts=[text(20, PURPLE)])

    for seat in SEATS:
        out.object(f"Seat{seat + 1}", 0, ROOM_ROW_Y[seat], 640, PLATE[1],
                   children=lambda seat=seat: plate(seat))
    wide_button(out, "Start", -470, "button_wide", "StartButton", keys="enter")
    out.object("OpenSeats", 0, -560, 640, 36, active=False, parts=[text(21, PURPLE)])
    out.object("Waiting", 0, -470, 640, 50, active=False, parts=[text(28)])


def refs(name, paths):
    return [f'<field name="{name}">'] + [f'  <ref path="{p}"/>' for p in paths] + ["</field>"]


def controller():
    host = f"{CANVAS}/HostPage/Seats"
    room = f"{CANVAS}/RoomPage"
    fields = [f'<field name="{name}" ref="{CANVAS}/{path}"/>' for name, path in (
        ("choicePage", "ChoicePage"), ("hostPage", "HostPage"), ("joinPage", "JoinPage"),
        ("roomPage", "RoomPage"), ("titleText", "Title"), ("statusText", "Status"),
        ("hostButtonText", "ChoicePage/Host/Label"),
        ("joinPageButtonText", "ChoicePage/Join/Label"),
        ("createText", "HostPage/Create/Label"), ("codeCaption", "JoinPage/CodeCaption"),
        ("codeField", "JoinPage/Code"), ("joinNameCaption", "JoinPage/NameCaption"),
        ("joinNameField", "JoinPage/Name"), ("joinText", "JoinPage/Join/Label"),
        ("roomCodeCaption", "RoomPage/CodeCaption"), ("roomCodeText", "RoomPage/Code/Text"),
        ("shareText", "RoomPage/Share"), ("startButton", "RoomPage/Start"),
        ("startText", "RoomPage/Start/Label"), ("openSeatsText", "RoomPage/OpenSeats"),
        ("waitingText", "RoomPage/Waiting"))]
    fields += refs("kindButtons", [f"{host}/Seat{s + 1}/Kind" for s in SEATS])
    fields += refs("kindTexts", [f"{host}/Seat{s + 1}/Kind/Label" for s in SEATS])
    fields += refs("nameFields", [f"{host}/Seat{s + 1}/Name" for s in SEATS])
    fields += refs("strengthLines", [f"{host}/Seat{s + 1}/Name/Strength" for s in SEATS])
    fields += refs("strengthPips", [f"{host}/Seat{s + 1}/Name/Strength/Pips" for s in SEATS])
    fields += refs("strengthTexts", [f"{host}/Seat{s + 1}/Name/Strength/Level" for s in SEATS])
    fields += ['<field name="strengthSprites">'] + [
        f'  <sprite name="level_pips_{level}"/>' for level in range(3)] + ["</field>"]
    fields += refs("roomSeats", [f"{room}/Seat{s + 1}" for s in SEATS])
    fields += refs("roomNames", [f"{room}/Seat{s + 1}/Plate/Name" for s in SEATS])
    fields += refs("roomStates", [f"{room}/Seat{s + 1}/State" for s in SEATS])
    for name, sprite in (("pcSprite", "kind_pc"), ("friendSprite", "kind_friend"),
                         ("aiSprite", "kind_ai"), ("noneSprite", "kind_none")):
        fields.append(f'<field name="{name}" sprite="{sprite}"/>')
    fields.append('<field name="menuClickClip" clip="menu_click"/>')
    return ['<behaviour type="OnlineMenu">'] + ["  " + f for f in fields] + ["</behaviour>"]


def layout():
    out = Writer()
    out.line('<?xml version="1.0" encoding="UTF-8"?>')
    out.line("<!-- The online screen. Generated by tools/make_online_layout.py; edit the script, "
             "not this file. -->")
    out.open("<layout>")

    def canvas():
        out.object("Background", w=SCREEN_W, h=SCREEN_H, parts=['<image sprite="background_menu"/>'])
        out.object("Logo", 0, 500, 336, 140, parts=['<image sprite="logo" preserveAspect="true"/>'])
        out.object("Title", 0, 382, 620, 84, parts=[text(56)])
        out.object("Status", 0, 316, 660, 44, parts=[text(24, PURPLE)])
        out.object("ChoicePage", w=SCREEN_W, h=SCREEN_H, children=lambda: choice_page(out))
        out.object("HostPage", w=SCREEN_W, h=SCREEN_H, active=False, children=lambda: host_page(out))
        out.object("JoinPage", w=SCREEN_W, h=SCREEN_H, active=False, children=lambda: join_page(out))
        out.object("RoomPage", w=SCREEN_W, h=SCREEN_H, active=False, children=lambda: room_page(out))
        out.object("Close", 280, 570, 116, 116,
                   parts=['<image sprite="button_close" preserveAspect="true"/>',
                          '<button onClick="OnlineMenu.CloseButton"/>'])

    out.object(CANVAS, w=SCREEN_W, h=SCREEN_H, children=canvas)
    out.object("OnlineMenu", parts=controller())
    # The players and the store's line, so that the screen also works when it is the first one
    # loaded; the copies of the first screen stay and these remove themselves.
    out.object("Music", parts=['<audio clip="menu_music" loop="true"/>',
                               '<behaviour type="MenuMusicSingleton"/>'])
    out.object("Sound", parts=["<audio/>", '<behaviour type="SoundSingleton"/>'])

    def strip():
        out.object("Text", w=510, h=56, parts=[f'<text value="" size="20" color="{WHITE}"/>'])

    out.object("StoreNotice", -70, -610, 560, 56,
               parts=['<behaviour type="StoreNoticeLabel">',
                      '  <field name="line" ref="StoreNotice/Line"/>',
                      '  <field name="text" ref="StoreNotice/Line/Text"/>', '</behaviour>'],
               children=lambda: out.object("Line", w=560, h=56, active=False,
                                           parts=['<image sprite="notice_strip"/>'], children=strip))
    out.close("layout")
    return "\n".join(out.lines) + "\n"


def main(argv):
    text_out = layout()
    if argv == ["--stdout"]:
        sys.stdout.write(text_out)
        return 0
    path = "assets/layouts/online.xml"
    with open(path, "w") as f:
        f.write(text_out)
    print("wrote", path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
