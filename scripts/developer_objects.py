#!/usr/bin/env python3
"""Writes the City scene's developer objects into data/scenes/City.json: the
"Developer" object (inactive; the "Developer Switch" wakes it only when the
game runs with --dev) with the disaster and prop keys, the resolution keys
with their label, the screenshot key and a menu with the unlock and clear
buttons. Run it again after changing this script; the rest of City.json
stays as it is written."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_json import comp, obj, ref  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
NAMES = ("Developer Switch", "Developer")

DISASTER_KEYS = [("Earthquake", "Q"), ("Lightning", "L"), ("Tornado", "T"), ("Meteor", "Y"), ("Rain", "U"),
                 ("Volcano", "V"), ("Hurricane", "H"), ("Kaiju", "J"), ("Skybeam", "K"), ("Bomb", "B")]
# Held with left Shift; none of them is one of the disaster keys.
PROP_KEYS = [("Billboard", "Comma"), ("Truck", "I"), ("Airplane", "P"), ("Blimp", "N"), ("Shark", "Period"),
             ("Boat", "Semicolon")]


def rect(anchor, pos, size):
    return comp("RectTransform", anchorMin=anchor, anchorMax=anchor, pivot=anchor, anchoredPosition=pos,
                sizeDelta=size)


def label(text, size=18):
    return obj("Label", [comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                         comp("Text", text=text, fontSize=size, alignment="MiddleCenter", color=[1, 1, 1, 1],
                              raycastTarget=False)])


def button(name, text, pos, kind):
    path = "Developer/Developer Menu/" + name
    return obj(name, [rect([0, 1], pos, [120, 40]), comp("Image", color=[0.5, 0.1, 0.1, 0.85]), comp(kind),
                      comp("Button", onClick={"calls": [{"target": ref(path, kind), "method": "OnClick"}]})],
               [label(text)])


def developer():
    menu = obj("Developer Menu", [comp("RectTransform"), comp("Canvas", sortingOrder=90), comp("GraphicRaycaster")],
               [button("Unlock", "Unlock", [16, -16], "DebugUnlockOnClick"),
                button("Clear", "Clear", [144, -16], "ClearSaveDataOnClick"),
                obj("Resolution", [rect([0, 1], [272, -16], [200, 40]),
                                   comp("Text", text="", fontSize=18, alignment="MiddleLeft", color=[1, 1, 1, 1],
                                        raycastTarget=False)])])
    components = [
        comp("ResolutionList", datasetFile="datasets/Resolutions.json"),
        comp("DebugHooks", playerController=ref("Player", "PlayerController"),
             propManager=ref("Props", "City.PropManager"), category=3,
             disasterKeyBindings=[{"key": k, "value": v} for k, v in DISASTER_KEYS],
             propKeyBindings=[{"key": k, "value": v} for k, v in PROP_KEYS], spawnPropKey="LeftShift"),
        comp("DebugResolution", resolutions=ref("Developer", "ResolutionList"),
             label=ref("Developer/Developer Menu/Resolution", "Text")),
        comp("City.TakeScreenshotScript", screenshotKey="F10", size=1,
             resolutions=ref("Developer", "ResolutionList")),
    ]
    return [obj("Developer Switch", [comp("DeveloperSwitch", targets=["Developer"])]),
            obj("Developer", components, [menu], active=False)]


def main():
    path = os.path.join(DATA, "scenes", "City.json")
    with open(path) as f:
        text = f.read()
    scene = json.loads(text)
    kept = [o for o in scene["objects"] if o["name"] not in NAMES]
    # City.json is laid out by hand: only the tail after the last kept
    # object is rewritten, one compact line per developer object.
    end = text.rstrip().rfind("]")
    body = text[:end].rstrip()
    for name in NAMES:
        marker = '\n  {"name":"' + name + '"'
        if marker in body:
            body = body[:body.index(marker)].rstrip().rstrip(",")
    lines = [json.dumps(o, separators=(",", ":")) for o in developer()]
    with open(path, "w") as f:
        f.write(body + ",\n" + ",\n".join("  " + line for line in lines) + "\n]}\n")
    with open(path) as f:
        assert len(json.load(f)["objects"]) == len(kept) + len(NAMES)


if __name__ == "__main__":
    main()
    sys.exit(0)
