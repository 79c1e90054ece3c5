"""The rules book of the match screen, for make_match_layout: the pages of the settings screen's
rules, copied from assets/layouts/settings.xml, so that the two screens show the same rules.

The book opens over the pause, above everything else of the screen: a backdrop that takes every
tap (nothing under it answers while the rules are read), the opaque panel, the three pages with
their pictures and texts, the arrows and the page number, and the close button.
"""

import os
import xml.etree.ElementTree as ET

SETTINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "layouts",
                        "settings.xml")
BOOK = "Canvas/Rules"
# The settings screen's first page is objects of its canvas, and its two texts are set by the
# settings screen's controller; the further pages are objects with their pictures and labels.
FIRST_PAGE = ["InfoBoard", "InfoDice", "InfoBlueT", "InfoText1", "InfoRedT", "InfoBubbles",
              "InfoRedSp", "InfoText2"]
FIRST_PAGE_TEXTS = {"InfoText1": "throw6", "InfoText2": "destroy"}
FURTHER_PAGES = ["RulesPage2", "RulesPage3"]


def _settings():
    root = ET.parse(SETTINGS).getroot()
    canvas = root.find("object[@name='Canvas']")
    objects = {o.get("name"): o for o in canvas.findall("object")}
    controller = root.find("object[@name='SettingsMenu']/behaviour")
    fields = {f.get("name"): f for f in controller.findall("field")}
    further_texts = [r.get("path") for r in fields["rulesTexts"].findall("ref")]
    further_ids = [i.get("value") for i in fields["rulesTextIds"].findall("item")]
    return objects, dict(zip(further_texts, further_ids))


def _number(element, name):
    value = element.get(name)
    return float(value) if value is not None else None


def _part(element, replace):
    element.tail = None
    text = ET.tostring(element, encoding="unicode").replace(" />", "/>")
    for old, new in replace.items():
        text = text.replace(old, new)
    return text


def _copy(out, element, replace=None):
    """Writes a settings object again, shown, with its parts and children, and with each of
    `replace`'s texts in its parts replaced."""
    replace = replace or {}
    kids = [c for c in element if c.tag == "object"]
    parts = [_part(c, replace) for c in element if c.tag != "object"]

    def children():
        for kid in kids:
            _copy(out, kid, replace=replace)

    out.object(element.get("name"), _number(element, "x") or 0, _number(element, "y") or 0,
               _number(element, "w"), _number(element, "h"), parts=parts,
               children=children if kids else None)


def write_book(out, overlay_canvas, full_w, full_h):
    """The book's object inside the screen's canvas, hidden until the pause opens it."""
    objects, further_texts = _settings()
    turn = {'onClick="SettingsMenu.TurnRulesPage"': f'onClick="RulesBook.Turn" target="{BOOK}"'}

    def pages():
        out.object("Page1", children=lambda: [_copy(out, objects[name]) for name in FIRST_PAGE])
        for k, name in enumerate(FURTHER_PAGES):
            out.object(f"Page{k + 2}", active=False,
                       children=lambda name=name: [_copy(out, kid) for kid in objects[name]
                                                   if kid.tag == "object"])

    def book():
        out.object("Backdrop", w=full_w, h=full_h,
                   parts=['<image sprite="background_menu"/>', "<button/>"])
        _copy(out, objects["InfoGradient"])
        pages()
        for name in ("RulesPrevious", "RulesNumber", "RulesNext"):
            _copy(out, objects[name], replace=turn)
        _copy(out, objects["Close"], replace={
            'onClick="SettingsMenu.Info_xButton"': 'onClick="GameUI.CloseRules"'})

    labels = [f"{BOOK}/Page1/{name}" for name in FIRST_PAGE_TEXTS]
    ids = list(FIRST_PAGE_TEXTS.values())
    for path, text_id in further_texts.items():
        page = FURTHER_PAGES.index(path.split("/")[1]) + 2
        labels.append(f"{BOOK}/Page{page}/{path.split('/')[2]}")
        ids.append(text_id)
    fields = ['<behaviour type="RulesBook">', '  <field name="pages">']
    fields += [f'    <ref path="{BOOK}/Page{k}"/>' for k in range(1, len(FURTHER_PAGES) + 2)]
    fields += ["  </field>", '  <field name="labels">']
    fields += [f'    <ref path="{p}"/>' for p in labels]
    fields += ["  </field>", '  <field name="textIds">']
    fields += [f'    <item value="{i}"/>' for i in ids]
    fields += ["  </field>",
               f'  <field name="previous" ref="{BOOK}/RulesPrevious"/>',
               f'  <field name="next" ref="{BOOK}/RulesNext"/>',
               f'  <field name="number" ref="{BOOK}/RulesNumber"/>',
               '  <field name="menuClickClip" clip="menu_click"/>',
               "</behaviour>"]
    out.object("Rules", w=full_w, h=full_h, active=False, parts=[overlay_canvas] + fields,
               children=book)
