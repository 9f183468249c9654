#!/usr/bin/env python3
"""Writes the placeholder sounds of the level start and pause and of the
finale city into data/: a soft looping pause chord, and the finale's 230 s
track (a pulse that quickens towards its end, at a low sample rate to keep
it small). Generated, so that no asset is fetched. Run it again after
changing it; the output is the same each time."""
import math
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def wav(path, samples, rate):
    peak = max(1e-6, max(abs(s) for s in samples))
    gain = min(1.0, 0.9 / peak)
    body = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32000)) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(body))
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(header + body)


def pause_chord(seconds=4.0, rate=16000):
    # Whole cycles of every partial, so that the loop has no seam.
    notes = [220.0, 277.5, 330.0]
    return [sum(0.3 * math.sin(2 * math.pi * f * i / rate) for f in notes) * (0.8 + 0.2 * math.sin(2 * math.pi * i / (rate * seconds)))
            for i in range(int(seconds * rate))]


def finale_track(seconds=230.0, rate=1000):
    out = []
    phase = 0.0
    for i in range(int(seconds * rate)):
        t = i / rate
        # Beats per second rise from 1 to 4 over the track; each beat a decaying low tone.
        bps = 1.0 + 3.0 * (t / seconds) ** 2
        phase += bps / rate
        beat = phase - math.floor(phase)
        out.append(math.exp(-beat * 8) * math.sin(2 * math.pi * 110 * t) + 0.15 * math.sin(2 * math.pi * 55 * t))
    return out


if __name__ == "__main__":
    wav(os.path.join("sounds", "Level", "Pause.wav"), pause_chord(), 16000)
    wav(os.path.join("sounds", "Level", "Finale.wav"), finale_track(), 1000)
    sys.exit(0)
