#!/usr/bin/python3
"""Lays out the content as the browser build packs it: a copy of the content folder in which the
page's own copies of clips (audio/phone, made for a phone's speaker by tools/make_audio.sh) take
the place of the desktop's. The build then checks the copy (homeward-content-check) and packs it
into homeward.data.

Usage: stage_content.py CONTENT_DIR OUTPUT_DIR   (OUTPUT_DIR is made afresh)
"""

import os
import shutil
import sys

PHONE_CLIPS = os.path.join("audio", "phone")


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    content, output = argv[1], argv[2]
    shutil.rmtree(output, ignore_errors=True)
    shutil.copytree(content, output, ignore=shutil.ignore_patterns(".*"))
    phone = os.path.join(output, PHONE_CLIPS)
    if os.path.isdir(phone):
        for name in sorted(os.listdir(phone)):
            desktop = os.path.join(output, "audio", name)
            if not os.path.isfile(desktop):
                sys.stderr.write(f"{os.path.join(content, PHONE_CLIPS, name)}: "
                                 "no clip of that name to stand in for\n")
                return 1
            os.replace(os.path.join(phone, name), desktop)
        os.rmdir(phone)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
