#!/usr/bin/python3
"""What the page's program is made of: the code bytes of a .wasm linked with function names
(emcc --profiling-funcs), by the library each function comes from, and its largest functions.

Usage: wasm_share.py WASM ARCHIVE... [--top N]

Each function is given to the first archive (a .a or .o, in the order given) whose symbol table
defines its name; one that none defines is sorted by its name's namespace (std:: to libc++), else
counted as "other" (libc, Emscripten's runtime, and what the optimiser merged or renamed).
"""

import collections
import os
import subprocess
import sys


def leb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def name_of(data, at):
    size, at = leb(data, at)
    return data[at:at + size].decode("utf-8", "replace"), at + size


def functions(path):
    """(name, code bytes) of every function body of the module."""
    data = open(path, "rb").read()
    at = 8
    imported = 0
    bodies = []
    names = {}
    while at < len(data):
        kind = data[at]
        size, at = leb(data, at + 1)
        end = at + size
        if kind == 2:  # imports: the functions among them come first in the index space
            count, pos = leb(data, at)
            for _ in range(count):
                _, pos = name_of(data, pos)
                _, pos = name_of(data, pos)
                what = data[pos]
                pos += 1
                if what == 0:
                    imported += 1
                    _, pos = leb(data, pos)
                elif what == 1:
                    pos += 1
                    flags, pos = leb(data, pos)
                    _, pos = leb(data, pos)
                    if flags & 1:
                        _, pos = leb(data, pos)
                elif what == 2:
                    flags, pos = leb(data, pos)
                    _, pos = leb(data, pos)
                    if flags & 1:
                        _, pos = leb(data, pos)
                else:
                    pos += 2
        elif kind == 10:
            count, pos = leb(data, at)
            for _ in range(count):
                body, pos = leb(data, pos)
                bodies.append(body)
                pos += body
        elif kind == 0:
            section, pos = name_of(data, at)
            if section == "name":
                while pos < end:
                    sub = data[pos]
                    sub_size, pos = leb(data, pos + 1)
                    sub_end = pos + sub_size
                    if sub == 1:
                        count, p = leb(data, pos)
                        for _ in range(count):
                            index, p = leb(data, p)
                            names[index], p = name_of(data, p)
                    pos = sub_end
        at = end
    return [(names.get(imported + i, f"function {imported + i}"), body)
            for i, body in enumerate(bodies)]


def defined_names(archive):
    listed = subprocess.run(["llvm-nm", "-C", "--defined-only", archive], capture_output=True,
                            text=True, check=False).stdout
    names = set()
    for line in listed.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "TtWw":
            names.add(parts[2])
    return names


def library_name(archive):
    name = os.path.basename(archive)
    for suffix in (".a", ".o"):
        name = name.removesuffix(suffix)
    return name.removeprefix("lib")


def main(argv):
    top = 25
    if "--top" in argv:
        at = argv.index("--top")
        top = int(argv[at + 1])
        del argv[at:at + 2]
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    wasm, archives = argv[1], argv[2:]
    owners = {}
    for archive in archives:
        for name in defined_names(archive):
            owners.setdefault(name, library_name(archive))
    by_library = collections.Counter()
    listed = functions(wasm)
    for name, size in listed:
        owner = owners.get(name)
        if owner is None:
            # The optimiser's copies keep their origin's name before a dot.
            owner = owners.get(name.split(".")[0])
        if owner is None:
            if name.startswith(("std::", "void std::", "bool std::")) or "std::__2::" in name:
                owner = "libc++ (inlined or templates)"
            elif "homeward::" in name:
                owner = "homeward (templates)"
            else:
                owner = "other"
        by_library[owner] += size
    total = sum(by_library.values())
    print(f"{wasm}: {os.path.getsize(wasm)} bytes, {total} of them code in {len(listed)} functions")
    for owner, size in by_library.most_common():
        print(f"{size:9d}  {100 * size / total:5.1f} %  {owner}")
    print(f"\nthe {top} largest functions:")
    for name, size in sorted(listed, key=lambda item: -item[1])[:top]:
        print(f"{size:9d}  {name[:110]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
