#!/usr/bin/env python3
"""Writes a reproducible ZIP archive: entries in the order given, a fixed timestamp,
pictures stored (they are compressed already) and text deflated.

usage: zipdir.py OUT.zip NAME=PATH [NAME=PATH ...]
"""
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    out = argv[0]
    with zipfile.ZipFile(out, "w") as archive:
        for pair in argv[1:]:
            name, path = pair.split("=", 1)
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.external_attr = 0o644 << 16
            stored = name.lower().endswith((".jpg", ".jpeg", ".png", ".ogg"))
            info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(info, f.read())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
