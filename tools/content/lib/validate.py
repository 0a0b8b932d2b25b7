#!/usr/bin/env python3
"""Checks a pack folder or archive with the same rules as `glimmo-dev pack validate`, for
builds made before glimmo-dev exists. Prints one line per problem; exits 1 on any.

usage: validate.py DIR|ZIP
"""
import json
import os
import re
import sys
import zipfile

LANGUAGES = ["ru", "en", "pt", "de", "es", "fr", "it"]
MAX_LEVELS = 101
PLAIN_ID = re.compile(r"^[A-Za-z0-9_-]+$")


def plain_file_name(name):
    return (isinstance(name, str) and name not in ("", ".") and ".." not in name
            and not any(c in name for c in "/\\\0") and len(name.encode("utf-8")) <= 255)


def check(files, pack_id):
    problems = []
    if not PLAIN_ID.match(pack_id):
        problems.append(f"pack id '{pack_id}' is not a plain name (letters, digits, '_' and '-')")
    if "levels.json" not in files:
        return problems + ["no levels.json at the top of the pack"]
    try:
        data = json.loads(files["levels.json"]().decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as e:
        return problems + [f"levels.json is not UTF-8 JSON: {e}"]
    levels = data.get("levels") if isinstance(data, dict) else None
    if not isinstance(levels, list):
        return problems + ["levels.json has no \"levels\" array"]
    if not levels:
        problems.append("levels.json has no levels")
    if len(levels) > MAX_LEVELS:
        problems.append(f"levels.json has {len(levels)} levels; at most {MAX_LEVELS} are played")
    for i, level in enumerate(levels):
        where = f"level {i}"
        if not isinstance(level, dict):
            problems.append(f"{where}: not an object")
            continue
        name = level.get("name_card")
        if not isinstance(name, str) or not plain_file_name(name):
            problems.append(f"{where}: name_card {json.dumps(name, ensure_ascii=False)} is not a plain file name")
        else:
            picture = name + ".jpg"
            if picture not in files:
                problems.append(f"{where}: picture {picture} is missing")
            else:
                head = files[picture]()[:8]
                if not (head.startswith(b"\xff\xd8\xff") or head.startswith(b"\x89PNG\r\n\x1a\n")):
                    problems.append(f"{where}: picture {picture} is neither JPEG nor PNG")
        word = level.get("word")
        if not isinstance(word, dict):
            problems.append(f"{where}: no \"word\" object")
            continue
        for lang in LANGUAGES:
            w = word.get(lang)
            if not isinstance(w, str) or not any(ch.isalpha() for ch in w):
                problems.append(f"{where}: no {lang} word")
    return problems


def main(argv):
    if len(argv) != 1:
        sys.stderr.write(__doc__)
        return 2
    target = argv[0]
    pack_id = os.path.basename(os.path.normpath(target))
    if pack_id.endswith(".zip"):
        pack_id = pack_id[:-4]
    if os.path.isdir(target):
        files = {n: (lambda p=os.path.join(target, n): open(p, "rb").read())
                 for n in os.listdir(target) if os.path.isfile(os.path.join(target, n))}
        problems = check(files, pack_id)
    else:
        try:
            z = zipfile.ZipFile(target)
        except (OSError, zipfile.BadZipFile) as e:
            print(f"{target}: not a readable ZIP archive: {e}")
            return 1
        files = {n: (lambda n=n: z.read(n)) for n in z.namelist() if not n.endswith("/")}
        problems = check(files, pack_id)
    for p in problems:
        print(f"{target}: {p}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
