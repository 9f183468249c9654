#!/usr/bin/env python3
"""Writes the placeholder pictures of the settings screens into data/: the
resolution list's native mark ("star", five points) and its warning for a
size larger than the display ("warning", a triangle with a bar), and the
speaker icons of the volume sliders, with and without sound. White shapes
that the widgets tint. Run it again after changing it; the output is the
same each time."""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from disaster_placeholders import png, smooth  # noqa: E402


def star(u, v):
    r, angle = math.hypot(u, v), math.atan2(v, u) + math.pi / 2
    edge = 0.42 + 0.4 * abs(math.cos(angle * 2.5))
    return smooth((edge - r) * 14)


def warning(u, v):
    # A triangle pointing up (v grows downwards) with a bar cut out of it.
    inside = min(0.85 - v, (v + 0.8) * 0.58 - abs(u) * 1.0 + 0.05)
    bar = smooth((0.1 - abs(u)) * 20) * smooth((0.35 - abs(v - 0.05)) * 20)
    dot = smooth((0.1 - math.hypot(u, v - 0.6)) * 20)
    return smooth(inside * 14) * (1 - max(bar, dot))


def speaker(u, v, waves):
    body = smooth((0.3 - abs(v)) * 14) * smooth((-0.35 - u) * 14) * smooth((u + 0.75) * 14)
    cone = smooth((0.3 + (u + 0.35) * 1.2 - abs(v)) * 14) * smooth((u + 0.35) * 14) * smooth((0.05 - u) * 14)
    shape = max(body, cone)
    if waves:
        r = math.hypot(u - 0.05, v)
        ring = max(smooth((0.08 - abs(r - 0.45)) * 16), smooth((0.08 - abs(r - 0.75)) * 16))
        shape = max(shape, ring * smooth((u - 0.15) * 14))
    else:
        cross = min(abs((u - 0.55) - v), abs((u - 0.55) + v))
        shape = max(shape, smooth((0.09 - cross / math.sqrt(2)) * 16) * smooth((0.35 - abs(u - 0.55)) * 14))
    return shape


PICTURES = {"star": star, "warning": warning, "Screens/Speaker": lambda u, v: speaker(u, v, True),
            "Screens/SpeakerMuted": lambda u, v: speaker(u, v, False)}

if __name__ == "__main__":
    for name, shape in PICTURES.items():
        png(os.path.join("textures", name + ".png"), 64, shape)
    sys.exit(0)
