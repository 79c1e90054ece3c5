#!/usr/bin/python3
"""Completes the browser build's folder of static files around homeward.js, .wasm and .data:
the page (with its texts taken from the game's text table), the web app manifest, the icons
drawn from the game's own icon, and the service worker that caches every file of the folder but
what only online play loads, under a name that changes with their content.

Usage: make_dist.py DIST_DIR   (run by the build after linking; needs rsvg-convert and optipng)
"""

import hashlib
import json
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TEXT_TABLE = os.path.join(ROOT, "assets", "localized_texts", "LStrings.xml")
ICON = os.path.join(ROOT, "dist", "homeward.svg")

# What the page says before the game has started, when it cannot, or while another tab plays,
# by key of page.js.
PAGE_TEXTS = {"loading": "Web_loading", "unsupported": "Web_unsupported", "failed": "Web_failed",
              "elsewhere": "Web_open_elsewhere", "playHere": "Web_play_here"}
# What only online play loads: it needs the network anyway, so the offline copy leaves it out and
# a first visit does not fetch it.
ONLINE_ONLY = {"online.js"}
# Square icons in pixels; 180 is what phones put on their home screens from the page's link.
ICON_SIZES = (180, 192, 512)
# Colours of the menu's sky, behind the maskable icon and the page while it loads.
SKY = "#CFE9FF"
# A maskable icon is cut to a circle or rounded square: the picture stays in the middle 80 %.
MASKABLE_SHARE = 0.72


def page_texts():
    texts = {}
    for string in ElementTree.parse(TEXT_TABLE).getroot().iter("string"):
        for key, text_id in PAGE_TEXTS.items():
            if string.get("id") != text_id:
                continue
            for language in string:
                texts.setdefault(language.tag, {})[key] = (language.text or "").strip()
    for language, found in texts.items():
        missing = set(PAGE_TEXTS) - set(found)
        if missing:
            raise SystemExit(f"{TEXT_TABLE}: no {sorted(missing)} in '{language}'")
    return texts


def write(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def maskable_svg():
    """The game's icon shrunk onto a full square of sky."""
    svg = ElementTree.parse(ICON).getroot()
    size = float(svg.get("width"))
    inner = "".join(ElementTree.tostring(child, encoding="unicode") for child in svg)
    inner = inner.replace("ns0:", "").replace(' xmlns:ns0="http://www.w3.org/2000/svg"', "")
    offset = size * (1 - MASKABLE_SHARE) / 2
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size:g}" height="{size:g}" '
            f'viewBox="0 0 {size:g} {size:g}"><rect width="{size:g}" height="{size:g}" '
            f'fill="{SKY}"/><g transform="translate({offset:g} {offset:g}) '
            f'scale({MASKABLE_SHARE:g})">{inner}</g></svg>')


def draw(svg_path, size, png_path):
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), svg_path, "-o", png_path],
                   check=True)
    # The same pixels in a quarter fewer bytes: a first visit fetches every icon.
    subprocess.run(["optipng", "-quiet", "-o2", png_path], check=True)


def icons(dist):
    shutil.copyfile(ICON, os.path.join(dist, "icon.svg"))
    for size in ICON_SIZES:
        draw(ICON, size, os.path.join(dist, f"icon-{size}.png"))
    maskable = os.path.join(dist, "icon-maskable.svg")
    write(maskable, maskable_svg())
    draw(maskable, 512, os.path.join(dist, "icon-maskable-512.png"))
    os.remove(maskable)


def manifest():
    return {
        "name": "Homeward",
        "short_name": "Homeward",
        "description": "A dice race board game for two to four players on one device.",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "background_color": SKY,
        "theme_color": SKY,
        "icons": [
            {"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png",
             "purpose": "maskable"},
            {"src": "icon.svg", "sizes": "any", "type": "image/svg+xml", "purpose": "any"},
        ],
    }


def service_worker(dist):
    files = sorted(name for name in os.listdir(dist)
                   if name != "sw.js" and os.path.isfile(os.path.join(dist, name)))
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode())
        with open(os.path.join(dist, name), "rb") as data:
            digest.update(data.read())
    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as template:
        text = template.read()
    cached = ["./"] + [name for name in files if name not in ONLINE_ONLY]
    return (text.replace("@BUILD@", digest.hexdigest()[:16])
            .replace("@FILES@", json.dumps(cached)))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    dist = argv[1]
    with open(os.path.join(HERE, "index.html"), encoding="utf-8") as template:
        page = template.read().replace("@TEXTS@", json.dumps(page_texts(), ensure_ascii=False))
    write(os.path.join(dist, "index.html"), page)
    shutil.copyfile(os.path.join(HERE, "page.js"), os.path.join(dist, "page.js"))
    write(os.path.join(dist, "manifest.webmanifest"), json.dumps(manifest(), indent=2) + "\n")
    icons(dist)
    write(os.path.join(dist, "sw.js"), service_worker(dist))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
