#!/usr/bin/python3
"""Cuts the game's typeface down to what the browser build can show, so that the page carries
kilobytes of font instead of megabytes: Latin with its extensions and Cyrillic, for the seven
languages of the text table and for the names players type, plus the punctuation they use.

Fails, naming the characters, when a text of the table would fall outside the cut or outside
the font itself.

Usage: subset_fonts.py OUTPUT_DIR TEXT_TABLE FONT... (Debian's python3-fonttools)
"""

import os
import sys
import xml.etree.ElementTree as ElementTree

from fontTools import subset
from fontTools.ttLib import TTFont

RANGES = [
    (0x0020, 0x007E),  # Basic Latin
    (0x00A0, 0x024F),  # Latin-1 Supplement, Latin Extended-A and -B
    (0x1E00, 0x1EFF),  # Latin Extended Additional
    (0x0400, 0x052F),  # Cyrillic and its supplement
    (0x2010, 0x2027),  # dashes, quotes, bullets, ellipsis
    (0x2030, 0x203A),  # per mille, primes, angle quotes
    (0x20AC, 0x20AC),  # euro sign
    (0x2116, 0x2116),  # numero sign
    (0x2122, 0x2122),  # trade mark sign
    (0xFFFD, 0xFFFD),  # replacement character
]


def wanted_code_points():
    points = set()
    for low, high in RANGES:
        points.update(range(low, high + 1))
    return points


def table_code_points(path):
    points = set()
    for element in ElementTree.parse(path).iter():
        for text in (element.text, element.tail):
            if text:
                points.update(ord(c) for c in text if not c.isspace())
    return points


def describe(points):
    return ", ".join(f"U+{p:04X} {chr(p)!r}" for p in sorted(points))


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    output, table, fonts = argv[1], argv[2], argv[3:]
    wanted = wanted_code_points()
    used = table_code_points(table)
    outside = used - wanted
    if outside:
        sys.stderr.write(f"{table}: texts use characters outside the cut: {describe(outside)}\n")
        return 1
    os.makedirs(output, exist_ok=True)
    options = subset.Options()
    # SDL_ttf without HarfBuzz reads only the legacy kerning table, as on the desktop; the
    # OpenType layout tables would be dead weight.
    options.legacy_kern = True
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "MATH", "FFTM"]
    options.layout_features = []
    for path in fonts:
        font = TTFont(path)
        missing = used - set(font.getBestCmap())
        if missing:
            sys.stderr.write(f"{path} lacks characters of the texts: {describe(missing)}\n")
            return 1
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(wanted))
        subsetter.subset(font)
        target = os.path.join(output, os.path.basename(path))
        font.save(target)
        print(f"{target}: {os.path.getsize(path)} -> {os.path.getsize(target)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
