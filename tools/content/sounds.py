#!/usr/bin/env python3
"""Synthesises every sound cue of the game into content/sounds/ as 16-bit mono WAV files, and
writes sounds.json: cue name -> list of files (several where a cue has variants), with the
picture-tap recordings of each reveal mode under "modeSounds".

Soft tones with short attacks and smooth decays; noise is seeded, so the files come out the
same on every run. The erasing loop (limited-erasure mode) repeats without a click: its noise
is filtered circularly and it has no fade, so its last sample flows into its first.

usage: sounds.py [OUT_DIR]
"""
import json
import math
import os
import random
import struct
import sys

RATE = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def env(n, attack=0.005, release=None, curve=4.0):
    """Fast attack, exponential-ish decay to zero at the end."""
    a = max(1, int(RATE * attack))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            t = (i - a) / max(1, n - a)
            out.append((1 - t) ** curve)
    return out


def tone(freq, seconds, shape="sine", glide=None, attack=0.004, curve=4.0, vibrato=0.0, harmonics=None):
    n = int(RATE * seconds)
    e = env(n, attack, curve=curve)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        f = freq if glide is None else freq * (glide / freq) ** t
        if vibrato:
            f *= 1 + vibrato * math.sin(2 * math.pi * 6 * i / RATE)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        if harmonics:
            v += sum(a * math.sin(k * phase) for k, a in harmonics)
        out.append(v * e[i])
    return out


def bell(freq, seconds, brightness=2.0):
    """FM bell: a carrier at freq modulated at 3.5x, the modulation decaying faster."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        k = i / n
        mod = brightness * (1 - k) ** 2 * math.sin(2 * math.pi * freq * 3.5 * t)
        a = (min(1.0, i / (0.002 * RATE))) * (1 - k) ** 3
        out.append(a * math.sin(2 * math.pi * freq * t + mod))
    return out


def noise(seconds, seed, low=0.2, high=0.0, curve=3.0, attack=0.005, shape=None):
    rnd = random.Random(seed)
    n = int(RATE * seconds)
    e = shape(n) if shape else env(n, attack, curve=curve)
    out, lp, hp_prev, hp = [], 0.0, 0.0, 0.0
    for i in range(n):
        x = rnd.uniform(-1, 1)
        lp += low * (x - lp)
        if high:
            hp = high * (hp + lp - hp_prev)
            hp_prev = lp
            v = hp
        else:
            v = lp
        out.append(v * e[i])
    return out


def mix(*tracks, at=None):
    at = at or [0.0] * len(tracks)
    length = max(int(RATE * o) + len(t) for t, o in zip(tracks, at))
    out = [0.0] * length
    for t, o in zip(tracks, at):
        s = int(RATE * o)
        for i, v in enumerate(t):
            out[s + i] += v
    return out


def gain(track, g):
    return [v * g for v in track]


def echo(track, delay=0.09, feedback=0.3, wet=0.25, tail=0.25):
    d = int(RATE * delay)
    out = track + [0.0] * int(RATE * tail)
    buf = out[:]
    for i in range(d, len(buf)):
        buf[i] += buf[i - d] * feedback
    return [o * (1 - wet) + b * wet for o, b in zip(out, buf)]


def normalize(track, peak=0.7):
    m = max(1e-9, max(abs(v) for v in track))
    return [v * peak / m for v in track]


def fade_tail(track, seconds=0.01):
    n = min(len(track), int(RATE * seconds))
    for i in range(n):
        track[len(track) - 1 - i] *= i / n
    return track


def write_wav(path, track, peak=0.7, fade=True):
    track = normalize(track, peak)
    if fade:
        track = fade_tail(track)
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(v * 32767)))) for v in track)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(data)) + data)


# --- the cues -----------------------------------------------------------------------------

NOTE = {n: 440 * 2 ** ((i - 9) / 12) for i, n in enumerate(["C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B"])}


def note(name, octave=5):
    return NOTE[name] * 2 ** (octave - 4)


def pop(freq, seconds=0.09):
    return mix(tone(freq, seconds, glide=freq * 1.6, curve=5), gain(noise(0.02, int(freq), low=0.5), 0.15))


def chord_arp(notes, step=0.07, length=0.35, shape="triangle"):
    tracks = [tone(f, length, shape=shape, curve=3, harmonics=[(2, 0.2)]) for f in notes]
    return echo(mix(*tracks, at=[i * step for i in range(len(notes))]))


def swish(seconds, seed, up=True):
    def shape(n):
        return [math.sin(math.pi * (i / n) ** (0.6 if up else 1.6)) ** 2 for i in range(n)]
    return noise(seconds, seed, low=0.08 if up else 0.05, high=0.9, shape=shape)


def erasing_loop(seconds=1.0, seed=77):
    """Rubbing noise that loops seamlessly: white noise through a one-pole low-pass run twice
    around the loop (so the filter state at the end equals that at the start), with a slow
    circular wobble in loudness that completes whole cycles within the loop."""
    rnd = random.Random(seed)
    n = int(RATE * seconds)
    x = [rnd.uniform(-1, 1) for _ in range(n)]
    lp = 0.0
    out = [0.0] * n
    for _ in range(2):
        for i in range(n):
            lp += 0.12 * (x[i] - lp)
            out[i] = lp
    hp_prev, hp = 0.0, 0.0
    res = [0.0] * n
    for _ in range(2):
        for i in range(n):
            hp = 0.97 * (hp + out[i] - hp_prev)
            hp_prev = out[i]
            res[i] = hp
    return [v * (0.8 + 0.2 * math.sin(2 * math.pi * 4 * i / n)) for i, v in enumerate(res)]


def motor(seconds, base, seed):
    hum = tone(base, seconds, shape="triangle", attack=0.03, curve=1.5, vibrato=0.03, harmonics=[(2, 0.4), (3, 0.2)])
    return mix(hum, gain(noise(seconds, seed, low=0.3, curve=1.5, attack=0.03), 0.25))


def build():
    c = {}
    c["TabChars"] = {f"TabChar_{i + 1}.wav": pop(f) for i, f in enumerate([note("C", 5), note("E", 5), note("G", 5), note("A", 5)])}
    c["Removes"] = {f"Remove_{i + 1}.wav": tone(f, 0.1, glide=f * 0.6, curve=4) for i, f in enumerate([note("G", 4), note("E", 4), note("D", 4)])}
    c["WordCompleted"] = {"WordCompleted.wav": chord_arp([note("C", 5), note("E", 5), note("G", 5), note("C", 6), note("E", 6)], step=0.08, length=0.5)}
    c["WordFail"] = {"WordFail.wav": mix(tone(note("E", 4), 0.18, shape="triangle", curve=2), tone(note("C", 4), 0.3, shape="triangle", curve=2, glide=note("B", 3)), at=[0, 0.15])}
    c["PopUpIn"] = {"PopUpIn.wav": mix(swish(0.22, 1, up=True), gain(tone(note("G", 5), 0.15, glide=note("D", 6)), 0.4), at=[0, 0.06])}
    c["PopUpOut"] = {"PopUpOut.wav": mix(swish(0.2, 2, up=False), gain(tone(note("D", 6), 0.14, glide=note("G", 5)), 0.35))}
    c["PackIn"] = {"PackIn.wav": chord_arp([note("G", 4), note("D", 5), note("G", 5)], step=0.06, length=0.3)}
    c["GameIn"] = {"GameIn.wav": chord_arp([note("C", 5), note("G", 5), note("E", 6)], step=0.09, length=0.4, shape="sine")}
    coin_notes = [note("E", 6), note("G", 6), note("A", 6)]
    c["CoinsStarts"] = {f"CoinStart_{i + 1}.wav": echo(bell(f, 0.35)) for i, f in enumerate(coin_notes)}
    c["CoinsFlytoField"] = {f"CoinFlytoField_{i + 1}.wav": mix(gain(swish(0.18, 10 + i), 0.5), bell(f * 1.5, 0.25, 1.2), at=[0, 0.05]) for i, f in enumerate(coin_notes)}
    c["CoinsFlytoBars"] = {f"CoinFlytoBar_{i + 1}.wav": mix(gain(swish(0.2, 20 + i), 0.5), bell(f, 0.25, 1.5), at=[0, 0.08]) for i, f in enumerate(coin_notes)}
    c["CoinsFinish"] = {f"CoinFinish_{i + 1}.wav": echo(mix(bell(f, 0.3), bell(f * 1.335, 0.4), at=[0, 0.06])) for i, f in enumerate(coin_notes)}
    c["Setting"] = {"Setting.wav": mix(pop(note("A", 5), 0.06), pop(note("E", 6), 0.06), at=[0, 0.05])}
    c["SelPack"] = {"SelPack.wav": chord_arp([note("E", 5), note("B", 5)], step=0.05, length=0.2)}
    c["SelBuyPack"] = {"SelBuyPack.wav": mix(bell(note("C", 6), 0.3, 1.0), bell(note("G", 6), 0.3, 1.0), at=[0, 0.07])}
    c["Play"] = {"Play.wav": chord_arp([note("C", 5), note("E", 5), note("G", 5), note("C", 6)], step=0.05, length=0.3)}
    c["Ok"] = {"Ok.wav": pop(note("G", 5), 0.1)}
    c["Continue"] = {"Continue.wav": chord_arp([note("D", 5), note("A", 5), note("D", 6)], step=0.06, length=0.3)}
    c["Close"] = {"Close.wav": tone(note("E", 5), 0.12, glide=note("A", 4), curve=4)}
    c["Buy"] = {"Buy.wav": echo(mix(bell(note("A", 5), 0.3), bell(note("E", 6), 0.35), bell(note("A", 6), 0.4), at=[0, 0.06, 0.12]))}
    c["Back"] = {"Back.wav": tone(note("C", 5), 0.11, glide=note("G", 4), curve=4)}
    c["Check"] = {"Check.wav": mix(pop(note("C", 6), 0.05), gain(noise(0.03, 5, low=0.6), 0.3))}
    c["SettingLanguage"] = {"SettingLanguage.wav": chord_arp([note("G", 5), note("C", 6)], step=0.06, length=0.25, shape="sine")}
    c["charMix"] = {"charMix.wav": mix(*[pop(note(n, 5), 0.05) for n in ["C", "F", "D", "G", "E", "A"]], at=[i * 0.045 for i in range(6)])}
    c["puckCollision"] = {"puckCollision.wav": mix(tone(140, 0.12, glide=80, curve=6), gain(noise(0.05, 9, low=0.7), 0.6))}

    modes = {
        "Clicks": {f"Mode_Clicks_{i + 1}.wav": pop(f, 0.12) for i, f in enumerate([note("D", 5), note("F", 5), note("A", 5)])},
        "LimitedErasure": {"Mode_LimitedErasure_loop.wav": erasing_loop()},
        "Vacuum": {f"Mode_Vacuum_{i + 1}.wav": motor(0.9, b, 30 + i) for i, b in enumerate([110, 130])},
        "Cars": {f"Mode_Cars_{i + 1}.wav": mix(tone(b, 0.8, shape="triangle", glide=b * 1.8, attack=0.02, curve=1.8, harmonics=[(2, 0.5), (3, 0.25)]), gain(noise(0.8, 40 + i, low=0.25, curve=1.8), 0.2)) for i, b in enumerate([70, 85])},
        "Grid": {f"Mode_Grid_{i + 1}.wav": mix(tone(f, 0.2, glide=f * 2, curve=3), gain(swish(0.2, 50 + i), 0.4)) for i, f in enumerate([note("C", 5), note("E", 5)])},
        "Cleaner": {f"Mode_Cleaner_{i + 1}.wav": mix(swish(0.45, 60 + i, up=True), swish(0.45, 62 + i, up=False), at=[0, 0.5]) for i in range(2)},
        "Puzzle": {f"Mode_Puzzle_{i + 1}.wav": mix(pop(f, 0.07), gain(noise(0.03, 70 + i, low=0.8), 0.4)) for i, f in enumerate([note("G", 5), note("B", 5)])},
        "Puck": {f"Mode_Puck_{i + 1}.wav": mix(gain(swish(0.35, 80 + i), 0.8), tone(f, 0.08, glide=f * 0.7), at=[0.02, 0]) for i, f in enumerate([300, 360])},
    }
    return c, modes


def main(argv):
    out = argv[0] if argv else os.path.join(ROOT, "content", "sounds")
    os.makedirs(out, exist_ok=True)
    cues, modes = build()
    manifest = {}
    for cue, files in cues.items():
        for name, track in files.items():
            write_wav(os.path.join(out, name), track)
        manifest[cue] = list(files)
    manifest["modeSounds"] = {}
    for mode, files in modes.items():
        for name, track in files.items():
            loop = name.endswith("_loop.wav")
            write_wav(os.path.join(out, name), track, peak=0.5 if loop else 0.7, fade=not loop)
        manifest["modeSounds"][mode] = list(files)
    with open(os.path.join(out, "sounds.json"), "w") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")
    print(f"{sum(len(v) for v in cues.values()) + sum(len(v) for v in modes.values())} sounds written to {os.path.relpath(out, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
