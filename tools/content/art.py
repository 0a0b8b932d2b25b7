#!/usr/bin/env python3
"""Draws the reveal-mode art, sprites and application icon into content/art/.

Everything is made here from SVG written by this script (rendered with rsvg-convert) or from
pixels computed here (the puzzle piece map, the wiper's dirt pattern), so the art rebuilds
the same way every time. One palette, rounded shapes and soft shadows throughout.

usage: art.py [OUT_DIR] [--rate-only]  (--rate-only: just the rate dialog's stars and faces)
"""
import base64
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TWEMOJI = os.path.join(HERE, "node_modules", "@twemoji", "svg")

COVER = 512          # every cover is COVER x COVER pixels
PIECES = 6           # jigsaw pieces per side
CAR_LANES = 6        # lanes of the cars mode (GameSettings.carsHeight)
GRID_LINES = 13      # net lines of the grid mode (GameSettings.gridLinesCount)

# The game's palette.
P = {
    "coral": "#FF7A6B", "orange": "#FFA94D", "yellow": "#FFD166", "mint": "#5ED6A0",
    "teal": "#3CC6C9", "sky": "#4DA8FF", "indigo": "#6C7BFF", "violet": "#A678F0",
    "pink": "#FF7EB6", "cream": "#FFF6E6", "navy": "#2E3A59", "white": "#FFFFFF",
    "gold": "#FFC43D", "goldDark": "#E89B12", "grey": "#8A94A6", "asphalt": "#4A5266",
}

SHADOW = ('<filter id="sh" x="-30%" y="-30%" width="160%" height="160%">'
          '<feGaussianBlur in="SourceAlpha" stdDeviation="{b}"/><feOffset dx="0" dy="{d}" result="blur"/>'
          '<feFlood flood-color="#2E3A59" flood-opacity="0.35"/><feComposite in2="blur" operator="in" result="shadow"/>'
          '<feMerge><feMergeNode in="shadow"/><feMergeNode in="SourceGraphic"/></feMerge></filter>')


def svg(w, h, body, shadow=(3, 3)):
    defs = SHADOW.format(d=shadow[0], b=shadow[1])
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{body}</svg>')


def render(svg_text, out, opaque_bg=None):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        src = f.name
    try:
        subprocess.run(["rsvg-convert", "-o", out, src], check=True)
        if opaque_bg:
            subprocess.run(["convert", out, "-background", opaque_bg, "-alpha", "remove", "-alpha", "off",
                            "-strip", "-define", "png:compression-level=9", out], check=True)
        else:
            subprocess.run(["convert", out, "-strip", "-define", "png:compression-level=9", out], check=True)
    finally:
        os.unlink(src)


def write_png(path, width, height, rows, channels):
    """rows: list of bytes objects, top row first, width*channels bytes each."""
    color_type = {3: 2, 4: 6}[channels]
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


# ---------------------------------------------------------------------------------------
# Covers: one opaque 512 x 512 image per reveal mode, and a front image shown over it at the
# start of a level (the same cover with the mode's badge).

def tell_apart():
    # A fine two-tone hatch over every cover: flat picture art never carries it, so open and
    # covered parts read apart at a glance even where a picture shares the cover's hue.
    step = 12
    lines = []
    for i in range(-COVER // step, 2 * COVER // step):
        x = i * step
        lines.append(f'<line x1="{x}" y1="0" x2="{x + COVER}" y2="{COVER}" stroke="#FFFFFF" stroke-opacity="0.30" stroke-width="3"/>')
        lines.append(f'<line x1="{x + step / 2:.0f}" y1="0" x2="{x + step / 2 + COVER:.0f}" y2="{COVER}" stroke="#1E2340" '
                     'stroke-opacity="0.13" stroke-width="2"/>')
    return "".join(lines)


def cover_clicks():
    rnd = random.Random(1)
    dots = "".join(
        f'<circle cx="{rnd.randint(0, COVER)}" cy="{rnd.randint(0, COVER)}" r="{rnd.randint(10, 46)}" '
        f'fill="#FFFFFF" fill-opacity="{rnd.uniform(0.08, 0.22):.2f}"/>' for _ in range(70))
    return ('<defs><radialGradient id="g" cx="50%" cy="40%" r="75%"><stop offset="0" stop-color="#6FE0E2"/>'
            f'<stop offset="1" stop-color="{P["teal"]}"/></radialGradient></defs>'
            f'<rect width="{COVER}" height="{COVER}" fill="url(#g)"/>{dots}')


def cover_limited():
    rnd = random.Random(2)
    sparkles = "".join(
        f'<path transform="translate({rnd.randint(10, 500)} {rnd.randint(10, 500)}) scale({rnd.uniform(0.4, 1.1):.2f})" '
        'd="M0,-12 L3,-3 L12,0 L3,3 L0,12 L-3,3 L-12,0 L-3,-3 Z" fill="#FFFFFF" fill-opacity="0.55"/>' for _ in range(40))
    stripes = "".join(f'<rect x="{-COVER + i * 48}" y="0" width="20" height="{COVER * 2}" fill="#FFFFFF" fill-opacity="0.10" '
                      f'transform="rotate(30 256 256)"/>' for i in range(40))
    return ('<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#FFE08A"/>'
            f'<stop offset="0.5" stop-color="{P["gold"]}"/><stop offset="1" stop-color="#F2A93B"/></linearGradient></defs>'
            f'<rect width="{COVER}" height="{COVER}" fill="url(#g)"/>{stripes}{sparkles}')


def cover_vacuum():
    rnd = random.Random(3)
    crumbs = "".join(
        f'<ellipse cx="{rnd.randint(0, COVER)}" cy="{rnd.randint(0, COVER)}" rx="{rnd.randint(2, 7)}" ry="{rnd.randint(2, 5)}" '
        f'fill="#8C6A4A" fill-opacity="{rnd.uniform(0.15, 0.4):.2f}"/>' for _ in range(260))
    weave = "".join(f'<rect x="0" y="{i * 16}" width="{COVER}" height="8" fill="#FFFFFF" fill-opacity="0.06"/>' for i in range(33))
    return (f'<rect width="{COVER}" height="{COVER}" fill="#E8CFA8"/>{weave}'
            '<rect x="24" y="24" width="464" height="464" rx="28" fill="none" stroke="#C9A77C" stroke-width="10" stroke-dasharray="2 14" stroke-linecap="round"/>'
            f'{crumbs}')


def cover_cars():
    lane = COVER / CAR_LANES
    parts = [f'<rect width="{COVER}" height="{COVER}" fill="{P["asphalt"]}"/>']
    rnd = random.Random(4)
    parts += [f'<circle cx="{rnd.randint(0, COVER)}" cy="{rnd.randint(0, COVER)}" r="{rnd.uniform(0.8, 2.2):.1f}" fill="#FFFFFF" fill-opacity="0.12"/>' for _ in range(500)]
    for i in range(1, CAR_LANES):
        y = round(i * lane)
        parts.append(f'<line x1="0" y1="{y}" x2="{COVER}" y2="{y}" stroke="#FFFFFF" stroke-opacity="0.85" stroke-width="6" stroke-dasharray="34 26"/>')
    parts.append(f'<rect x="0" y="0" width="{COVER}" height="8" fill="{P["yellow"]}"/><rect x="0" y="{COVER - 8}" width="{COVER}" height="8" fill="{P["yellow"]}"/>')
    return "".join(parts)


def cover_grid():
    step = COVER / (GRID_LINES - 1)
    lines = []
    for i in range(-GRID_LINES, 2 * GRID_LINES):
        x = i * step
        lines.append(f'<line x1="{x:.1f}" y1="0" x2="{x + COVER:.1f}" y2="{COVER}" stroke="#FFFFFF" stroke-opacity="0.22" stroke-width="3"/>')
        lines.append(f'<line x1="{x:.1f}" y1="0" x2="{x - COVER:.1f}" y2="{COVER}" stroke="#FFFFFF" stroke-opacity="0.22" stroke-width="3"/>')
    return ('<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8E9BFF"/>'
            f'<stop offset="1" stop-color="{P["indigo"]}"/></linearGradient></defs>'
            f'<rect width="{COVER}" height="{COVER}" fill="url(#g)"/>{"".join(lines)}')


def cover_cleaner():
    rnd = random.Random(6)
    smudges = "".join(
        f'<ellipse cx="{rnd.randint(0, COVER)}" cy="{rnd.randint(0, COVER)}" rx="{rnd.randint(20, 90)}" ry="{rnd.randint(12, 50)}" '
        f'transform="rotate({rnd.randint(0, 180)} 256 256)" fill="#7A6248" fill-opacity="{rnd.uniform(0.05, 0.14):.2f}"/>' for _ in range(60))
    drops = "".join(
        f'<circle cx="{rnd.randint(0, COVER)}" cy="{rnd.randint(0, COVER)}" r="{rnd.uniform(2, 6):.1f}" fill="#FFFFFF" fill-opacity="0.5"/>' for _ in range(80))
    return ('<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#D9EEF7"/>'
            '<stop offset="1" stop-color="#A9CADB"/></linearGradient></defs>'
            f'<rect width="{COVER}" height="{COVER}" fill="url(#g)"/>{smudges}{drops}')


def cover_puck():
    return (f'<rect width="{COVER}" height="{COVER}" fill="#EAF6FF"/>'
            '<rect x="14" y="14" width="484" height="484" rx="70" fill="none" stroke="#FF7A6B" stroke-width="8"/>'
            '<line x1="14" y1="256" x2="498" y2="256" stroke="#FF7A6B" stroke-width="8"/>'
            '<circle cx="256" cy="256" r="70" fill="none" stroke="#4DA8FF" stroke-width="8"/>'
            '<circle cx="256" cy="256" r="12" fill="#4DA8FF"/>'
            '<line x1="14" y1="130" x2="498" y2="130" stroke="#4DA8FF" stroke-width="6"/>'
            '<line x1="14" y1="382" x2="498" y2="382" stroke="#4DA8FF" stroke-width="6"/>'
            '<circle cx="130" cy="70" r="26" fill="none" stroke="#FF7A6B" stroke-width="5"/>'
            '<circle cx="382" cy="70" r="26" fill="none" stroke="#FF7A6B" stroke-width="5"/>'
            '<circle cx="130" cy="442" r="26" fill="none" stroke="#FF7A6B" stroke-width="5"/>'
            '<circle cx="382" cy="442" r="26" fill="none" stroke="#FF7A6B" stroke-width="5"/>')


# Mode badges for the front images: a white disc with a simple glyph.
BADGES = {
    "Clicks": f'<circle cx="0" cy="0" r="34" fill="none" stroke="{P["teal"]}" stroke-width="10"/><circle cx="0" cy="0" r="12" fill="{P["teal"]}"/>',
    "LimitedErasure": f'<rect x="-40" y="-18" width="80" height="36" rx="10" fill="{P["pink"]}" transform="rotate(-30)"/><rect x="-40" y="-18" width="30" height="36" rx="8" fill="{P["sky"]}" transform="rotate(-30)"/>',
    "Vacuum": f'<circle r="40" fill="{P["navy"]}"/><circle r="30" fill="{P["grey"]}"/><circle r="10" fill="{P["mint"]}"/>',
    "Cars": f'<rect x="-44" y="-14" width="88" height="30" rx="12" fill="{P["coral"]}"/><rect x="-24" y="-34" width="46" height="26" rx="10" fill="{P["coral"]}"/><circle cx="-24" cy="18" r="11" fill="{P["navy"]}"/><circle cx="24" cy="18" r="11" fill="{P["navy"]}"/>',
    "Grid": "".join(f'<path d="M{dx},-40 L{dx + 40},0 L{dx},40 L{dx - 40},0 Z" fill="none" stroke="{P["indigo"]}" stroke-width="7"/>' for dx in (-20, 20)),
    "Cleaner": f'<path d="M-40,30 A55,55 0 0 1 40,30" fill="none" stroke="{P["navy"]}" stroke-width="10" stroke-linecap="round"/><line x1="0" y1="34" x2="-26" y2="-30" stroke="{P["grey"]}" stroke-width="9" stroke-linecap="round"/><circle cy="34" r="9" fill="{P["navy"]}"/>',
    "Puzzle": f'<path d="M-34,-34 h24 a12,12 0 1 1 20,0 h24 v24 a12,12 0 1 1 0,20 v24 h-68 Z" fill="{P["violet"]}"/>',
    "Puck": f'<ellipse cx="0" cy="8" rx="38" ry="16" fill="{P["navy"]}"/><ellipse cx="0" cy="0" rx="38" ry="16" fill="{P["coral"]}"/><path d="M-10,-50 L10,-50 L10,-30 L22,-30 L0,-14 L-22,-30 L-10,-30 Z" fill="{P["sky"]}" transform="rotate(180 0 -32)"/>',
}


def front(cover_body, mode):
    return (cover_body + f'<rect width="{COVER}" height="{COVER}" fill="#FFFFFF" fill-opacity="0.18"/>'
            f'<g filter="url(#sh)" transform="translate(256 256)"><circle r="92" fill="#FFFFFF"/>'
            f'<g transform="scale(1.5)">{BADGES[mode]}</g></g>')


# ---------------------------------------------------------------------------------------
# Puzzle: a piece map (one alpha value per jigsaw piece) and a cover drawn from the same map.

def piece_map():
    """Returns (ids, count): ids[y][x] = piece index, for a COVER x COVER grid of PIECES x PIECES
    jigsaw pieces whose edges carry round tabs. Every piece is one connected region."""
    bounds = [round(i * COVER / PIECES) for i in range(PIECES + 1)]
    rnd = random.Random(9)
    radius = 15
    tabs = []  # (centre x, centre y, owner piece)
    for cy in range(PIECES):
        for cx in range(PIECES):
            me = cy * PIECES + cx
            # right edge
            if cx + 1 < PIECES:
                x = bounds[cx + 1]
                y = (bounds[cy] + bounds[cy + 1]) / 2
                out = rnd.random() < 0.5
                owner = me if out else me + 1
                tabs.append((x + (radius * 0.55 if out else -radius * 0.55), y, owner))
            # lower edge
            if cy + 1 < PIECES:
                y = bounds[cy + 1]
                x = (bounds[cx] + bounds[cx + 1]) / 2
                out = rnd.random() < 0.5
                owner = me if out else me + PIECES
                tabs.append((x, y + (radius * 0.55 if out else -radius * 0.55), owner))

    def cell(v):
        for i in range(PIECES):
            if v < bounds[i + 1]:
                return i
        return PIECES - 1

    ids = []
    r2 = radius * radius
    for y in range(COVER):
        row = []
        cyy = cell(y)
        for x in range(COVER):
            piece = cyy * PIECES + cell(x)
            for tx, ty, owner in tabs:
                dx, dy = x + 0.5 - tx, y + 0.5 - ty
                if dx * dx + dy * dy <= r2:
                    piece = owner
                    break
            row.append(piece)
        ids.append(row)
    return ids, PIECES * PIECES


def piece_alpha(index, count):
    # Distinct, well-spaced alpha values, none of them 0 (a fully transparent map pixel would
    # look like a hole to anyone viewing the file).
    return 40 + round(index * 215 / (count - 1))


def write_puzzle(out_dir):
    ids, count = piece_map()
    rows = []
    for y in range(COVER):
        rows.append(b"".join(bytes((255, 255, 255, piece_alpha(p, count))) for p in ids[y]))
    write_png(os.path.join(out_dir, "puzzle_pieces.png"), COVER, COVER, rows, 4)

    colors = [hex_rgb(P[c]) for c in ("violet", "pink", "sky", "mint", "orange", "teal")]
    rnd = random.Random(10)
    piece_color = [colors[(i % PIECES + i // PIECES) % len(colors)] for i in range(count)]
    rows = []
    for y in range(COVER):
        row = bytearray()
        for x in range(COVER):
            p = ids[y][x]
            # distance to the piece's border, up to 5 pixels: a dark seam and a light bevel
            edge = 6
            for d in range(1, 6):
                if ((x - d >= 0 and ids[y][x - d] != p) or (x + d < COVER and ids[y][x + d] != p)
                        or (y - d >= 0 and ids[y - d][x] != p) or (y + d < COVER and ids[y + d][x] != p)):
                    edge = d
                    break
            r, g, b = piece_color[p]
            if edge == 1:
                r, g, b = (int(c * 0.55) for c in (r, g, b))
            elif edge <= 4:
                k = 0.25 * (5 - edge) / 4
                r, g, b = (int(c + (255 - c) * k) for c in (r, g, b))
            row += bytes((r, g, b))
        rows.append(bytes(row))
    write_png(os.path.join(out_dir, "cover_Puzzle.png"), COVER, COVER, rows, 3)
    del rnd


# ---------------------------------------------------------------------------------------
# Wiper: the dirt pattern, an RGBA image whose alpha is the share of dirt a swing wipes off.
# It has COVER lines (rows) so every cover column gets its own line.

def write_dirt(out_dir, width=COVER, height=COVER):
    rnd = random.Random(11)
    # smooth noise along a line: a few sine waves with random phases
    waves = [(rnd.uniform(0.5, 3.0), rnd.uniform(0, 2 * math.pi), rnd.uniform(0.04, 0.12)) for _ in range(5)]
    streaks = [(rnd.uniform(0, width), rnd.uniform(3, 10), rnd.uniform(0.25, 0.55)) for _ in range(14)]
    rows = []
    for j in range(height):
        row = bytearray()
        t = j / (height - 1)
        # lines near the first and last columns of the cover are wiped a little less
        side = min(1.0, min(t, 1 - t) / 0.06 + 0.35)
        for i in range(width):
            u = i / (width - 1)
            a = 0.92
            for freq, phase, amp in waves:
                a += amp * math.sin(2 * math.pi * (freq * u + 0.7 * freq * t) + phase)
            for pos, w, depth in streaks:
                d = abs(i - pos)
                if d < w:
                    a -= depth * (1 - d / w)
            ends = min(1.0, min(u, 1 - u) / 0.08)   # soft rubber ends of the blade
            a = max(0.0, min(1.0, a)) * ends * side
            row += bytes((110, 90, 70, int(round(a * 255))))
        rows.append(bytes(row))
    write_png(os.path.join(out_dir, "wiper_dirt.png"), width, height, rows, 4)


# ---------------------------------------------------------------------------------------
# Sprites.

def coin(size=96):
    s = size
    return svg(s, s, f'<g filter="url(#sh)"><circle cx="{s/2}" cy="{s/2}" r="{s*0.42}" fill="{P["goldDark"]}"/>'
                     f'<circle cx="{s/2}" cy="{s/2 - 2}" r="{s*0.40}" fill="{P["gold"]}"/>'
                     f'<circle cx="{s/2}" cy="{s/2 - 2}" r="{s*0.30}" fill="none" stroke="#FFE7A3" stroke-width="{s*0.04}"/>'
                     f'<path transform="translate({s/2} {s/2 - 2}) scale({s/110})" d="M0,-22 L6,-7 L22,-7 L9,3 L14,19 L0,9 L-14,19 L-9,3 L-22,-7 L-6,-7 Z" fill="#FFF3C4"/></g>',
               shadow=(2, 2))


def marker(lit, size=64):
    s = size
    if lit:
        body = (f'<circle cx="{s/2}" cy="{s/2}" r="{s*0.40}" fill="{P["yellow"]}"/>'
                f'<circle cx="{s/2}" cy="{s/2}" r="{s*0.40}" fill="none" stroke="{P["orange"]}" stroke-width="{s*0.06}"/>'
                f'<path transform="translate({s/2} {s/2}) scale({s/80})" d="M0,-22 L6,-7 L22,-7 L9,3 L14,19 L0,9 L-14,19 L-9,3 L-22,-7 L-6,-7 Z" fill="#FFFFFF"/>')
    else:
        body = (f'<circle cx="{s/2}" cy="{s/2}" r="{s*0.40}" fill="#D5DAE3"/>'
                f'<circle cx="{s/2}" cy="{s/2}" r="{s*0.40}" fill="none" stroke="#B3BBC8" stroke-width="{s*0.06}"/>'
                f'<path transform="translate({s/2} {s/2}) scale({s/80})" d="M0,-22 L6,-7 L22,-7 L9,3 L14,19 L0,9 L-14,19 L-9,3 L-22,-7 L-6,-7 Z" fill="#EEF1F5"/>')
    return svg(s, s, f'<g filter="url(#sh)">{body}</g>', shadow=(2, 2))


def car(color):
    # side view, driving to the right
    return svg(160, 90, f'<g filter="url(#sh)">'
                        f'<path d="M12,58 Q12,40 30,38 L52,36 L70,16 Q74,12 82,12 L116,12 Q124,12 128,18 L142,38 Q150,40 150,50 L150,60 Q150,66 144,66 L18,66 Q12,66 12,58 Z" fill="{color}"/>'
                        '<path d="M76,20 L112,20 Q118,20 121,25 L130,38 L64,38 Z" fill="#DFF3FF"/>'
                        f'<rect x="95" y="20" width="5" height="18" fill="{color}"/>'
                        '<rect x="140" y="44" width="10" height="6" rx="3" fill="#FFE28A"/>'
                        '<rect x="12" y="46" width="8" height="6" rx="3" fill="#FF9C8C"/>'
                        f'<circle cx="44" cy="66" r="14" fill="{P["navy"]}"/><circle cx="44" cy="66" r="6" fill="#C9D1DE"/>'
                        f'<circle cx="120" cy="66" r="14" fill="{P["navy"]}"/><circle cx="120" cy="66" r="6" fill="#C9D1DE"/></g>')


def vacuum():
    return svg(120, 120, '<g filter="url(#sh)">'
                         f'<circle cx="60" cy="60" r="50" fill="{P["navy"]}"/>'
                         '<circle cx="60" cy="60" r="44" fill="#EEF1F5"/>'
                         f'<path d="M26,40 A40,40 0 0 1 94,40" fill="none" stroke="{P["grey"]}" stroke-width="7" stroke-linecap="round"/>'
                         f'<circle cx="60" cy="64" r="16" fill="{P["teal"]}"/><circle cx="60" cy="64" r="7" fill="#FFFFFF"/>'
                         f'<circle cx="44" cy="34" r="4" fill="{P["mint"]}"/><circle cx="76" cy="34" r="4" fill="{P["coral"]}"/></g>')


def vacuum_brush():
    arms = "".join(f'<line x1="32" y1="32" x2="{32 + 26 * math.cos(a):.1f}" y2="{32 + 26 * math.sin(a):.1f}" stroke="{P["grey"]}" stroke-width="4" stroke-linecap="round"/>'
                   for a in (i * math.pi / 3 for i in range(6)))
    return svg(64, 64, f'{arms}<circle cx="32" cy="32" r="8" fill="{P["navy"]}"/>', shadow=(1, 1))


def wiper_arm():
    # vertical arm, pivot at the bottom centre
    return svg(48, 420, '<g filter="url(#sh)">'
                        f'<rect x="17" y="16" width="14" height="380" rx="7" fill="{P["navy"]}"/>'
                        f'<rect x="20" y="20" width="4" height="360" rx="2" fill="#6B7896"/>'
                        f'<circle cx="24" cy="394" r="18" fill="{P["navy"]}"/><circle cx="24" cy="394" r="7" fill="#C9D1DE"/></g>')


def wiper_brush():
    # the rubber blade, held at its centre
    return svg(64, 300, '<g filter="url(#sh)">'
                        f'<rect x="22" y="10" width="20" height="280" rx="10" fill="#39404F"/>'
                        f'<rect x="26" y="14" width="6" height="272" rx="3" fill="#5C6475"/>'
                        f'<rect x="16" y="132" width="32" height="36" rx="8" fill="{P["grey"]}"/></g>')


def puck():
    return svg(110, 110, '<g filter="url(#sh)">'
                         f'<circle cx="55" cy="55" r="44" fill="{P["navy"]}"/>'
                         f'<circle cx="55" cy="55" r="38" fill="{P["coral"]}"/>'
                         '<circle cx="55" cy="55" r="26" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="5"/>'
                         '<circle cx="46" cy="44" r="8" fill="#FFFFFF" fill-opacity="0.45"/></g>')


def arrow():
    # points up; its pivot is the bottom centre
    return svg(80, 220, '<g filter="url(#sh)">'
                        f'<path d="M40,10 L72,62 L50,62 L50,206 Q50,212 44,212 L36,212 Q30,212 30,206 L30,62 L8,62 Z" fill="{P["sky"]}" stroke="#FFFFFF" stroke-width="5" stroke-linejoin="round"/></g>')


def ribbon(color):
    return svg(220, 64, '<g filter="url(#sh)">'
                        f'<path d="M14,8 L206,8 L194,32 L206,56 L14,56 L26,32 Z" fill="{color}"/>'
                        '<path d="M26,14 L194,14" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="3"/></g>')


def app_icon(size=512):
    return svg(size, size,
               '<defs><linearGradient id="bg" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#FFB86B"/>'
               f'<stop offset="1" stop-color="{P["coral"]}"/></linearGradient>'
               '<clipPath id="card"><rect x="86" y="96" width="340" height="320" rx="40"/></clipPath></defs>'
               f'<rect width="{size}" height="{size}" rx="110" fill="url(#bg)"/>'
               '<g filter="url(#sh)"><rect x="86" y="96" width="340" height="320" rx="40" fill="#FFFFFF"/></g>'
               '<g clip-path="url(#card)"><rect x="86" y="96" width="340" height="320" fill="#A8DDB5"/>'
               '<circle cx="300" cy="190" r="48" fill="#FFD166"/>'
               '<path d="M86,360 L190,250 L270,330 L330,280 L426,370 L426,416 L86,416 Z" fill="#5ED6A0"/>'
               f'<path d="M86,96 L426,96 L426,250 Q330,300 250,230 Q170,160 86,240 Z" fill="{P["teal"]}"/>'
               '<circle cx="170" cy="170" r="34" fill="#FFFFFF" fill-opacity="0.25"/></g>'
               f'<g filter="url(#sh)"><circle cx="386" cy="386" r="70" fill="{P["navy"]}"/>'
               '<text x="386" y="414" font-family="DejaVu Sans" font-weight="bold" font-size="84" text-anchor="middle" fill="#FFFFFF">?</text></g>',
               shadow=(6, 8))


def hand(out):
    # the tutorial hand: Twemoji's pointing hand with a soft shadow
    src = os.path.join(TWEMOJI, "1f446.svg")
    subprocess.run(["rsvg-convert", "-w", "128", "-h", "128", "-o", out, src], check=True)
    subprocess.run(["convert", out, "(", "+clone", "-background", "#2E3A59", "-shadow", "40x4+0+4", ")", "+swap",
                    "-background", "none", "-layers", "merge", "+repage", "-strip", out], check=True)


def star(lit, size=96):
    """A five-point star of the rate dialog: gold when selected, a pale outline otherwise."""
    c, r_out, r_in = size / 2, size * 0.46, size * 0.2
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / 5
        pts.append(f"{c + r * math.cos(a):.2f},{c + 2 + r * math.sin(a):.2f}")
    fill, stroke = (P["gold"], P["goldDark"]) if lit else (P["cream"], P["grey"])
    body = (f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{stroke}" stroke-width="{size * 0.05:.1f}" '
            f'stroke-linejoin="round" filter="url(#sh)"/>')
    return svg(size, size, body, shadow=(2, 2))


def rate_face(stars, size=200):
    """The rate dialog's picture for a star count: 0 asks, 1 is sad, 5 beams."""
    colors = [P["sky"], P["coral"], P["orange"], P["yellow"], P["mint"], P["gold"]]
    c = size / 2
    body = f'<circle cx="{c}" cy="{c}" r="{size * 0.42}" fill="{colors[stars]}" filter="url(#sh)"/>'
    ex, ey, er = size * 0.15, size * 0.42, size * 0.045
    if stars == 5:
        for x in (c - ex, c + ex):  # happy closed eyes
            body += (f'<path d="M{x - er * 1.6},{ey + er} Q{x},{ey - er * 1.6} {x + er * 1.6},{ey + er}" '
                     f'fill="none" stroke="{P["navy"]}" stroke-width="{size * 0.035}" stroke-linecap="round"/>')
    else:
        for x in (c - ex, c + ex):
            body += f'<circle cx="{x}" cy="{ey}" r="{er}" fill="{P["navy"]}"/>'
    my, mw = size * 0.64, size * 0.17
    if stars == 0:
        body += (f'<path d="M{c - mw * 0.6},{my} L{c + mw * 0.6},{my}" stroke="{P["navy"]}" '
                 f'stroke-width="{size * 0.035}" stroke-linecap="round"/>')
        body += (f'<text x="{size * 0.8}" y="{size * 0.3}" font-family="DejaVu Sans" font-weight="bold" '
                 f'font-size="{size * 0.28}" fill="{P["navy"]}" text-anchor="middle">?</text>')
    elif stars == 5:
        body += (f'<path d="M{c - mw},{my - size * 0.04} Q{c},{my + size * 0.2} {c + mw},{my - size * 0.04} Z" '
                 f'fill="{P["navy"]}" stroke="{P["navy"]}" stroke-width="{size * 0.02}" stroke-linejoin="round"/>')
    else:
        bend = {1: -0.12, 2: -0.06, 3: 0.0, 4: 0.09}[stars] * size
        body += (f'<path d="M{c - mw},{my} Q{c},{my + bend * 2} {c + mw},{my}" fill="none" stroke="{P["navy"]}" '
                 f'stroke-width="{size * 0.035}" stroke-linecap="round"/>')
    return svg(size, size, body, shadow=(3, 4))


def write_rate(out):
    render(star(True), os.path.join(out, "star_on.png"))
    render(star(False), os.path.join(out, "star_off.png"))
    for n in range(6):
        render(rate_face(n), os.path.join(out, f"rate_{n}.png"))


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    out = args[0] if args else os.path.join(ROOT, "content", "art")
    os.makedirs(out, exist_ok=True)
    write_rate(out)
    if "--rate-only" in argv:
        return 0
    covers = {
        "Clicks": cover_clicks(), "LimitedErasure": cover_limited(), "Vacuum": cover_vacuum(),
        "Cars": cover_cars(), "Grid": cover_grid(), "Cleaner": cover_cleaner(), "Puck": cover_puck(),
    }
    covers = {mode: body + tell_apart() for mode, body in covers.items()}
    for mode, body in covers.items():
        render(svg(COVER, COVER, body), os.path.join(out, f"cover_{mode}.png"), opaque_bg="#FFFFFF")
    write_puzzle(out)
    # Front images: the cover under a light veil with the mode's badge. The puzzle's front is
    # drawn on its own pixels, so it is embedded as an image.
    for mode, body in covers.items():
        render(svg(COVER, COVER, front(body, mode), shadow=(4, 6)), os.path.join(out, f"front_{mode}.png"), opaque_bg="#FFFFFF")
    puzzle_cover = os.path.join(out, "cover_Puzzle.png")
    with open(puzzle_cover, "rb") as f:
        data = base64.b64encode(f.read()).decode("ascii")
    image = f'<image href="data:image/png;base64,{data}" width="{COVER}" height="{COVER}"/>'
    render(svg(COVER, COVER, front(image, "Puzzle"), shadow=(4, 6)),
           os.path.join(out, "front_Puzzle.png"), opaque_bg="#FFFFFF")
    write_dirt(out)

    sprites = {
        "coin.png": coin(), "marker_on.png": marker(True), "marker_off.png": marker(False),
        "car_red.png": car(P["coral"]), "car_blue.png": car(P["sky"]), "car_green.png": car(P["mint"]),
        "car_yellow.png": car(P["orange"]), "car_violet.png": car(P["violet"]), "car_pink.png": car(P["pink"]),
        "vacuum.png": vacuum(), "vacuum_brush.png": vacuum_brush(), "wiper_arm.png": wiper_arm(),
        "wiper_brush.png": wiper_brush(), "puck.png": puck(), "puck_arrow.png": arrow(),
        "ribbon_free.png": ribbon(P["mint"]), "ribbon_new.png": ribbon(P["sky"]),
        "ribbon_sale.png": ribbon(P["coral"]), "ribbon_popular.png": ribbon(P["violet"]),
    }
    for name, text in sprites.items():
        render(text, os.path.join(out, name))
    hand(os.path.join(out, "hand.png"))
    icon = app_icon()
    render(icon, os.path.join(out, "app_icon.png"))
    subprocess.run(["convert", os.path.join(out, "app_icon.png"), "-resize", "192x192", "-strip",
                    os.path.join(out, "app_icon_192.png")], check=True)
    print(f"art written to {os.path.relpath(out, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
