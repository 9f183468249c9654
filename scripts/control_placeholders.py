#!/usr/bin/env python3
"""Writes the placeholder picture and sounds of the disaster cursor into
data/: a ground arrow for the landing direction, a soft rising chime for a
release and a falling buzz for a called-off aim, made with the disasters'
tools so that no asset is fetched. Run it again after changing it; the
output is the same each time."""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from disaster_placeholders import RATE, Noise, envelope, png, smooth, wav  # noqa: E402


def arrow(u, v):
    # Pointing up the picture (v grows downwards in the file): a head and a shaft.
    head = smooth(((v + 0.9) * 0.5 - abs(u)) * 12) * smooth((0.05 - v) * 12) * smooth((v + 0.9) * 12)
    shaft = smooth((0.14 - abs(u)) * 20) * smooth((v + 0.05) * 20) * smooth((0.85 - v) * 20)
    return max(head, shaft)


def release(seconds=0.35):
    # Two quick rising tones over a breath of noise.
    n, noise, out = int(seconds * RATE), Noise(201), []
    for i in range(n):
        t = i / RATE
        pitch = 520 + 380 * t / seconds
        tone = math.sin(2 * math.pi * pitch * t) + 0.5 * math.sin(4 * math.pi * pitch * t)
        out.append(envelope(t, 0.01, seconds) * (0.7 * tone + 0.3 * noise.next(3000)))
    return out


def cancel(seconds=0.4):
    # A falling square-ish buzz.
    n, out = int(seconds * RATE), []
    for i in range(n):
        t = i / RATE
        pitch = 300 - 160 * t / seconds
        buzz = 1.0 if math.sin(2 * math.pi * pitch * t) > 0 else -1.0
        out.append(envelope(t, 0.005, seconds) * 0.6 * buzz)
    return out


SOUNDS = {"DisasterRelease": release, "DisasterCancel": cancel}

if __name__ == "__main__":
    png(os.path.join("textures", "Control", "Arrow.png"), 64, arrow)
    for name, make in SOUNDS.items():
        wav(os.path.join("sounds", "Control", name + ".wav"), make())
    sys.exit(0)
