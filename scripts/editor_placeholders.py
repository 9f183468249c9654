#!/usr/bin/env python3
"""Writes the placeholder sounds of the sandbox editor into data/: a low
thud for a land edit, a rising sweep for a new map and two looping water
tones (pouring and draining) for the brush, made with the disasters' tools
so that no asset is fetched. Run it again after changing it; the output is
the same each time."""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from disaster_placeholders import RATE, Noise, envelope, wav  # noqa: E402


def land(seconds=0.3):
    # A falling low tone under a burst of gravel.
    n, noise, out = int(seconds * RATE), Noise(301), []
    for i in range(n):
        t = i / RATE
        pitch = 140 - 70 * t / seconds
        out.append(envelope(t, 0.005, seconds) * (0.6 * math.sin(2 * math.pi * pitch * t) + 0.4 * noise.next(1500)))
    return out


def new_map(seconds=1.2):
    # A bright sweep upwards with a shimmer.
    n, noise, out = int(seconds * RATE), Noise(302), []
    for i in range(n):
        t = i / RATE
        pitch = 200 + 900 * (t / seconds) ** 2
        tone = math.sin(2 * math.pi * pitch * t) + 0.3 * math.sin(6 * math.pi * pitch * t)
        out.append(envelope(t, 0.05, seconds) * (0.6 * tone + 0.2 * noise.next(6000)))
    return out


def water(seed, cutoff, seconds=2.0):
    # A steady wash of filtered noise that loops without a click: the ends
    # fade into each other.
    n, noise = int(seconds * RATE), Noise(seed)
    body = [0.5 * noise.next(cutoff) for _ in range(n)]
    fade = int(0.1 * RATE)
    for i in range(fade):
        w = i / fade
        body[i] = body[i] * w + body[n - fade + i] * (1 - w)
    return body[: n - fade]


SOUNDS = {
    "LandEdit": land,
    "NewMap": new_map,
    "WaterAdd": lambda: water(303, 2500),
    "WaterRemove": lambda: water(304, 900),
}

if __name__ == "__main__":
    for name, make in SOUNDS.items():
        wav(os.path.join("sounds", "Control", name + ".wav"), make())
    sys.exit(0)
