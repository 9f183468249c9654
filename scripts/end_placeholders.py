#!/usr/bin/env python3
"""Writes the placeholder sound of the level end's fireworks into data/: a
rising whistle, a soft burst and a tail of crackles, made with the disasters'
tools so that no asset is fetched. Run it again after changing it; the
output is the same each time."""
import math
import os
import random
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from disaster_placeholders import RATE, Noise, envelope, wav  # noqa: E402


def firework(seconds=1.6):
    n, noise, out = int(seconds * RATE), Noise(301), []
    rnd = random.Random(302)
    crackles = sorted(rnd.uniform(0.55, seconds - 0.05) for _ in range(28))
    for i in range(n):
        t = i / RATE
        whistle = 0.0
        if t < 0.45:
            pitch = 900 + 1400 * t / 0.45
            whistle = 0.35 * envelope(t, 0.05, 0.45) * math.sin(2 * math.pi * pitch * t)
        burst = 0.0
        if t >= 0.45:
            u = t - 0.45
            burst = math.exp(-u * 9) * noise.next(2500 * math.exp(-u * 3) + 200) * 2.5
        crackle = sum(math.exp(-(t - c) * 180) * rnd.uniform(-1, 1) * 0.5 for c in crackles if 0 <= t - c < 0.03)
        out.append(whistle + burst + crackle)
    return out


if __name__ == "__main__":
    wav(os.path.join("sounds", "End", "Firework.wav"), firework())
    sys.exit(0)
