#!/usr/bin/env python3
"""Writes the placeholder pictures of the megastructures into data/ (the
plant's warning sign and its residue splat, flat-coloured, made here so that
no asset is fetched), with the writers of effect_placeholders.py."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from effect_placeholders import png  # noqa: E402

ICONS = {"Warning": (240, 190, 30, 255), "Residue": (255, 255, 255, 200)}

if __name__ == "__main__":
    for name, colour in ICONS.items():
        png(os.path.join("textures", "Megastructures", name + ".png"), 16, colour)
    sys.exit(0)
