#!/usr/bin/env python3
"""Writes the placeholder button glyphs of the gamepad into data/: white
shapes (tinted by the image that shows them) that tell the controls apart
by where they sit on a pad, and the glyph datasets that name them, one per
platform. Run it again after changing it; the output is the same each
time."""
import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from disaster_placeholders import png, smooth  # noqa: E402

SIZE = 48


def disc(u, v, cx, cy, r):
    return smooth((r - math.hypot(u - cx, v - cy)) * 24)


def ring(u, v, r, width=0.12):
    return smooth((width - abs(math.hypot(u, v) - r)) * 24)


def box(u, v, cx, cy, hw, hh):
    return smooth((hw - abs(u - cx)) * 24) * smooth((hh - abs(v - cy)) * 24)


# Where each face button sits in the diamond (v grows downwards in the file).
FACE = {"Action1": (0, 0.5), "Action2": (0.5, 0), "Action3": (-0.5, 0), "Action4": (0, -0.5)}
ARMS = {"DPadUp": (0, -0.55), "DPadDown": (0, 0.55), "DPadLeft": (-0.55, 0), "DPadRight": (0.55, 0)}


def face(name):
    cx, cy = FACE[name]
    return lambda u, v: max(ring(u, v, 0.85, 0.06), disc(u, v, cx, cy, 0.3),
                            0.35 * max(disc(u, v, x, y, 0.22) for x, y in FACE.values()))


def dpad(name):
    cx, cy = ARMS[name]
    cross = lambda u, v: max(box(u, v, 0, 0, 0.25, 0.85), box(u, v, 0, 0, 0.85, 0.25))
    return lambda u, v: max(0.35 * cross(u, v), box(u, v, cx, cy, 0.25 if cx == 0 else 0.3, 0.3 if cx == 0 else 0.25))


def bumper(side):
    return lambda u, v: max(box(u, v, 0, 0, 0.85, 0.25) * 0.45, box(u, v, side * 0.45, 0, 0.4, 0.25))


def trigger(side):
    return lambda u, v: max(box(u, v, 0, 0.1, 0.4, 0.75) * 0.45, box(u, v, 0, -0.35, 0.4, 0.3)) * (
        1.0 if side < 0 else smooth((0.9 - abs(u + 0.0)) * 24))


def command(lines):
    return lambda u, v: max(ring(u, v, 0.75, 0.08), max(box(u, v, 0, (i - (lines - 1) / 2) * 0.3, 0.4, 0.06)
                                                         for i in range(lines)))


def stick(side):
    return lambda u, v: max(ring(u, v, 0.8, 0.08), disc(u, v, side * 0.25, 0, 0.35))


GLYPHS = {**{n: face(n) for n in FACE}, **{n: dpad(n) for n in ARMS},
          "LeftBumper": bumper(-1), "RightBumper": bumper(1), "LeftTrigger": trigger(-1), "RightTrigger": trigger(1),
          "LeftCommand": command(2), "RightCommand": command(3), "LeftStickButton": stick(-1),
          "RightStickButton": stick(1)}

# The platforms with a dataset of their own; every other one takes Default.
PLATFORMS = ["Default", "LinuxPlayer"]

if __name__ == "__main__":
    for name, shape in GLYPHS.items():
        png(os.path.join("textures", "Gamepad", name + ".png"), SIZE, shape)
    content = [{"key": name, "value": "Gamepad/" + name} for name in GLYPHS]
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "datasets", "GamepadSprites")
    os.makedirs(data, exist_ok=True)
    for platform in PLATFORMS:
        with open(os.path.join(data, platform + ".json"), "w") as f:
            json.dump({"content": content}, f, indent=1)
            f.write("\n")
    sys.exit(0)
