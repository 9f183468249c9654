#!/usr/bin/env python3
"""Writes the placeholder pictures and sounds of the effects into data/:
flat-coloured icons and short tones, made here so that no asset is fetched."""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def png(path, size, rgba):
    raw = b"".join(b"\0" + bytes(rgba) * size for _ in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    write(path, data)


def wav(path, hz, seconds, rate=22050):
    n = int(rate * seconds)
    samples = b"".join(
        struct.pack("<h", int(12000 * math.sin(2 * math.pi * hz * i / rate) * (1 - i / n))) for i in range(n))
    header = b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(samples))
    write(path, header + samples)


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


ICONS = {"Earthquake": (150, 100, 60, 255), "Lightning": (250, 220, 40, 255), "Tornado": (160, 160, 170, 255),
         "Meteor": (220, 90, 30, 255), "Rain": (60, 120, 230, 255), "Tree": (60, 170, 70, 255)}
SOUNDS = {"Impact1": 180, "Impact2": 220, "Impact3": 260, "Scrape1": 90, "EnableObstacle": 660, "DisableObstacle": 330}

if __name__ == "__main__":
    for name, colour in ICONS.items():
        png(os.path.join("textures", "Effects", name + ".png"), 16, colour)
    for name, hz in SOUNDS.items():
        wav(os.path.join("sounds", "Effects", name + ".wav"), hz, 0.15)
    sys.exit(0)
