#!/usr/bin/env python3
"""Writes the story map's placeholder pictures into data/textures/Map/: the
land tile, a sea tile for every combination of land around it (a diamond of
sea with the land's colour washed in from each side that has land), the
asphalt, the road, a marker per city type and the played effect's spark.
Made from shapes only; the output is the same each time."""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from news_placeholders import rgba_png  # noqa: E402

SIZE = 32
LAND, SEA, ASPHALT, ROAD = (0.42, 0.62, 0.32), (0.16, 0.36, 0.62), (0.35, 0.35, 0.38), (0.85, 0.8, 0.55)
# Flag -> the direction (u right, v up) its land lies in.
SIDES = {2: (-1, 0), 4: (-0.7, 0.7), 8: (0, 1), 16: (0.7, 0.7), 32: (1, 0), 64: (0.7, -0.7), 128: (0, -1),
         256: (-0.7, -0.7)}
DIAGONALS = [(4, (8, 2)), (16, (8, 32)), (64, (128, 32)), (256, (128, 2))]
MARKERS = {
    "OfficeGreen": (0.2, 0.7, 0.3), "OfficeBlue": (0.2, 0.4, 0.9), "TowerGreen": (0.1, 0.55, 0.2),
    "TowerOrange": (0.95, 0.55, 0.15), "Rubble": (0.45, 0.4, 0.35), "Plant": (0.7, 0.7, 0.2),
    "Stadium": (0.9, 0.9, 0.9), "LaunchPad": (0.8, 0.3, 0.3), "Tower": (0.6, 0.6, 0.75),
    "CruiseShip": (0.95, 0.95, 1.0), "Seattle": (0.3, 0.8, 0.8), "LasVegas": (0.95, 0.3, 0.8),
    "Chicago": (0.6, 0.3, 0.9), "Washington": (0.95, 0.95, 0.6), "NewYork": (0.95, 0.8, 0.2),
}


def combinations():
    """Every sea combination the map can ask for: any diagonals, and a
    straight side only where neither diagonal beside it is land."""
    for diagonal in range(16):
        flags = sum(f for i, (f, _) in enumerate(DIAGONALS) if diagonal >> i & 1)
        free = [s for s in (2, 8, 32, 128)
                if not any(flags & d and s in sides for d, sides in DIAGONALS)]
        for straight in range(1 << len(free)):
            yield flags | sum(s for i, s in enumerate(free) if straight >> i & 1)


def diamond(colour_of):
    """A tile's diamond (v down in the picture, so flipped), clear outside."""
    def at(u, v):
        if abs(u) + abs(v) > 1.0:
            return (0, 0, 0, 0)
        return (*colour_of(u, -v), 1)
    return at


def sea(flags):
    def colour(u, v):
        land = 0.0
        for flag, (dx, dy) in SIDES.items():
            if flags & flag:
                toward = (u * dx + v * dy) / math.hypot(dx, dy)
                land = max(land, min(1.0, max(0.0, (toward - 0.25) * 2.5)))
        return tuple(s + (l - s) * land for s, l in zip(SEA, LAND))
    return diamond(colour)


def marker(rgb):
    def at(u, v):
        if abs(u) < 0.45 and -0.9 < v < 0.6:
            shade = 0.75 if abs(u) > 0.3 else 1.0
            return (*(c * shade for c in rgb), 1)
        return (0, 0, 0, 0)
    return at


if __name__ == "__main__":
    rgba_png("textures/Map/Land.png", SIZE, SIZE, diamond(lambda u, v: LAND))
    for flags in sorted(set(combinations())):
        rgba_png(f"textures/Map/Sea{flags}.png", SIZE, SIZE, sea(flags))
    rgba_png("textures/Map/Asphalt.png", SIZE, SIZE, diamond(lambda u, v: ASPHALT))
    rgba_png("textures/Map/Road.png", SIZE, SIZE,
             lambda u, v: (*ROAD, 1) if abs(u) + abs(v) < 0.45 else (0, 0, 0, 0))
    for name, rgb in MARKERS.items():
        rgba_png(f"textures/Map/City{name}.png", SIZE, SIZE, marker(rgb))
    rgba_png("textures/Map/Spark.png", 16, 16,
             lambda u, v: (1, 0.8, 0.4, max(0.0, 1 - math.hypot(u, v))))
    rgba_png("textures/Map/Alert.png", 32, 32,
             lambda u, v: (0.95, 0.25, 0.2, 1) if math.hypot(u, v) < 0.9 else (0, 0, 0, 0))
    rgba_png("textures/Map/Random.png", 32, 32,
             lambda u, v: (0.95, 0.8, 0.2, 1) if math.hypot(u, v) < 0.9 else (0, 0, 0, 0))
    # The shop's pictures of the upgrades: a coloured card with a ring.
    for name, rgb in {"Strike": (0.95, 0.8, 0.2), "MassPlantTrees": (0.3, 0.75, 0.3),
                      "ControlWind": (0.7, 0.85, 0.95), "Volcano": (0.9, 0.35, 0.15),
                      "Hurricane": (0.4, 0.55, 0.9), "Kaiju": (0.35, 0.7, 0.45), "Skybeam": (0.8, 0.4, 0.95),
                      "Bomb": (0.3, 0.3, 0.35)}.items():
        rgba_png(f"textures/Shop/{name}.png", 64, 64,
                 lambda u, v, rgb=rgb: (*(c * (1.0 if abs(math.hypot(u, v) - 0.55) > 0.12 else 0.6)
                                          for c in rgb), 1))
