#!/usr/bin/python3
"""Cuts the game's typeface down to what the browser build needs, so that the page carries
kilobytes of font instead of megabytes: the letters of the seven languages of the text table and
of the names players of them type (Latin with Latin-1 and Latin Extended-A, which hold every
European language's letters, Romanian's comma-below ones, and the Cyrillic of Russian, Ukrainian,
Belarusian, Bulgarian, Serbian and Macedonian), plus the punctuation they use. A name with a
letter outside the cut (Vietnamese, Pinyin's tones, Greek, Chinese, emoji) is drawn with the
browser's own fonts, as the page does for whatever its typeface lacks.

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
    (0x00A0, 0x017F),  # Latin-1 Supplement and Latin Extended-A
    (0x0218, 0x021B),  # Romanian S and T with comma below
    (0x0400, 0x045F),  # Cyrillic of the Slavic languages
    (0x0490, 0x0491),  # Ukrainian G with upturn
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
