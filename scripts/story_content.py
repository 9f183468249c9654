#!/usr/bin/env python3
"""Writes the story's level data from one table, so that the levels, the
region maps, the index of hand-made cities and the cities themselves always
agree:

  data/datasets/LevelConfiguration.json  ranges per day and the overrides
  data/datasets/CustomMaps.json          five regions of twelve cities
  data/datasets/CustomCities.json        level, city -> folder of data/cities/
  data/cities/<name>/                    terrain, buildings, layout, extras
  data/templates/Landmark<type>.json     stand-ins of the cities' landmarks
                                         (listed in the City scene)
  docs/levels.md (the table between the markers)

Run from the repository: python3 scripts/story_content.py
Every hand-made city is drawn from a fixed seed: the same run writes the
same files. Buildings stand only on flat dry tiles inside the map, defenses
on open plazas (lightning rods on buildings), landmarks on their own lots.
"""
import json
import os
import random
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NBSP = "\u00a0"

# --- The ranges that every drawn level reads (one value per day) ---------

OBSTACLE_RANGE = {
    "earthquake": [0, 1, 1, 2, 3],
    "tornado": [0, 1, 2, 2, 3],
    # Rain and meteor defenses come on day 3, whose newscast explains the
    # water tower and the missile launcher.
    "rain": [0, 0, 1, 2, 2],
    "lightning": [1, 1, 2, 3, 3],
    "meteor": [0, 0, 1, 1, 2],
    "tree": [1, 2, 2, 3, 3],
    "fire": [0, 1, 1, 2, 2],
    "points": [1, 3, 5, 8, 11],
}
CITY_RANGE = {
    "specificObjectiveProbability": [0, 0.25, 0.35, 0.45, 0.55],
    "targetCountMin": [1, 1, 2, 2, 3],
    "targetCountMax": [2, 3, 4, 5, 6],
    # A BoolSet: val0 is day 5, val1..val4 days 1..4. Day 1's target levels
    # hold still so that a first-time player can aim.
    "growCity": [True, False, True, True, True],
    "growthTimeRange": [7, 6, 5, 4, 3.5],
    "recoverDamageProbability": [0, 0.2, 0.4, 0.6, 0.8],
    "recoverDamageWaitTimeRange": [8, 7, 6, 5, 4],
    "recoverDamageAmountRange": [1.5, 2, 2.5, 3, 3.5],
}
# The city whose win opens the next day: the last city of days 1-4, New
# York (the launch pad) on day 5.
LEVEL_UP_CITY = [12, 12, 12, 12, 11]

# --- The hand-made story cities ------------------------------------------


def obstacles(**counts):
    return {k: v for k, v in counts.items() if v}


def task(directive, count, damage="None", **more):
    t = {"directive": directive, "count": count, "damageType": damage}
    t.update(more)
    return t


# Each: (level, city) -> folder name, map marker, override, city shape.
# Shape: blocks (columns, rows) of the built area, water side, hills,
# landmarks, and whether the defenses come as packets of the city.
STORY = {}


def story(level, city, name, marker, override, blocks, water=None, hills=0, landmarks=(), packets=False,
          plaza=0, conditions="None", intro=""):
    if packets:
        ground = sum(v for k, v in override.get("obstacleConfiguration", {}).items()
                     if k not in ("lightning", "fire"))
        plaza = max(plaza, ground)
    STORY[(level, city)] = dict(name=name, marker=marker, override=override, blocks=blocks, water=water,
                                hills=hills, landmarks=list(landmarks), packets=packets, plaza=plaza,
                                conditions=conditions, intro=intro)


def challenge(megastructure, obst, timer=None):
    o = {"overrides": "Objective|Obstacles", "objective": "Challenge", "megastructure": megastructure,
         "obstacleConfiguration": obst}
    if timer is not None:
        o["overrides"] += "|Timer"
        o["timer"] = timer
    return o


def custom(tasks, obst, timer=None, extra=""):
    o = {"overrides": "Objective|Obstacles" + extra, "objective": "Custom", "tasks": tasks,
         "obstacleConfiguration": obst}
    if timer is not None:
        o["overrides"] += "|Timer"
        o["timer"] = timer
    return o


# Day 1, Northwest: the introduction, a first task list, Seattle in the rain.
story(1, 6, "Timberline", "TowerGreen",
      custom([task("DestroyMoreThan", 6, "Wind"), task("DestroyMoreThan", 4, "Fire")], obstacles(tree=1), timer=150),
      (3, 3), water="west", packets=True,
      intro="the task list")
story(1, 12, "Seattle", "Seattle",
      {"overrides": "Objective|Obstacles|Growth", "objective": "General", "obstacleConfiguration":
       obstacles(lightning=1, tree=1), "growCity": True, "repairDamage": False},
      (4, 3), water="west", hills=2, landmarks=[("SpaceNeedle", 4)], conditions="Rain",
      intro="rain over the whole level; the mudslide gauge")
# Day 2, Southwest: typed targets, the power plant, Las Vegas.
story(2, 4, "Copper Town", "OfficeGreen",
      custom([task("EliminateObstacles", 1, "Wind"), task("DestroyMoreThan", 8, "Ground")],
             obstacles(tornado=1, earthquake=1, lightning=1)),
      (3, 3), packets=True, plaza=2, intro="eliminating a defense")
story(2, 7, "Power Plant", "Plant",
      challenge("Plant", obstacles(lightning=2, tornado=2)),
      (3, 2), plaza=0, intro="the power plant megastructure")
# Las Vegas's targets are for the ground and the wind, the kinds of its
# defenses: meteor targets come on day 3 with the missile launcher (a meteor
# that only sets its target alight leaves it to the fire, the wrong end).
story(2, 12, "Las Vegas", "LasVegas",
      {"overrides": "Objective|Obstacles|Timer", "objective": "Specific", "targetCount": 3,
       "targetRules": "MatchDefenses", "allowedTargetTypes": "Ground|Wind",
       "obstacleConfiguration": obstacles(earthquake=1, tornado=1, lightning=1, tree=1), "timer": 120},
      (4, 3), landmarks=[("VegasSphere", 4)], intro="the globe that watches the disasters")
# Day 3, Midwest: the stadium, a task list, the ship, windy Chicago.
story(3, 3, "Stadium", "Stadium",
      challenge("Stadium", obstacles(earthquake=1, tornado=1, lightning=1, rain=1)),
      (3, 3), intro="the stadium and its blimp")
story(3, 7, "Wheatland", "TowerGreen",
      custom([task("EliminateObstacles", 1, "Water"), task("DestroyMoreThan", 10, "Meteor"),
              task("Protect", 3, threshold=1)], obstacles(rain=1, meteor=1, lightning=1, tree=1), timer=165),
      (4, 3), packets=True, plaza=3, intro="protecting buildings")
story(3, 9, "Lake Shore", "CruiseShip",
      challenge("Ship", obstacles(meteor=1, rain=1, lightning=2)),
      (3, 3), water="south", intro="the cruise ship")
story(3, 12, "Chicago", "Chicago",
      {"overrides": "Objective|Obstacles|Upgrades", "objective": "General",
       "obstacleConfiguration": obstacles(earthquake=1, tornado=2, lightning=2, meteor=1, tree=2),
       "controlWind": "True"},
      (5, 3), water="east", landmarks=[("SearsTower", 4)], conditions="Wind", intro="the windy city")
# Day 4, Southeast: the tower, a task list, the dam, Washington's finale.
story(4, 3, "Sky Tower", "Tower",
      challenge("Tower", obstacles(earthquake=2, tornado=1, lightning=2, fire=1)),
      (4, 3), intro="the tower")
story(4, 6, "Live Oak", "OfficeBlue",
      custom([task("EliminateObstacles", 1, "Ground"), task("EliminateObstacles", 1, "Meteor"),
              task("DestroyLessThan", 20, threshold=20)],
             obstacles(earthquake=1, meteor=1, lightning=2, tree=2), timer=180),
      (4, 4), packets=True, plaza=2, intro="destroying less than a limit")
story(4, 9, "Cypress Dam", "TowerOrange",
      challenge("Dam", obstacles(earthquake=1, rain=2, lightning=2)),
      (3, 3), water="north", intro="the dam")
story(4, 12, "Washington", "Washington",
      custom([task("EliminateObstacles", 1, "Ground"), task("EliminateObstacles", 1, "Wind"),
              task("EliminateObstacles", 1, "Water"),
              task("Custom", 1, customInstructions="Task/Custom/Finale")],
             obstacles(earthquake=1, tornado=1, rain=1, lightning=2), timer=174),
      (5, 4), water="south", landmarks=[("WhiteHouse", 4), ("WashingtonMonument", 3)], packets=True, plaza=3,
      intro="the finale against the music")
# Day 5, Northeast: a harbour against the clock, typed targets under the
# strongest defenses, two task lists and New York's launch pad. The harbour
# limits growth with a countdown: a general level has no timer of its own,
# and one whose defenses hold the city at its size would never end.
story(5, 2, "Maple Harbor", "OfficeBlue",
      {"overrides": "Objective|Obstacles|Timer", "objective": "General",
       "obstacleConfiguration": obstacles(earthquake=2, tornado=2, lightning=2, tree=2, fire=1), "timer": 150},
      (4, 3), water="east", intro="growth held back against the clock")
story(5, 5, "Stone Bridge", "TowerGreen",
      {"overrides": "Objective|Obstacles", "objective": "Specific", "targetCount": 3,
       "targetRules": "MatchDefenses", "allowedTargetTypes": "Ground",
       "obstacleConfiguration": obstacles(earthquake=2, tornado=2, lightning=2, tree=2)},
      (4, 4), water="south", intro="ground targets behind dampers that never give way")
story(5, 4, "Old Mill", "TowerOrange",
      custom([task("EliminateObstacles", 2, "Wind"), task("DestroyMoreThan", 12, "Ground")],
             obstacles(tornado=2, rain=1, lightning=2, tree=2), timer=180),
      (4, 4), packets=True, plaza=3, intro="two defenses of a kind")
story(5, 8, "Quarry Town", "OfficeGreen",
      custom([task("EliminateObstacles", 1, "Meteor"), task("EliminateObstacles", 1, "Ground"),
              task("DestroyMoreThan", 15, "Fire")],
             obstacles(earthquake=2, meteor=1, lightning=3, fire=1, tree=2), timer=195),
      (5, 4), packets=True, plaza=2, intro="the hardest task list")
story(5, 11, "New York", "NewYork",
      challenge("LaunchPad", obstacles(earthquake=2, tornado=2, meteor=1, rain=1, lightning=3)),
      (4, 4), water="east", landmarks=[("EmpireStateBuilding", 4)], intro="the launch pad: the story's end")

# Cities whose override needs no hand-made city of its own: the modes.
MODES = [
    (-1, 0, {"overrides": "Objective|Upgrades", "objective": "Arcade", "strikeMode": "Automatic"}),
    (-2, -2, {"overrides": "Objective|Upgrades", "objective": "Sandbox", "strikeMode": "Unlimited"}),
]
# Sample levels of level 0, kept for the play tests (never reached in play).
SAMPLES = [
    (0, 0, {"overrides": "Objective|Obstacles|Growth", "objective": "General",
            "obstacleConfiguration": {"tree": 1, "lightning": 3}, "growCity": True, "repairDamage": True}),
    (0, 1, {"overrides": "Objective|Upgrades", "objective": "General", "strikeMode": "Locked", "strikeCount": 3}),
    (0, 2, {"overrides": "Objective|Upgrades", "objective": "General", "strikeMode": "Automatic",
            "strikeCount": 2}),
    (0, 3, {"overrides": "Objective|Obstacles|Timer", "objective": "Custom",
            "tasks": [{"directive": "DestroyMoreThan", "count": 20, "damageType": "None"},
                      {"directive": "Protect", "count": 3, "threshold": 2, "damageType": "None"},
                      {"directive": "EliminateObstacles", "count": 1, "damageType": "Wind"},
                      {"directive": "Custom", "count": 1, "customInstructions": "Task/Custom/SetpieceDisaster"}],
            "obstacleConfiguration": {"tornado": 2, "tree": 1, "lightning": 2}, "timer": 180}),
    # No targets: the first building to go wins.
    (0, 4, {"overrides": "Objective", "objective": "Specific", "targetCount": 0}),
]


def intro_override():
    """The scripted introduction on the hand-made Harbour. Its stages are
    the objective's own; the level itself is Scripted once the scene holds
    that objective, and a gentle general level until then."""
    scene = open(os.path.join(ROOT, "data/scenes/City.json"), encoding="utf-8").read()
    scripted = '"ScriptedObjectiveManager"' in scene
    # The first stage is played with three locked strikes (the stage's end
    # turns planting back on); a general level would start without any.
    o = {"overrides": "Objective|Obstacles|Growth|Timer|Upgrades", "objective": "Scripted" if scripted else "General",
         "obstacleConfiguration": {"tree": 1, "lightning": 2}, "growCity": True,
         "overrideGrowthProperties": True, "initialGrowthIterationTime": 4, "timer": 0}
    if scripted:
        o.update(strikeMode="Locked", strikeCount=3)
    return o


# The five tutorial stages of the introduction, one disaster each, as the
# City scene's scripted objective lists them.
INTRO_STAGES = [
    ("IntroPhase0", "Earthquake", "shake down a building with three locked strikes"),
    ("IntroPhase1", "Meteor", "plant trees for strikes and drop a meteor"),
    ("IntroPhase2", "Tornado", "blow a building down; the wind panel appears"),
    ("IntroPhase3", "Lightning", "set a building on fire"),
    ("IntroPhase4", "Rain", "flood the low quarter by the harbour"),
]

# --- Region maps ---------------------------------------------------------

REGIONS = ["Northwest", "Southwest", "Midwest", "Southeast", "Northeast"]
NAMES = {
    1: ["Cedar Falls", "Port Alder", "Misty Ridge", "Salmon Bay", "Fir Hollow", "Timberline", "Rainier Point",
        "Cascade", "Driftwood", "Elk Crossing", "Harbor View", "Seattle"],
    2: ["Red Mesa", "Dry Creek", "Sun Valley", "Copper Town", "Cactus Flats", "Dust Devil", "Power Plant",
        "Canyon Rim", "Sandstone", "Coyote Wells", "Silver Sage", "Las Vegas"],
    3: ["Prairie View", "Corn Hill", "Stadium", "Grain Fork", "Iron Bend", "Maple Ford", "Wheatland",
        "River Junction", "Lake Shore", "Oak Plains", "Silo City", "Chicago"],
    4: ["Magnolia", "Bayou Bend", "Sky Tower", "Peach Grove", "Palmetto", "Live Oak", "Cotton Hill",
        "Gator Creek", "Cypress Dam", "Pine Bluff", "Sandy Shores", "Washington"],
    5: ["Granite Falls", "Maple Harbor", "Lighthouse Point", "Old Mill", "Stone Bridge", "Brick Lane",
        "Harbor Bell", "Quarry Town", "Birch Hill", "Bay Colony", "New York", "Liberty"],
}
ORDINARY = ["OfficeGreen", "OfficeBlue", "TowerGreen", "TowerOrange"]
MAP_W, MAP_H = 24, 16


def region_cells(level):
    """Twelve cells in a snake through the region: four a row, left to
    right, then right to left, so that consecutive cities are close and
    the road between them stays on land."""
    rng = random.Random(100 + level)
    cells = []
    for row in range(3):
        xs = [3 + 5 * i for i in range(4)]
        if row % 2:
            xs.reverse()
        for x in xs:
            cells.append((x + rng.randint(-1, 1), 3 + 4 * row + rng.randint(0, 1)))
    return cells


def region_mask(level, cells):
    rng = random.Random(200 + level)
    rows = []
    for y in range(MAP_H):
        row = []
        for x in range(MAP_W):
            edge = min(x, y, MAP_W - 1 - x, MAP_H - 1 - y)
            land = edge >= 1 and not (edge == 1 and rng.random() < 0.45)
            row.append(land)
        rows.append(row)
    # A bay or a lake per region, kept clear of the cities.
    bx, by = [(20, 13), (2, 12), (12, 14), (21, 2), (22, 8)][level - 1]
    for y in range(MAP_H):
        for x in range(MAP_W):
            if (x - bx) ** 2 + (y - by) ** 2 <= 3:
                rows[y][x] = False
    for (cx, cy) in cells:
        for dx in (-1, 0, 1):
            for dy in (-2, -1, 0, 1, 2):
                if 0 <= cx + dx < MAP_W and 0 <= cy + dy < MAP_H:
                    rows[cy + dy][cx + dx] = True
    return ["".join("#" if c else "." for c in row) for row in rows]


def map_definitions():
    out = []
    for level in range(1, 6):
        cells = region_cells(level)
        details = []
        for i, (x, y) in enumerate(cells):
            city = i + 1
            marker = STORY[(level, city)]["marker"] if (level, city) in STORY else ORDINARY[(i + level) % 4]
            details.append({"name": NAMES[level][i].replace(" ", NBSP), "tile": [x, y], "type": marker})
        out.append({"key": REGIONS[level - 1], "value": {"cityDetails": details, "map": region_mask(level, cells)}})
    return {"mapDefinitions": out}


# --- Hand-made cities ----------------------------------------------------

T = 32  # tiles per side
N = T + 1
WATER_LEVEL = -2
XML_HEAD = ('<?xml version="1.0" encoding="utf-16"?>')
NS = ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema"'
# Building types by index (the City scene's list) and their footprints.
TYPES = {"1x1": (0, 1, 1), "2x1": (1, 2, 1), "3x1": (2, 3, 1), "2x2": (3, 2, 2), "3x2": (4, 3, 2), "3x3": (5, 3, 3)}
BLOCK_PATTERNS = [
    [("3x3", 0, 0)],
    [("3x2", 0, 0), ("3x1", 0, 2)],
    [("3x1", 0, 0), ("3x1", 0, 1), ("3x1", 0, 2)],
    [("2x2", 0, 0), ("1x1", 2, 0), ("1x1", 2, 1), ("3x1", 0, 2)],
    [("2x1", 0, 0), ("1x1", 2, 0), ("2x2", 0, 1), ("1x1", 2, 1), ("1x1", 2, 2)],
    [("1x1", 0, 0), ("2x1", 1, 0), ("3x2", 0, 1)],
]


def heights(shape, rng):
    """Vertex heights: dry ground at 1, sloping one step a vertex into the
    water on the city's water side, and a few hills away from the town."""
    h = [[1] * N for _ in range(N)]
    water = shape["water"]
    if water:
        for x in range(N):
            for y in range(N):
                d = {"west": x, "east": N - 1 - x, "south": y, "north": N - 1 - y}[water]
                shore = 6
                if d < shore:
                    h[x][y] = max(-4, 1 - (shore - d))
    for _ in range(shape["hills"]):
        # The hills stand in the far corners, off the built area.
        hx, hy = rng.choice([(4, 4), (N - 5, N - 5), (4, N - 5), (N - 5, 4)])
        peak = rng.randint(3, 5)
        for x in range(N):
            for y in range(N):
                v = peak - max(abs(x - hx), abs(y - hy))
                if v > h[x][y] and h[x][y] >= 1:
                    h[x][y] = v
    return h


def flat_dry(h, x, y):
    c = [h[x][y], h[x + 1][y], h[x][y + 1], h[x + 1][y + 1]]
    return min(c) == max(c) and min(c) > WATER_LEVEL


def city_layout(level, city, shape):
    rng = random.Random(level * 100 + city)
    h = heights(shape, rng)
    cols, rows = shape["blocks"]
    lots = shape["plaza"] + len(shape["landmarks"])  # open lots: defenses' plazas and landmarks
    # The town: blocks of three tiles and a street between them, centred
    # on the dry ground.
    wx = {"west": 3, "east": -3}.get(shape["water"], 0)
    wy = {"south": 3, "north": -3}.get(shape["water"], 0)
    x0 = (T - (4 * cols - 1)) // 2 + wx
    y0 = (T - (4 * rows - 1)) // 2 + wy
    blocks = [(x0 + 4 * i, y0 + 4 * j) for j in range(rows) for i in range(cols)]
    # Open lots first, taken from the town's edge so the centre stays built.
    rng.shuffle(blocks)
    lot_blocks = blocks[:lots]
    built = blocks[lots:]
    occupied = set()
    buildings = []
    for (bx, by) in built:
        for (kind, dx, dy) in rng.choice(BLOCK_PATTERNS):
            index, w, l = TYPES[kind]
            x, y = bx + dx, by + dy
            tiles = [(x + i, y + j) for i in range(w) for j in range(l)]
            if any(not (2 <= tx < T - 2 and 2 <= ty < T - 2) or not flat_dry(h, tx, ty) or (tx, ty) in occupied
                   for tx, ty in tiles):
                continue
            occupied.update(tiles)
            buildings.append(dict(x=x, y=y, index=index, height=rng.randint(3 + level, 7 + 2 * level),
                                  texture=rng.randint(0, 1)))
    landmark_lots = lot_blocks[:len(shape["landmarks"])]
    plazas = lot_blocks[len(shape["landmarks"]):]
    for (bx, by) in lot_blocks:
        for i in range(3):
            for j in range(3):
                assert flat_dry(h, bx + i, by + j), (level, city, "an open lot on uneven ground")
    return h, buildings, blocks, landmark_lots, plazas


def defense_packets(override, buildings, plazas):
    """One plaza for each defense that stands on the ground, the lightning
    rods on the tallest buildings; fire's airplanes are never preset."""
    obst = override.get("obstacleConfiguration", {})
    packets = []
    spots = list(plazas)
    for kind in ["earthquake", "tornado", "rain", "meteor", "tree"]:
        for _ in range(obst.get(kind, 0)):
            if not spots:
                raise SystemExit(f"{override}: more ground defenses than plazas")
            x, y = spots.pop(0)
            packets.append((x + y * T, {"earthquake": "Earthquake", "tornado": "Tornado", "rain": "Rain",
                                        "meteor": "Meteor", "tree": "Tree"}[kind]))
    tall = sorted(buildings, key=lambda b: -b["height"])
    for b in tall[:obst.get("lightning", 0)]:
        packets.append((b["x"] + b["y"] * T, "Lightning"))
    return packets


def write_city(folder, level, city, shape):
    h, buildings, blocks, landmark_lots, plazas = city_layout(level, city, shape)
    os.makedirs(folder, exist_ok=True)
    column_major = "".join(f"<int>{h[x][y]}</int>" for x in range(N) for y in range(N))
    trees = "".join("<float>0</float>" for _ in range(3 * T * T))
    world = (f"{XML_HEAD}<WorldData{NS}><heightPerTile>0.5</heightPerTile><tileWidth>2</tileWidth>"
             f"<heightMapSize>{N}</heightMapSize><heightRandomType>Linear</heightRandomType><hillyness>1</hillyness>"
             "<treeyness>0.5</treeyness><wateryness>0.35</wateryness><soilFertility>0.5</soilFertility>"
             "<regrowGrass>false</regrowGrass><timeToRegrowGrass>20</timeToRegrowGrass>"
             "<treeRegrowChance>0.1</treeRegrowChance>"
             "<minimumAdjacentTreeSizeForRegrowth>0.1</minimumAdjacentTreeSizeForRegrowth>"
             "<maxHeightForSoilFertility>5</maxHeightForSoilFertility>"
             f"<soilFertilityRandomSeed>{level * 1000 + city}</soilFertilityRandomSeed>"
             f"<treeMapsRandomSeed>{level * 2000 + city}</treeMapsRandomSeed><removedTrees/>"
             f"<waterLevel>{WATER_LEVEL}</waterLevel><maskHeight>-6</maskHeight>"
             f"<heightMapSerialization>{column_major}</heightMapSerialization>"
             f"<treeMapSerialization>{trees}</treeMapSerialization></WorldData>")
    records = "".join(
        f"<BuildingInstance><x>{b['x']}</x><y>{b['y']}</y><direction>North</direction>"
        f"<buildingTypeIndex>{b['index']}</buildingTypeIndex><constructionState>Complete</constructionState>"
        f"<height>{b['height']}</height><textureIndex>{b['texture']}</textureIndex></BuildingInstance>"
        for b in buildings)
    cx = sum(b["x"] for b in buildings) / len(buildings)
    cy = sum(b["y"] for b in buildings) / len(buildings)
    layout = (f"{XML_HEAD}<CityGenerationData{NS}><core><x>{round(cx) + 0.5}</x><y>{round(cy) + 0.5}</y></core>"
              "</CityGenerationData>")
    packets = ""
    if shape["packets"]:
        packets = "<obstaclePacket>" + "".join(
            f"<ObstaclePacket><key>{k}</key><type>{t}</type></ObstaclePacket>"
            for k, t in defense_packets(shape["override"], buildings, plazas)) + "</obstaclePacket>"
    landmarks = "".join(
        f"<LandmarkPacket><key>{x + 1 + (y + 1) * T}</key><type>{kind}</type><direction>North</direction>"
        "</LandmarkPacket>"
        for (kind, _), (x, y) in zip(shape["landmarks"], landmark_lots))
    supplementary = (f"{XML_HEAD}<SupplementaryData{NS}><defenseLevel>{max(level - 1, 0)}</defenseLevel>"
                     f"<growCity>true</growCity>{packets}"
                     f"<landmarkPacket>{landmarks}</landmarkPacket>"
                     f"<environmentalConditions>{shape['conditions']}</environmentalConditions></SupplementaryData>")
    for file, text in [("WorldData.xml", world), ("Buildings.xml",
                        f"{XML_HEAD}<ArrayOfBuildingInstance{NS}>{records}</ArrayOfBuildingInstance>"),
                       ("CityGenerationData.xml", layout), ("SupplementaryData.xml", supplementary)]:
        with open(os.path.join(folder, file), "w", encoding="utf-8") as f:
            f.write(text)
    return len(buildings)


def folder_name(name):
    return re.sub(r"[^A-Za-z]", "", name)


# --- Writing -------------------------------------------------------------


def sets(table):
    return {k: list(v) for k, v in table.items()}


def level_configuration():
    levels = {}
    for (level, city, o) in SAMPLES + MODES:
        levels.setdefault(level, []).append({"key": city, "value": o})
    levels.setdefault(1, []).append({"key": 1, "value": intro_override()})
    for (level, city), shape in sorted(STORY.items()):
        levels.setdefault(level, []).append({"key": city, "value": shape["override"]})
    return {
        "obstacleDefinitionRange": sets(OBSTACLE_RANGE),
        "cityConfigurationRange": sets(CITY_RANGE),
        "levelUpCity": LEVEL_UP_CITY,
        "levelConfigurations": [{"key": k, "value": v} for k, v in levels.items()],
    }


def dump(path, value):
    text = json.dumps(value, indent=1, ensure_ascii=False)
    # Short lists of numbers on one line: the ranges read as a table.
    text = re.sub(r"\[\s+([-\d., \n]+?)\s+\]", lambda m: "[" + ", ".join(m.group(1).split()).replace(",,", ",") + "]",
                  text)
    with open(os.path.join(ROOT, path), "w", encoding="utf-8") as f:
        f.write(text + "\n")


def describe(o):
    obj = o.get("objective", "General")
    bits = [obj]
    if "megastructure" in o:
        bits = [f"Challenge: {o['megastructure']}"]
    if "tasks" in o:
        bits.append("; ".join(f"{t['directive']} {t['count']}" + (f" {t['damageType']}" if t["damageType"] != "None"
                                                                    else "") for t in o["tasks"]))
    if "obstacleConfiguration" in o:
        bits.append("defenses " + ", ".join(f"{k} {v}" for k, v in o["obstacleConfiguration"].items()))
    if "timer" in o:
        bits.append(f"timer {o['timer']} s")
    return "; ".join(bits)


def levels_table(counts):
    lines = ["| day | city | name | folder | buildings | level | introduces |", "|---|---|---|---|---|---|---|"]
    lines.append("| 1 | 1 | Cedar Falls | Harbour | (hand-drawn) | " + describe(intro_override()) +
                 " | the five disasters, one stage each (IntroPhase0-4) |")
    for (level, city), shape in sorted(STORY.items()):
        lines.append(f"| {level} | {city} | {shape['name']} | {folder_name(shape['name'])} | {counts[(level, city)]} | "
                     f"{describe(shape['override'])} | {shape['intro']} |")
    return "\n".join(lines)


# --- The special cities' landmarks -----------------------------------------
# Placeholders made of the engine's primitives, each shaped so that the
# landmark reads at a glance: the needle's saucer on a thin shaft, the globe
# on its plinth, the black tower's stepped tubes and antennas, the white
# house's portico, the obelisk, the stepped art-deco tower and its spire.
# Each fits the 3 x 3 lot its city leaves open for it (a tile is 2 units).
# A part: (name, primitive, position, scale, colour[, rotation]).

WHITE, STONE, GOLD = (0.95, 0.95, 0.93), (0.92, 0.9, 0.85), (0.95, 0.6, 0.2)
LANDMARKS = {
    "SpaceNeedle": dict(w=1, l=1, height=14, integrity=150, parts=[
        ("Leg North", "Cylinder", (0, 2.5, 0.45), (0.18, 2.5, 0.18), WHITE, (-8, 0, 0)),
        ("Leg South West", "Cylinder", (-0.4, 2.5, -0.25), (0.18, 2.5, 0.18), WHITE, (5, 0, -7)),
        ("Leg South East", "Cylinder", (0.4, 2.5, -0.25), (0.18, 2.5, 0.18), WHITE, (5, 0, 7)),
        ("Shaft", "Cylinder", (0, 6, 0), (0.35, 5, 0.35), WHITE),
        ("Saucer", "Cylinder", (0, 11.2, 0), (2.6, 0.35, 2.6), GOLD),
        ("Deck", "Cylinder", (0, 11.75, 0), (1.9, 0.25, 1.9), WHITE),
        ("Spire", "Cylinder", (0, 13, 0), (0.08, 1, 0.08), WHITE)]),
    "VegasSphere": dict(w=2, l=2, height=6, integrity=200, parts=[
        ("Plinth", "Cylinder", (0, 0.4, 0), (2.4, 0.4, 2.4), (0.25, 0.25, 0.3)),
        ("Globe", "Sphere", (0, 3.3, 0), (5, 5, 5), (0.25, 0.55, 1.0))]),
    "SearsTower": dict(w=2, l=2, height=18, integrity=300, parts=[
        ("Tube North West", "Cube", (-0.8, 7, 0.8), (1.6, 14, 1.6), (0.12, 0.12, 0.14)),
        ("Tube North East", "Cube", (0.8, 5, 0.8), (1.6, 10, 1.6), (0.16, 0.16, 0.18)),
        ("Tube South West", "Cube", (-0.8, 4, -0.8), (1.6, 8, 1.6), (0.16, 0.16, 0.18)),
        ("Tube South East", "Cube", (0.8, 6, -0.8), (1.6, 12, 1.6), (0.12, 0.12, 0.14)),
        ("Antenna West", "Cylinder", (-1.2, 15.5, 0.8), (0.1, 1.5, 0.1), WHITE),
        ("Antenna East", "Cylinder", (-0.4, 15.5, 0.8), (0.1, 1.5, 0.1), WHITE)]),
    "WhiteHouse": dict(w=2, l=1, height=3, integrity=200, parts=[
        ("Hall", "Cube", (0, 1.0, 0), (3.6, 2.0, 1.6), WHITE),
        ("Roof", "Cube", (0, 2.1, 0), (3.7, 0.2, 1.7), (0.82, 0.82, 0.8)),
        ("Portico", "Cylinder", (0, 1.1, 0.85), (1.2, 1.1, 0.6), WHITE),
        ("Portico Roof", "Cylinder", (0, 2.25, 0.85), (1.3, 0.1, 0.7), (0.82, 0.82, 0.8)),
        ("Flag Pole", "Cylinder", (0, 2.9, 0), (0.05, 0.7, 0.05), (0.5, 0.5, 0.5)),
        ("Flag", "Cube", (0.25, 3.4, 0), (0.45, 0.28, 0.03), (0.8, 0.15, 0.2))]),
    "WashingtonMonument": dict(w=1, l=1, height=13, integrity=150, parts=[
        ("Base", "Cube", (0, 0.15, 0), (1.8, 0.3, 1.8), (0.55, 0.6, 0.5)),
        ("Obelisk", "Cube", (0, 6.2, 0), (0.9, 12, 0.9), STONE),
        ("Capstone", "Cube", (0, 12.4, 0), (0.5, 0.5, 0.5), STONE, (45, 0, 45))]),
    "EmpireStateBuilding": dict(w=2, l=2, height=17, integrity=300, parts=[
        ("Base", "Cube", (0, 1.5, 0), (3.6, 3, 3.6), (0.72, 0.68, 0.6)),
        ("Shaft", "Cube", (0, 7, 0), (2.6, 8, 2.6), (0.76, 0.72, 0.64)),
        ("Setback", "Cube", (0, 12, 0), (1.8, 2, 1.8), (0.8, 0.76, 0.68)),
        ("Crown", "Cube", (0, 13.6, 0), (1.1, 1.2, 1.1), (0.9, 0.88, 0.8)),
        ("Spire", "Cylinder", (0, 15.6, 0), (0.2, 1.4, 0.2), (0.85, 0.85, 0.9))]),
}
# The globe's three faces (Smile, Ooo, Frown) as flat placeholder pictures
# the effect manager hands the globe, and the mudslide gauge's icon.
GLOBE_FACES = {"Smile": (250, 210, 60, 255), "Ooo": (250, 140, 40, 255), "Frown": (220, 50, 50, 255)}


def landmark_template(kind, w, l, height, integrity, parts):
    name = "Landmark" + kind

    def part(p):
        part_name, primitive, position, scale, colour = p[:5]
        o = {"name": part_name, "position": list(position), "scale": list(scale)}
        if len(p) > 5:
            o["rotation"] = list(p[5])
        o["components"] = [{"type": "MeshFilter", "fields": {"primitive": primitive}},
                           {"type": "MeshRenderer", "fields": {"color": [*colour, 1]}}]
        return o

    children = [part(p) for p in parts]
    components = [
        {"type": "BoxCollider", "fields": {"center": [0, height / 2, 0], "size": [1.8 * w, height, 1.8 * l]}},
        {"type": "City.CustomBuildingBehaviour", "fields": {
            "isSceneBuilding": True, "maxIntegrity": integrity, "destructionFlags": "Breakable", "category": 3,
            "width": w, "length": l, "height": height, "instanceData": {"constructionState": "Complete"},
            "renderers": [{"ref": p[0], "component": "MeshRenderer"} for p in parts]}}]
    if kind == "VegasSphere":
        # The globe's face: it watches the disasters (its own faces come from
        # the effect manager, its ball collider gives way to the mesh's when
        # the globe is dismissed).
        globe = next(c for c in children if c["name"] == "Globe")
        globe["components"] += [{"type": "SphereCollider", "fields": {"radius": 0.5}},
                                {"type": "MeshCollider", "enabled": False, "fields": {"primitive": "Sphere"}},
                                {"type": "TweenUVs", "fields": {
                                    "renderer": {"ref": "Globe", "component": "MeshRenderer"}, "wrap": True}}]
        components.append({"type": "VegasSphere", "fields": {
            "building": {"ref": "", "component": "City.CustomBuildingBehaviour"}, "globe": {"ref": "Globe"},
            "tweenUVs": {"ref": "Globe", "component": "TweenUVs"}}})
    # Flood water wears it down like any building (the probe is a child, so
    # the pieces of its collapse carry none).
    children.append({"name": "Water Contact", "components": [{"type": "HYDRIX.FluidContactHandler"}]})
    return name, {"name": name, "layer": 10, "components": components, "children": children}


def write_landmarks():
    scene = os.path.join(ROOT, "data/scenes/City.json")
    text = open(scene, encoding="utf-8").read()
    anchor = '{"type": "EmptyLot", "object": "LandmarkEmptyLot"}'
    assert anchor in text, "the City scene's landmark templates"
    for kind, spec in LANDMARKS.items():
        name, template = landmark_template(kind, **spec)
        with open(os.path.join(ROOT, "data/templates", name + ".json"), "w", encoding="utf-8") as f:
            f.write(json.dumps(template) + "\n")
        entry = f'{{"type": "{kind}", "object": "{name}"}}'
        if entry not in text:
            text = text.replace(anchor, anchor + ",\n                   " + entry, 1)
        anchor = entry
    with open(scene, "w", encoding="utf-8") as f:
        f.write(text)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from effect_placeholders import png
    for face, colour in GLOBE_FACES.items():
        png(os.path.join("textures", "Landmarks", "Globe" + face + ".png"), 16, colour)
    png(os.path.join("textures", "Screens", "Mudslide.png"), 16, (120, 80, 40, 255))


def main():
    index = {1: [{"key": 1, "value": "Harbour"}]}
    counts = {}
    for (level, city), shape in sorted(STORY.items()):
        name = folder_name(shape["name"])
        counts[(level, city)] = write_city(os.path.join(ROOT, "data/cities", name), level, city, shape)
        index.setdefault(level, []).append({"key": city, "value": name})
    dump("data/datasets/LevelConfiguration.json", level_configuration())
    dump("data/datasets/CustomMaps.json", map_definitions())
    dump("data/datasets/CustomCities.json", {"customCities": [{"key": k, "value": v} for k, v in index.items()]})
    write_landmarks()
    doc = os.path.join(ROOT, "docs/levels.md")
    if os.path.exists(doc):
        text = open(doc, encoding="utf-8").read()
        text = re.sub(r"(<!-- hand-made cities -->\n).*?(<!-- end -->)",
                      lambda m: m.group(1) + levels_table(counts) + "\n" + m.group(2), text, flags=re.S)
        with open(doc, "w", encoding="utf-8") as f:
            f.write(text)
    for k, v in sorted(counts.items()):
        print(k, v, "buildings")


if __name__ == "__main__":
    main()
