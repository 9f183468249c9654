#!/usr/bin/env python3
"""Writes the placeholder pictures and sounds of the news studio into data/:
the anchor's figure in each of its thirteen poses, the studio screens'
picture of each day, the babbling voice and the broadcast's ring, made from
shapes, tones and seeded noise so that no asset is fetched. Run it again
after changing it; the output is the same each time."""
import math
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from disaster_placeholders import RATE, Noise, envelope, smooth, wav, write  # noqa: E402

# Each pose: the angles (degrees from straight down, positive outwards) of
# the left and right upper arm, and how far the legs stand apart.
POSES = {
    "Neutral": (10, 10, 0.1), "ArmsOut": (80, 80, 0.1), "ArmsIn": (-20, -20, 0.1),
    "PointLeft": (90, 10, 0.1), "PointRight": (10, 90, 0.1), "LeftArmUp": (160, 10, 0.1),
    "RightArmUp": (10, 160, 0.1), "BothArmsUp": (160, 160, 0.1), "SpreadEagle": (130, 130, 0.35),
    "WalkRight": (-30, 40, 0.3), "WalkLeft": (40, -30, 0.3), "LeftArmDown": (0, 30, 0.1),
    "RightArmDown": (30, 0, 0.1),
}
SUIT, SKIN = (0.18, 0.22, 0.35), (0.93, 0.78, 0.64)
# The figure stands on a card of the studio wall's colour (the studio draws
# it opaque).
WALL = (0.32, 0.38, 0.58)

# The screens' picture per day: sky and ground colours of a small landscape.
DAYS = {1: ((0.45, 0.65, 0.9), (0.3, 0.6, 0.3)), 2: ((0.95, 0.7, 0.4), (0.8, 0.65, 0.4)),
        3: ((0.55, 0.6, 0.7), (0.5, 0.55, 0.3)), 4: ((0.35, 0.4, 0.55), (0.25, 0.45, 0.3)),
        5: ((0.15, 0.15, 0.35), (0.3, 0.3, 0.35)), 6: ((0.02, 0.02, 0.1), (0.2, 0.2, 0.25))}


def rgba_png(path, width, height, colour_of):
    """A picture whose colour is colour_of(u, v) -> (r, g, b, a), u, v in -1..1 (v down)."""
    rows = []
    for y in range(height):
        row = bytearray(b"\0")
        for x in range(width):
            u = (x + 0.5) / width * 2 - 1
            v = (y + 0.5) / height * 2 - 1
            row += bytes(int(max(0.0, min(1.0, c)) * 255 + 0.5) for c in colour_of(u, v))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    write(path, b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
          chunk(b"IEND", b""))


def segment(u, v, ax, ay, bx, by, width):
    """1 inside a rounded stroke from a to b, softly edged."""
    dx, dy, px, py = bx - ax, by - ay, u - ax, v - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / max(1e-9, dx * dx + dy * dy)))
    d = math.hypot(px - t * dx, py - t * dy)
    return smooth((width - d) * 40)


def figure(pose):
    left, right, stance = POSES[pose]

    def colour(u, v):
        head = smooth((0.16 - math.hypot(u, v + 0.62)) * 40)
        body = segment(u, v, 0, -0.4, 0, 0.25, 0.14)
        legs = max(segment(u, v, -0.05, 0.25, -stance - 0.05, 0.9, 0.07),
                   segment(u, v, 0.05, 0.25, stance + 0.05, 0.9, 0.07))
        arms = 0.0
        for side, angle in ((-1, left), (1, right)):
            a = math.radians(angle)
            ex, ey = side * (0.12 + 0.45 * math.sin(a)), -0.35 + 0.45 * math.cos(a)
            arms = max(arms, segment(u, v, side * 0.12, -0.35, ex, ey, 0.06))
        suit = max(body, legs, arms)
        c = SKIN if head > suit else SUIT
        a = max(head, suit)
        return tuple(c[i] * a + WALL[i] * (1 - a) for i in range(3)) + (1.0,)

    return colour


def screen(day):
    sky, ground = DAYS[day]

    def colour(u, v):
        hill = 0.25 * math.sin(u * 2.5 + day) + 0.2
        c = ground if v > hill else tuple(s * (0.7 + 0.3 * (v + 1) / 2) for s in sky)
        return (c[0], c[1], c[2], 1.0)

    return colour


def babble(seconds=4.0):
    # Vowel-like tones that glide from syllable to syllable, with a breath.
    n, noise, out = int(seconds * RATE), Noise(61), []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        syllable = int(t * 7)
        pitch = 180 + 40 * math.sin(syllable * 2.3) + 15 * math.sin(t * 3)
        phase += 2 * math.pi * pitch / RATE
        gate = 0.5 - 0.5 * math.cos(2 * math.pi * (t * 7 % 1))
        voice = math.sin(phase) + 0.4 * math.sin(2 * phase) + 0.2 * math.sin(3 * phase)
        out.append(gate * (0.8 * voice + 0.2 * noise.next(2500)))
    return out


def ring(seconds=1.2):
    # The broadcast's sting: three bright bell tones.
    n, out = int(seconds * RATE), []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for k, f in enumerate((660, 880, 1320)):
            start = k * 0.18
            if t >= start:
                s += math.exp(-(t - start) * 4) * math.sin(2 * math.pi * f * (t - start))
        out.append(envelope(t, 0.005, seconds) * s)
    return out


if __name__ == "__main__":
    for name in POSES:
        rgba_png(os.path.join("textures", "News", "Anchor" + name + ".png"), 64, 96, figure(name))
    for day in DAYS:
        rgba_png(os.path.join("textures", "News", "Screen%d.png" % day), 96, 54, screen(day))
    wav(os.path.join("sounds", "News", "Babble.wav"), babble())
    wav(os.path.join("sounds", "News", "Ring.wav"), ring())
    sys.exit(0)
