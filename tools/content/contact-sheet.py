#!/usr/bin/env python3
"""Makes a contact sheet of a pack: every picture with its English and Russian answers,
for a read-through of pictures and words (ImageMagick montage).

usage: contact-sheet.py PACK.zip|DIR OUT.png [LANG LANG]
"""
import json
import os
import subprocess
import sys
import tempfile
import zipfile

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    source, out = argv[0], argv[1]
    langs = argv[2:4] if len(argv) >= 4 else ["en", "ru"]
    with tempfile.TemporaryDirectory() as tmp:
        if os.path.isdir(source):
            folder = source
        else:
            zipfile.ZipFile(source).extractall(tmp)
            folder = tmp
        with open(os.path.join(folder, "levels.json"), encoding="utf-8") as f:
            levels = json.load(f)["levels"]
        args = ["montage", "-font", FONT, "-pointsize", "13", "-background", "#f4f1ea"]
        for i, level in enumerate(levels):
            # One answer per line, so long answers do not run into the next picture's label.
            label = f"{i}: " + "\n".join(level["word"].get(l, "?") for l in langs)
            args += ["-label", label, os.path.join(folder, level["name_card"] + ".jpg")]
        args += ["-tile", "10x", "-geometry", "150x150+4+4", out]
        subprocess.run(args, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
