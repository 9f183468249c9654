#!/usr/bin/env python3
"""Writes the placeholder pictures and sounds of the screen popups and the
world markers into data/ (flat-coloured icons and short tones, made here so
that no asset is fetched), with the writers of effect_placeholders.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from effect_placeholders import png, wav  # noqa: E402

ICONS = {"Pass": (70, 190, 80, 255), "Fail": (210, 60, 50, 255), "Arrow": (250, 250, 250, 255),
         "Pin": (255, 255, 255, 255), "PinDisabled": (120, 120, 120, 255), "PinInfinite": (250, 200, 40, 255),
         "Panel": (20, 24, 32, 230)}
SOUNDS = {"Pass": 880, "Fail": 220}

if __name__ == "__main__":
    for name, colour in ICONS.items():
        png(os.path.join("textures", "Markers", name + ".png"), 16, colour)
    for name, hz in SOUNDS.items():
        wav(os.path.join("sounds", "Markers", name + ".wav"), hz, 0.25)
    sys.exit(0)
