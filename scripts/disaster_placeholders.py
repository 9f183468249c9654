#!/usr/bin/env python3
"""Writes the placeholder particle pictures and disaster sounds into data/:
soft puffs, sparks, drops and rings as greyscale-alpha PNGs, and rumbles,
booms, crackles and hums made from seeded noise and tones, so that no asset
is fetched. Run it again after changing it; the output is the same each time."""
import math
import os
import random
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
RATE = 16000


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


# ------------------------------------------------------------------ pictures

def png(path, size, alpha_of):
    """A white picture whose alpha is alpha_of(u, v) with u, v in -1..1."""
    rows = []
    for y in range(size):
        row = bytearray(b"\0")
        for x in range(size):
            u = (x + 0.5) / size * 2 - 1
            v = (y + 0.5) / size * 2 - 1
            a = max(0.0, min(1.0, alpha_of(u, v)))
            row += bytes((255, 255, 255, int(a * 255 + 0.5)))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(
        b"IEND", b"")
    write(path, data)


def smooth(x):
    x = max(0.0, min(1.0, x))
    return x * x * (3 - 2 * x)


def value_noise(seed, cells):
    rnd = random.Random(seed)
    grid = [[rnd.random() for _ in range(cells + 1)] for _ in range(cells + 1)]

    def at(u, v):
        x = (u + 1) / 2 * cells
        y = (v + 1) / 2 * cells
        i, j = min(int(x), cells - 1), min(int(y), cells - 1)
        fx, fy = smooth(x - i), smooth(y - j)
        top = grid[j][i] * (1 - fx) + grid[j][i + 1] * fx
        bottom = grid[j + 1][i] * (1 - fx) + grid[j + 1][i + 1] * fx
        return top * (1 - fy) + bottom * fy
    return at


PUFF_NOISE = value_noise(11, 6)
PUFF_FINE = value_noise(12, 12)


def puff(u, v):
    r = math.hypot(u, v)
    return smooth(1 - r) * (0.7 + 0.2 * PUFF_NOISE(u, v) + 0.1 * PUFF_FINE(u, v)) * 1.3


def spark(u, v):
    r = math.hypot(u, v)
    return smooth(1 - r * 2.2) + 0.5 * smooth(1 - r) ** 3


def drop(u, v):
    # A thin vertical streak, brightest low down.
    return smooth(1 - abs(u) * 5) * smooth(1 - abs(v)) * (0.5 + 0.5 * (1 - v) / 2)


def flame(u, v):
    # A teardrop: round below, pointed above (v grows downwards in the file).
    w = 0.35 + 0.65 * (v + 1) / 2
    return smooth(1 - math.hypot(u / w, v)) * 1.4


def ring(u, v):
    r = math.hypot(u, v)
    return smooth(1 - abs(r - 0.8) * 7)


def shard(u, v):
    # A hard-edged chip of rubble.
    return 1.0 if abs(u) + abs(v) * 1.3 < 0.9 else 0.0


def crack_lines(seed):
    """Jagged branching lines from the centre, as segments in -1..1."""
    rnd = random.Random(seed)
    segments = []

    def grow(x, y, angle, length, width, depth):
        for _ in range(int(length / 0.08)):
            angle += rnd.uniform(-0.5, 0.5)
            nx, ny = x + math.cos(angle) * 0.08, y + math.sin(angle) * 0.08
            segments.append((x, y, nx, ny, width))
            x, y = nx, ny
            if depth < 2 and rnd.random() < 0.08:
                grow(x, y, angle + rnd.choice((-1, 1)) * rnd.uniform(0.5, 1.0), length * 0.4, width * 0.6, depth + 1)
    for angle in (math.pi / 2 + 0.1, -math.pi / 2 + 0.15):
        grow(0.0, 0.0, angle, 0.95, 0.09, 0)
    return segments


CRACK = crack_lines(3)


def crack(u, v):
    best = 1.0
    for x0, y0, x1, y1, w in CRACK:
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
        d = math.hypot(u - x0 - t * dx, v - y0 - t * dy) / w
        best = min(best, d)
    return smooth(1 - best) * 0.9


PICTURES = {"Puff": (64, puff), "Spark": (32, spark), "Drop": (32, drop), "Flame": (64, flame), "Ring": (64, ring),
            "Shard": (16, shard), "Crack": (128, crack)}


# ------------------------------------------------------------------ sounds

def wav(path, samples):
    peak = max(1e-6, max(abs(s) for s in samples))
    gain = min(1.0, 0.9 / peak)
    body = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32000)) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" + struct.pack("<I", len(body))
    write(path, header + body)


class Noise:
    """Seeded white noise through a one-pole low-pass of a moving cut-off."""

    def __init__(self, seed):
        self.rnd = random.Random(seed)
        self.low = 0.0
        self.low2 = 0.0

    def next(self, cutoff_hz):
        k = 1 - math.exp(-2 * math.pi * cutoff_hz / RATE)
        self.low += k * (self.rnd.uniform(-1, 1) - self.low)
        self.low2 += k * (self.low - self.low2)
        return self.low2


def loop_fade(samples, seconds=0.25):
    """Cross-fades the end into the start so that a looping clip has no click."""
    n = int(seconds * RATE)
    head, body = samples[:n], samples[n:]
    for i in range(n):
        t = i / n
        body[len(body) - n + i] = body[len(body) - n + i] * (1 - t) + head[i] * t
    return body


def envelope(t, attack, length):
    if t < attack:
        return t / attack
    return max(0.0, 1 - (t - attack) / max(1e-6, length - attack))


def tornado_loop():
    n, noise, out = int(3.25 * RATE), Noise(1), []
    for i in range(n):
        t = i / RATE
        howl = 0.5 + 0.5 * math.sin(2 * math.pi * 0.6 * t) * math.sin(2 * math.pi * 0.23 * t + 1)
        out.append(noise.next(180 + 500 * howl) * (0.7 + 0.3 * howl))
    return loop_fade(out)


def wind_loop(seed, low, high, seconds=3.25):
    n, noise, out = int(seconds * RATE), Noise(seed), []
    for i in range(n):
        t = i / RATE
        gust = 0.5 + 0.5 * math.sin(2 * math.pi * 0.31 * t + seed)
        out.append(noise.next(low + (high - low) * gust) * (0.6 + 0.4 * gust))
    return loop_fade(out)


def rumble_loop(seed, cutoff, seconds=3.25):
    n, noise, out = int(seconds * RATE), Noise(seed), []
    for i in range(n):
        t = i / RATE
        wobble = 0.7 + 0.3 * math.sin(2 * math.pi * 1.7 * t) * math.sin(2 * math.pi * 0.4 * t)
        out.append(noise.next(cutoff) * wobble + 0.3 * math.sin(2 * math.pi * 38 * t) * wobble)
    return loop_fade(out)


def rain_loop():
    n, noise, rnd, out = int(3.25 * RATE), Noise(5), random.Random(6), []
    for i in range(n):
        hiss = noise.next(3500) - 0.5 * noise.low  # a little high-passed
        patter = rnd.uniform(-1, 1) if rnd.random() < 0.004 else 0.0
        out.append(hiss + 0.4 * patter)
    return loop_fade(out)


def fire_loop():
    n, noise, rnd, out = int(3.25 * RATE), Noise(7), random.Random(8), []
    crackle = 0.0
    for i in range(n):
        if rnd.random() < 0.0015:
            crackle = rnd.uniform(0.5, 1.0)
        crackle *= 0.985
        out.append(noise.next(500) * 0.8 + crackle * rnd.uniform(-1, 1))
    return loop_fade(out)


def hum_loop(base, seconds=2.25):
    n, out = int(seconds * RATE), []
    for i in range(n):
        t = i / RATE
        tremolo = 0.8 + 0.2 * math.sin(2 * math.pi * 6 * t)
        out.append(tremolo * (math.sin(2 * math.pi * base * t) + 0.5 * math.sin(2 * math.pi * base * 2.01 * t) +
                              0.25 * math.sin(2 * math.pi * base * 3.02 * t)))
    return loop_fade(out)


def boom(seed, seconds, cutoff, tone, crack=0.0):
    n, noise, out = int(seconds * RATE), Noise(seed), []
    rnd = random.Random(seed + 100)
    for i in range(n):
        t = i / RATE
        body = envelope(t, 0.01, seconds) ** 2
        pitch = tone * (1 - 0.5 * t / seconds)
        snap = crack * rnd.uniform(-1, 1) * math.exp(-t * 30)
        out.append(body * (noise.next(cutoff * (1 - 0.7 * t / seconds)) * 2 + 0.8 * math.sin(2 * math.pi * pitch * t)) +
                   snap)
    return out


def whoosh(seconds=2.0):
    n, noise, out = int(seconds * RATE), Noise(21), []
    for i in range(n):
        t = i / RATE
        rise = (t / seconds) ** 2
        out.append(noise.next(200 + 2500 * rise) * (0.2 + 0.8 * rise))
    return out


def thunder():
    # A sharp crack, then a long rolling rumble.
    n, noise, rnd, out = int(3.0 * RATE), Noise(31), random.Random(32), []
    for i in range(n):
        t = i / RATE
        crack = rnd.uniform(-1, 1) * math.exp(-t * 18)
        roll = noise.next(160) * 3 * envelope(t, 0.15, 3.0) * (0.6 + 0.4 * math.sin(2 * math.pi * 2.3 * t))
        out.append(crack + roll)
    return out


def zap(seconds=0.6, seed=41):
    n, rnd, out = int(seconds * RATE), random.Random(seed), []
    for i in range(n):
        t = i / RATE
        buzz = 1.0 if math.sin(2 * math.pi * 120 * t) > 0 else -1.0
        out.append(envelope(t, 0.005, seconds) * (0.5 * buzz + 0.5 * rnd.uniform(-1, 1)))
    return out


def fizzle():
    n, noise, out = int(0.8 * RATE), Noise(51), []
    for i in range(n):
        t = i / RATE
        out.append(noise.next(4000 - 3000 * t / 0.8) * envelope(t, 0.02, 0.8))
    return out


def roar():
    n, noise, out = int(2.0 * RATE), Noise(61), []
    for i in range(n):
        t = i / RATE
        pitch = 90 + 40 * math.sin(math.pi * t / 2.0)
        saw = 2 * ((pitch * t) % 1) - 1
        out.append(envelope(t, 0.2, 2.0) * (0.7 * saw + 0.6 * noise.next(900)))
    return out


def stomp():
    return boom(71, 0.7, 120, 45)






SOUNDS = {
    "TornadoLoop": tornado_loop,
    "MeteorFall": whoosh,
    "MeteorImpact": lambda: boom(22, 2.0, 700, 55, crack=0.8),
    "Thunder": thunder,
    "LightningZap": zap,
    "EarthquakeRumble": lambda: rumble_loop(3, 90),
    "RainLoop": rain_loop,
    "FireLoop": fire_loop,
    "Fizzle": fizzle,
    "BombBlast": lambda: boom(81, 3.0, 900, 40, crack=1.0),
    "VolcanoRumble": lambda: rumble_loop(91, 70),
    "VolcanoEruption": lambda: boom(92, 2.0, 500, 35, crack=0.6),  # stretched over the eruption
    "HurricaneLoop": lambda: wind_loop(101, 300, 1400),
    "SkybeamHum": lambda: hum_loop(110),
    "KaijuRoar": roar,
    "KaijuStomp": stomp,
    "Explosion": lambda: boom(121, 1.2, 1200, 60, crack=0.9),
    "DefenseHum": lambda: hum_loop(220, 1.25),
    "MissileLaunch": lambda: whoosh(1.0),
    "WaterSpray": lambda: wind_loop(131, 2500, 5000, 2.25),
    "Electric": lambda: zap(0.9, 141),
}

if __name__ == "__main__":
    for name, (size, alpha_of) in PICTURES.items():
        png(os.path.join("textures", "Particles", name + ".png"), size, alpha_of)
    for name, make in SOUNDS.items():
        wav(os.path.join("sounds", "Disasters", name + ".wav"), make())
    sys.exit(0)
