#!/usr/bin/env python3
"""Writes the authoring scenes from the play scenes, so that they follow
them: data/scenes/CityAuthoring.json is the Sandbox scene (itself made from
City.json by sandbox_scene.py, which this runs first) with the hand-made
city store and the city authoring tool; data/scenes/MapAuthoring.json is
the Map scene with its editor switched on, the map authoring keys and the
label naming what a press paints. The tools are woken only with --dev.
Run it again after changing City.json, Map.json or this script."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sandbox_scene  # noqa: E402
from scene_json import comp, obj, ref  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def read(name):
    with open(os.path.join(DATA, "scenes", name + ".json")) as f:
        return json.load(f)


def write(name, scene):
    with open(os.path.join(DATA, "scenes", name + ".json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def city_authoring():
    sandbox_scene.main()
    scene = read("Sandbox")
    objects = [o for o in scene["objects"] if o["name"] != "Sandbox Run"]
    # Started alone it edits the sandbox; a reload for a level keeps that run.
    first = obj("Authoring Run", [comp("AuthoringRun")])
    store = obj("Hand-made Cities", [comp("CustomCityStore", gameState=ref("Game State", "GameState"),
                                          editorController=ref("Editor", "EditorController"),
                                          datasetFile="datasets/CustomCities.json")])
    tool = obj("City Authoring", [comp("CustomCityAuthoring", gameState=ref("Game State", "GameState"),
                                       editorController=ref("Editor", "EditorController"),
                                       dataset=ref("Hand-made Cities", "CustomCityStore"),
                                       modifyBuildingsButton="LeftShift",
                                       buildingHeightRange={"min": 1, "max": 15}, buildingHeight=5,
                                       mode="StoryMode", level=1, city=1, includeFluidSnapshot=False,
                                       saveKey="F5", loadKey="F9", reloadKey="F6")], active=False)
    switch = obj("Authoring Switch", [comp("DeveloperSwitch", targets=["City Authoring"])])
    return {"objects": [first] + objects + [store, tool, switch]}


def map_authoring():
    scene = read("Map")
    for o in scene["objects"]:
        if o["name"] == "Map":
            for c in o["components"]:
                if c["type"] == "MapViewModel":
                    c.setdefault("fields", {})["debug"] = True
    root = "Map Authoring Canvas"
    label_path = root + "/State"

    def bind(member):
        return {"source": {"node": ref("Map"), "component": ref("Map", "MapViewModel"), "member": member},
                "target": {"node": ref(label_path), "component": ref(label_path, "MapAuthoringStateLabel"),
                           "member": member},
                "direction": "Forward"}

    canvas = obj(root, [comp("RectTransform"), comp("Canvas", sortingOrder=80)], [
        obj("State", [comp("RectTransform", anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1],
                           anchoredPosition=[16, -16], sizeDelta=[200, 40]),
                      comp("Text", text="land", fontSize=24, alignment="MiddleLeft", color=[1, 1, 1, 1],
                           raycastTarget=False),
                      comp("MapAuthoringStateLabel"),
                      comp("Binder", bindings=[bind("paintWater"), bind("editCity")])])], active=False)
    tool = obj("Map Authoring", [comp("CustomMapAuthoring", mapViewModel=ref("Map", "MapViewModel"),
                                      canvas=root, toggleCanvas="Tab", zoomOutKey="PageDown", zoomInKey="PageUp",
                                      paintWaterKey="LeftShift", editCityKey="LeftControl"),
                                 comp("MapAuthoringDebug")], active=False)
    switch = obj("Authoring Switch", [comp("DeveloperSwitch", targets=["Map Authoring", root])])
    return {"objects": scene["objects"] + [canvas, tool, switch]}


def main():
    write("CityAuthoring", city_authoring())
    write("MapAuthoring", map_authoring())


if __name__ == "__main__":
    main()
    sys.exit(0)
