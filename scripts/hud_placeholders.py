#!/usr/bin/env python3
"""Writes the placeholder pictures and sounds of the in-level HUD into data/:
an icon per toolbar disaster, the strike pip and its lock, the dial and its
needle, the set-piece charge's star, a short countdown beep, a strike-gain chime, the arcade's warning siren and
level-up notes, made with the
disasters' tools so that no asset is fetched. The pictures are white shapes
(the HUD tints them). Run it again after changing it; the output is the same
each time."""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from disaster_placeholders import RATE, envelope, png, smooth, wav  # noqa: E402


def disc(u, v, r=0.8):
    return smooth((r - math.hypot(u, v)) * 16)


def tornado(u, v):
    # A funnel: wide at the top (v grows downwards), narrow at the bottom.
    half = 0.15 + 0.6 * (1 - (v + 1) / 2)
    bands = 0.6 + 0.4 * math.cos(v * 14)
    return smooth((half - abs(u)) * 14) * smooth((0.85 - abs(v)) * 14) * bands


def earthquake(u, v):
    # A zigzag crack across the picture.
    zig = 0.35 * (abs(((u + 1) * 2.5) % 2 - 1) * 2 - 1)
    return smooth((0.14 - abs(v - zig)) * 16) * smooth((0.9 - abs(u)) * 14)


def meteor(u, v):
    # A ball with a tail up to the left.
    ball = disc(u - 0.3, v - 0.3, 0.35)
    along = (u + v) / math.sqrt(2)
    across = (u - v) / math.sqrt(2)
    tail = smooth((0.22 * (1 - (0.42 - along) / 1.4) - abs(across)) * 14) * smooth((0.42 - along) * 8) * smooth(
        (along + 0.95) * 8)
    return max(ball, 0.7 * tail)


def rain(u, v):
    # Three drops.
    def drop(cx, cy):
        du, dv = (u - cx) / 0.18, (v - cy) / 0.3
        return smooth((1 - math.hypot(du, dv + 0.3 * max(0.0, -dv))) * 6)
    return max(drop(-0.45, -0.2), drop(0.0, 0.25), drop(0.45, -0.2))


def lightning(u, v):
    # A bolt: three slanted strokes.
    strokes = [(-0.05, -0.85, 0.35, -0.05), (0.35, -0.05, -0.25, 0.1), (-0.25, 0.1, 0.05, 0.9)]
    best = 0.0
    for x0, y0, x1, y1 in strokes:
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
        d = math.hypot(u - x0 - t * dx, v - y0 - t * dy)
        best = max(best, smooth((0.13 - d) * 16))
    return best


def tree(u, v):
    crown = disc(u, v + 0.25, 0.55)
    trunk = smooth((0.12 - abs(u)) * 16) * smooth((v - 0.2) * 16) * smooth((0.9 - v) * 16)
    return max(crown, trunk)


def wind(u, v):
    # Three curling strokes.
    best = 0.0
    for cy, length in ((-0.45, 0.8), (0.0, 0.6), (0.45, 0.7)):
        line = smooth((0.09 - abs(v - cy - 0.15 * math.sin(u * 3))) * 16) * smooth((length - abs(u)) * 14)
        best = max(best, line)
    return best


def pip(u, v):
    return disc(u, v, 0.85)


def lock(u, v):
    body = smooth((0.55 - abs(u)) * 14) * smooth((0.5 - abs(v - 0.25)) * 14)
    shackle = smooth((0.1 - abs(math.hypot(u, v + 0.25) - 0.32)) * 16) * (1.0 if v < -0.2 else 0.0)
    return max(body, shackle)


def dial(u, v):
    # The upper half of a ring with ticks.
    r = math.hypot(u, v)
    ring = smooth((0.06 - abs(r - 0.85)) * 18) * (1.0 if v < 0.05 else 0.0)
    angle = math.atan2(-v, u)
    tick = smooth((0.04 - abs(((angle / math.pi * 8) % 1) - 0.5) * 0.2) * 40) * smooth((0.12 - abs(r - 0.72)) * 18)
    return max(ring, tick * (1.0 if v < 0.05 else 0.0))


def needle(u, v):
    # Pointing right along the picture's middle.
    half = 0.12 * (1 - (u + 1) / 2)
    return smooth((half - abs(v)) * 20) * smooth((u + 0.2) * 16) * smooth((0.95 - u) * 16)


def beep(seconds=0.1):
    n, out = int(seconds * RATE), []
    for i in range(n):
        t = i / RATE
        out.append(envelope(t, 0.004, seconds) * 0.6 * math.sin(2 * math.pi * 1320 * t))
    return out


def chime(seconds=0.4):
    # A bell-like tone; the meter raises its pitch with each strike.
    n, out = int(seconds * RATE), []
    for i in range(n):
        t = i / RATE
        tone = math.sin(2 * math.pi * 880 * t) + 0.4 * math.sin(2 * math.pi * 1760 * t)
        out.append(envelope(t, 0.005, seconds) * 0.45 * tone * math.exp(-4 * t))
    return out


def rumble(seconds=0.8):
    # A falling low sweep as the set-piece disaster is let go.
    n, out, phase = int(seconds * RATE), [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (160 - 110 * t / seconds) / RATE
        out.append(envelope(t, 0.01, seconds) * 0.5 * (math.sin(phase) + 0.3 * math.sin(phase * 3)))
    return out


def charge(seconds=0.3):
    # Two rising notes as the set-piece meter reaches a category.
    n, out = int(seconds * RATE), []
    for i in range(n):
        t = i / RATE
        f = 660 if t < seconds / 2 else 990
        out.append(envelope(t, 0.005, seconds) * 0.4 * math.sin(2 * math.pi * f * t))
    return out


def burst(u, v):
    # A star of eight points, for the set-piece button's charge.
    r, angle = math.hypot(u, v), math.atan2(v, u)
    edge = 0.5 + 0.35 * abs(math.cos(angle * 4))
    return smooth((edge - r) * 14)


def warning(seconds=0.6):
    # A two-tone siren, looped while the city's schedule nearly runs out.
    n, out = int(seconds * RATE), []
    for i in range(n):
        t = i / RATE
        f = 740 if t < seconds / 2 else 554
        out.append(0.35 * math.sin(2 * math.pi * f * t) * min(1.0, t * 200, (seconds - t) * 200))
    return out


def level_up(seconds=0.5):
    # Three rising notes as the city's defenses grow.
    n, out = int(seconds * RATE), []
    for i in range(n):
        t = i / RATE
        f = (523, 659, 784)[min(2, int(t / seconds * 3))]
        out.append(envelope(t, 0.005, seconds) * 0.4 * math.sin(2 * math.pi * f * t))
    return out


PICTURES = {"Tornado": tornado, "Earthquake": earthquake, "Meteor": meteor, "Rain": rain, "Lightning": lightning,
            "Tree": tree, "Wind": wind, "Pip": pip, "Lock": lock, "Dial": dial, "Needle": needle,
            "Burst": burst}
SOUNDS = {"Beep": beep, "StrikeGain": chime, "SetpieceDeploy": rumble, "SetpieceCharge": charge,
          "Warning": warning, "LevelUp": level_up}

if __name__ == "__main__":
    for name, shape in PICTURES.items():
        png(os.path.join("textures", "Screens", name + ".png"), 64, shape)
    for name, make in SOUNDS.items():
        wav(os.path.join("sounds", "Screens", name + ".wav"), make())
    sys.exit(0)
