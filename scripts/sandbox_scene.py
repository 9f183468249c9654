#!/usr/bin/env python3
"""Writes data/scenes/Sandbox.json: the City scene played as the sandbox
(level -2, city -2) with the editor added: the sandbox editor with its water
brush (three boxes, two water tones), the core marker, the footprint
highlight, the screen flash, the saved popup, the editor's touch driver on
the play field (enabled only while editing, the cursor's driver only while
playing), the sandbox panel (the edit switch, the tool palette shown while editing with
a toggle and a pad glyph per tool, each tool's option group and undo
buttons, save) and the set-piece buttons. Run it again after changing
City.json or this script; the output is the same each time. The editor's
sounds come from editor_placeholders.py."""
import copy
import json
import os
import sys

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def ref(path, component=None, index=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    if index is not None:
        r["index"] = index
    return r


def call(method, mode=None, **argument):
    c = {"target": ref("Editor", "EditorController"), "method": method}
    if mode:
        c["mode"] = mode
    c.update(argument)
    return c


def modifier(name, mode):
    return {
        "name": name,
        "components": [
            {
                "type": "HYDRIX.HydrixModifier",
                "enabled": False,
                "fields": {
                    "size": [2, 0, 2],
                    "apply": "Continuously",
                    "mode": mode,
                    "strength": 1,
                    "fluid": ref("Water/Sea Water", "HYDRIX.HydrixFluid"),
                },
            }
        ],
    }


def tone(name, clip):
    path = "Editor/Brush/" + name
    return {
        "name": name,
        "components": [
            {
                "type": "AudioSource",
                "fields": {"playOnAwake": False, "loop": True, "clip": "sounds/Control/" + clip + ".wav"},
            },
            {"type": "TweenAudioVolume", "fields": {"duration": 0.3, "audioSource": ref(path, "AudioSource")}},
            {
                "type": "ZoneAudio",
                "fields": {
                    "audioSource": ref(path, "AudioSource"),
                    "tweenAudioVolume": ref(path, "TweenAudioVolume"),
                    "skipTime": 100,
                    "resetTime": 0,
                },
            },
        ],
    }


def editor():
    brush = {
        "name": "Brush",
        "components": [
            {
                "type": "FluidModifierTool",
                "fields": {
                    "maintainFluidLevel": ref("Water/Level Keeper", "MaintainFluidLevel"),
                    "addFluid": ref("Editor/Brush/Add Water", "HYDRIX.HydrixModifier"),
                    "removeFluid": ref("Editor/Brush/Remove Water", "HYDRIX.HydrixModifier"),
                    "addFoam": ref("Editor/Brush/Foam", "HYDRIX.HydrixModifier"),
                    "addFluidAudio": ref("Editor/Brush/Pouring", "ZoneAudio"),
                    "removeFluidAudio": ref("Editor/Brush/Draining", "ZoneAudio"),
                    "radius": 2,
                    "addFluidStrength": 2,
                    "removeFluidStrength": 2,
                    "accelerationRate": 1,
                },
            }
        ],
        "children": [
            modifier("Add Water", "AddFluid"),
            modifier("Remove Water", "RemoveFluid"),
            modifier("Foam", "AddFoam"),
        ],
    }
    brush["children"] += [tone("Pouring", "WaterAdd"), tone("Draining", "WaterRemove")]
    fields = {
        "gameState": ref("Game State", "GameState"),
        "world": ref("World", "City.WorldBehaviour"),
        "fluidManager": ref("Fluids", "FluidManager"),
        "fluidModifierTool": ref("Editor/Brush", "FluidModifierTool"),
        "disasterManager": ref("Disasters", "DisasterManager"),
        "buildingManager": ref("Building Services", "City.BuildingManager"),
        "cityGenerator": ref("City Generator", "City.CityGenerator"),
        "roadManager": ref("Roads", "City.RoadManager"),
        "obstacleManager": ref("Obstacles", "ObstacleManager"),
        "buildingTemplateManager": ref("Landmarks", "City.BuildingTemplateManager"),
        "playerController": ref("Player", "PlayerController"),
        "effectManager": ref("Effects", "EffectManager"),
        "highlightManager": ref("Editor Markers/Highlight", "HighlightManager"),
        "popupNotificationView": ref("Editor Canvas/Saved", "PopupNotificationView"),
        "directionIndicator": ref("Direction Indicator", "DirectionIndicator"),
        "coreIndicator": "Editor Markers/Core",
        "flashScreen": ref("Editor Canvas/Flash", "FadeInView"),
        "audioSource": ref("Editor", "AudioSource"),
        "editLandClip": "sounds/Control/LandEdit.wav",
        "regenerateMapClip": "sounds/Control/NewMap.wav",
        "invalidLocationColor": [1, 0.15, 0.1, 1],
        "editLandClipVolume": 0.25,
        "landTool": "Raise",
        "fluidTool": "Add",
        "obstacleType": "Lightning",
        "landmarkType": "CapitolBuilding",
        "orientation": "North",
    }
    return {
        "name": "Editor",
        "components": [
            {"type": "EditorController", "fields": fields},
            {"type": "AudioSource", "fields": {"playOnAwake": False}},
        ],
        "children": [brush],
    }


def markers():
    return {
        "name": "Editor Markers",
        "children": [
            {
                "name": "Core",
                "children": [
                    {
                        "name": "Beacon",
                        "position": [0, 1.5, 0],
                        "scale": [0.4, 1.5, 0.4],
                        "components": [
                            {"type": "MeshFilter", "fields": {"primitive": "Cylinder"}},
                            {"type": "MeshRenderer", "fields": {"color": [0.2, 0.75, 1, 1]}},
                        ],
                    }
                ],
            },
            {"name": "Highlight", "template": "Effects/Highlight", "position": [32, 30, 32]},
        ],
    }


def rooted(value, root):
    # A template's references start at its root; a scene's at its roots.
    if isinstance(value, dict):
        if "ref" in value and isinstance(value["ref"], str) and set(value) <= {"ref", "component", "index"}:
            value["ref"] = root + ("/" + value["ref"] if value["ref"] else "")
        for v in value.values():
            rooted(v, root)
    elif isinstance(value, list):
        for v in value:
            rooted(v, root)
    return value


def canvas():
    with open(os.path.join(DATA, "templates", "UI", "Notification.json")) as f:
        note = json.load(f)
    note = rooted(copy.deepcopy(note), "Editor Canvas/Saved/Notification")
    note["name"] = "Notification"
    note["active"] = False
    for c in note["components"]:
        if c["type"] == "ActivableAnimation":
            # Shown again at every save: it only goes out of sight.
            c["fields"]["onFinishedBehavior"] = "Deactivate"
        if c["type"] == "RectTransform":
            c["fields"].update({"anchorMin": [0.5, 0.8], "anchorMax": [0.5, 0.8]})
    return {
        "name": "Editor Canvas",
        "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 50}}],
        "children": [
            {
                "name": "Flash",
                "active": False,
                "components": [
                    {
                        "type": "RectTransform",
                        "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    },
                    {"type": "Image", "fields": {"color": [1, 1, 1, 0], "raycastTarget": False}},
                    {
                        "type": "TweenGraphicAlpha",
                        "fields": {"from": 1, "to": 0, "duration": 0.6, "target": ref("Editor Canvas/Flash", "Image")},
                    },
                    {
                        "type": "FadeInView",
                        "fields": {"tweenGraphicAlpha": ref("Editor Canvas/Flash", "TweenGraphicAlpha")},
                    },
                ],
            },
            {
                "name": "Saved",
                "components": [
                    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                    {
                        "type": "PopupNotificationView",
                        "fields": {
                            "activableAnimation": ref("Editor Canvas/Saved/Notification", "ActivableAnimation"),
                            "popupGraphicView": ref("Editor Canvas/Saved/Notification", "PopupGraphicView"),
                        },
                    },
                ],
                "children": [note],
            },
        ],
    }


def bind(source, source_component, member, target, target_component, target_member, direction="Forward"):
    return {
        "source": {"node": ref(source), "component": ref(source, source_component), "member": member},
        "target": {"node": ref(target), "component": ref(target, target_component), "member": target_member},
        "direction": direction,
    }


def corner(pos, size):
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def label_child(label, key=None):
    components = [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Text", "fields": {"text": label, "fontSize": 20, "alignment": "MiddleCenter",
                                    "color": [1, 1, 1, 1], "raycastTarget": False}},
    ]
    if key:
        # Fetched again when the language changes.
        components.append({"type": "LocalizedText", "fields": {"key": key}})
    return {"name": "Label", "components": components}


def glyph(path, control="None", anchor=(1, 1)):
    # A pad glyph in a corner of its widget: shown only while a pad is in use.
    return {
        "name": path.split("/")[-1],
        "components": [
            {"type": "RectTransform", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                                 "sizeDelta": [28, 28]}},
            {"type": "Image", "fields": {"raycastTarget": False}},
            {"type": "GamepadSpriteView", "fields": {"spriteManager": ref("Gamepad Glyphs", "GamepadSpriteManager"),
                                                     "image": ref(path, "Image"), "inputControlType": control}},
        ],
    }


def button(path, label, pos, *calls, size=(120, 48), active=True):
    b = {
        "name": path.split("/")[-1],
        "components": [
            corner(pos, size),
            {"type": "Image", "fields": {"color": [0.12, 0.14, 0.2, 0.85]}},
            {"type": "Button", "fields": {"onClick": {"calls": list(calls)}}},
        ],
        "children": [label_child(label)],
    }
    if not active:
        b["active"] = False
    return b


def toggle(path, label, pos, group, value, key, on=False, changed=None, size=(120, 48), glyph_child=False):
    # A palette toggle: its lit frame shows the choice.
    t = {
        "name": path.split("/")[-1],
        "components": [
            corner(pos, size),
            {"type": "Image", "fields": {"color": [0.12, 0.14, 0.2, 0.85]}},
            {"type": "Toggle", "fields": {
                "isOn": on, "targetGraphic": ref(path, "Image"), "graphic": ref(path + "/Chosen", "Image"),
                "group": ref(group, "ToggleGroupExtended" if changed else "ToggleGroup"),
                "onValueChanged": {"calls": [{"target": ref(group, changed), "method": "OnToggleChanged"}]
                                   if changed else []}}},
            value,
        ],
        "children": [
            {"name": "Chosen", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [6, 6]}},
                {"type": "Image", "fields": {"color": [1, 0.75, 0.2, 0.55], "raycastTarget": False}}]},
            label_child(label, key),
        ],
    }
    if glyph_child:
        t["children"].append(glyph(path + "/Glyph"))
    return t


# The tools in palette order (the D-pad walks them so), None being no toggle lit.
PALETTE = [("Generate", "New"), ("EditLand", "Land"), ("EditFluid", "Water"), ("BuildObstacle", "Defense"),
           ("BuildLandmark", "Landmark")]
# Each tool's option group: its panel, group and value components, options.
OPTIONS = {
    "Land": ("EditLandToggleGroup", "EditLandToggleValue", "tool",
             [("Lower", "Lower"), ("Level", "Level"), ("Raise", "Raise")], None),
    "Fluid": ("EditFluidToggleGroup", "EditFluidToggleValue", "tool", [("Remove", "Drain"), ("Add", "Pour")], None),
    "Obstacle": ("ObstacleToggleGroup", "ObstacleToggleValue", "obstacleType",
                 [("Lightning", "Rod"), ("Earthquake", "Damper"), ("Rain", "Tower"), ("Tornado", "Turbine"),
                  ("Meteor", "Missiles")], "Lightning"),
    "Landmark": ("LandmarkToggleGroup", "LandmarkToggleValue", "landmarkType",
                 [("CapitolBuilding", "Capitol"), ("CargoShip", "Ship"), ("FerrisWheel", "Wheel"),
                  ("EmptyLot", "Lot"), ("SpaceNeedle", "Needle"), ("VegasSphere", "Sphere"),
                  ("SearsTower", "Sears"), ("WhiteHouse", "White House"), ("WashingtonMonument", "Monument"),
                  ("EmpireStateBuilding", "Empire")], "CapitolBuilding"),
}


def option_panel(root, name):
    group, value, field, options, lit = OPTIONS[name]
    path = root + "/" + name
    # The land and water choices sit beside the undo buttons, the rest in
    # rows above the palette; the bumpers step through them on a pad.
    wide = len(options) > 3
    toggles = []
    for i, (member, label) in enumerate(options):
        pos = (16 + (i % 5) * 128, 144 + (i // 5) * 56) if wide else (528 + i * 128, 80)
        toggles.append(toggle(path + "/" + member, label, pos, path, {"type": value, "fields": {field: member}},
                              "Sandbox/" + name + "/" + member, on=member == lit, changed=group))
    first = toggles[0]["components"][0]["fields"]["anchoredPosition"]
    bumpers = [glyph(path + "/Back Glyph", "LeftBumper", (0, 0)), glyph(path + "/Next Glyph", "RightBumper", (0, 0))]
    bumpers[0]["components"][0]["fields"]["anchoredPosition"] = [first[0] - 4, first[1] + 60]
    bumpers[1]["components"][0]["fields"]["anchoredPosition"] = [first[0] + 28, first[1] + 60]
    return {
        "name": name,
        "active": False,
        "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "ToggleGroupExtended", "fields": {"allowSwitchOff": True}},
            {"type": group, "fields": {"toggleGroup": ref(path, "ToggleGroupExtended"),
                                       "editorController": ref("Editor", "EditorController")}},
        ],
        "children": toggles + bumpers,
    }


def empty_panel(root, name):
    return {
        "name": name,
        "active": False,
        "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
    }


def palette(root):
    path = root + "/Palette"
    toggles = [toggle(path + "/" + tool, label, (16 + i * 128, 16), path,
                      {"type": "EditorToggleValue", "fields": {"toggle": ref(path + "/" + tool, "Toggle"), "tool": tool}},
                      "Sandbox/Tool/" + tool, glyph_child=True)
               for i, (tool, label) in enumerate(PALETTE)]
    return {
        "name": "Palette",
        "active": False,
        "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "ToggleGroup", "fields": {"allowSwitchOff": True}},
            {"type": "EditorToggleGroup", "fields": {
                "toggleGroup": ref(path, "ToggleGroup"),
                "managedToggles": [ref(path + "/" + tool, "EditorToggleValue") for tool, _ in PALETTE]}},
            {"type": "GamepadEditorSpriteGroupManager", "fields": {
                "editorController": ref("Editor", "EditorController"),
                "editorGamepadInputManager": ref("Gamepad", "EditorGamepadInputManager"),
                "spriteViews": [{"key": tool, "value": ref(path + "/" + tool + "/Glyph", "GamepadSpriteView")}
                                for tool, _ in PALETTE]}},
        ],
        "children": toggles,
    }


def sandbox_panel():
    # The editor's panel: the edit switch; while editing, the tool palette
    # along the bottom, each tool's options and undo buttons above it, and
    # the save button while no tool is chosen.
    root = "Sandbox Panel"
    children = [
        palette(root),
        button(root + "/Edit", "Edit", (16, 80), call("ToggleEditMode")),
        button(root + "/Save", "Save", (144, 80), call("Save")),
        button(root + "/Terrain Undo", "Undo", (272, 80), call("RestoreState"), active=False),
        button(root + "/Obstacle Undo", "Undo", (272, 80), call("UndoObstacle"), active=False),
        button(root + "/Landmark Undo", "Undo", (272, 80), call("UndoLandmark"), active=False),
        button(root + "/Landmark Rotate", "Turn", (400, 80), call("Rotate"), active=False),
        option_panel(root, "Land"),
        option_panel(root, "Fluid"),
        option_panel(root, "Obstacle"),
        option_panel(root, "Landmark"),
        empty_panel(root, "Settings"),
        button(root + "/New City", "New City", (528, 80), call("RegenerateCity"), active=False),
        button(root + "/New Map", "New Map", (656, 80), call("RegenerateMap"), active=False),
    ]
    view = {
        "terrainUndoButton": ref(root + "/Terrain Undo", "Button"),
        "obstacleUndoButton": ref(root + "/Obstacle Undo", "Button"),
        "landmarkUndoButton": ref(root + "/Landmark Undo", "Button"),
        "landmarkRotateButton": ref(root + "/Landmark Rotate", "Button"),
        "saveButton": root + "/Save",
        "landPanel": root + "/Land",
        "fluidPanel": root + "/Fluid",
        "obstaclePanel": root + "/Obstacle",
        "landmarkPanel": root + "/Landmark",
        "settingsPanel": root + "/Settings",
        "coreControls": [root + "/New City", root + "/New Map"],
    }
    editor_to_view = [("tool", "tool"), ("hasTerrainUndoStack", "canUndoTerrain"),
                      ("hasObstacleUndoStack", "canUndoObstacle"), ("hasLandmarkUndoStack", "canUndoLandmark")]
    bindings = [bind("Editor", "EditorController", member, root, "SandboxView", target)
                for member, target in editor_to_view]
    bindings += [bind("Editor", "EditorController", "tool", root + "/Palette", "EditorToggleGroup", "editorTool",
                      "Bidirectional"),
                 bind("Game State", "GameState", "editMode", root, "ToggleNode", "isEnabled")]
    return {
        "name": root,
        "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "fields": {"sortingOrder": 40}},
            {"type": "GraphicRaycaster"},
            {"type": "SandboxView", "fields": view},
            {"type": "ToggleNode", "fields": {"target": root + "/Palette"}},
            {"type": "Binder", "fields": {"bindings": bindings}},
        ],
        "children": children,
    }


def setpieces():
    # The set-piece disasters the sandbox offers, each at the player's highest
    # level; the later kinds only once their upgrade is owned.
    root = "Sandbox Setpieces"
    kinds = ["Volcano", "Hurricane", "Kaiju", "Skybeam", "Bomb"]
    buttons = []
    for i, kind in enumerate(kinds):
        path = root + "/" + kind
        buttons.append({
            "name": kind,
            "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                                     "anchoredPosition": [-24 - i * 72, 144], "sizeDelta": [64, 64]}},
                {"type": "Image", "fields": {"sprite": "Screens/Pip", "color": [0.12, 0.14, 0.2, 0.85]}},
                {"type": "Button", "fields": {"interactable": False, "onClick": {"calls": [
                    {"target": ref(path, "SetpieceDisasterButton"), "method": "OnClick"}]}}},
                {"type": "SetpieceDisasterButton", "fields": {
                    "world": ref("World", "City.WorldBehaviour"), "disasterManager": ref("Disasters", "DisasterManager"),
                    "effectManager": ref("Effects", "EffectManager"), "orbitCamera": ref("Camera Rig", "OrbitCamera"),
                    "button": ref(path, "Button"), "disasterImage": ref(path + "/Disaster", "Image"),
                    "chargeImage": ref(path + "/Charge", "Image"),
                    "categorySprites": [{"key": k, "value": "Screens/Burst"} for k in range(1, 6)],
                    "mode": "Multiple", "cinematic": False, "setpieceDisaster": kind}},
            ],
            "children": [
                {"name": "Disaster", "components": [
                    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-12, -12]}},
                    {"type": "Image", "fields": {"sprite": "Screens/Pip", "raycastTarget": False}}]},
                {"name": "Charge", "active": False, "components": [
                    {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [24, 24]}},
                    {"type": "Image", "fields": {"sprite": "Screens/Burst", "color": [1, 0.8, 0.3, 1],
                                                 "raycastTarget": False}}]},
            ],
        })
    binding = bind("Game State", "GameState", "endConditionsSet", root, "ProgressFeedbackSandbox", "initialized")
    return {
        "name": root,
        "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "fields": {"sortingOrder": 40}},
            {"type": "GraphicRaycaster"},
            {"type": "ProgressFeedbackSandbox", "fields": {
                "objectiveManager": ref("Game State/Sandbox", "SandboxObjectiveManager"),
                "setpieceDisasterButtons": [ref(root + "/" + k, "SetpieceDisasterButton") for k in kinds]}},
            {"type": "Binder", "fields": {"bindings": [binding]}},
        ],
        "children": buttons,
    }


def drivers(city_objects):
    # The City's own key listeners, if it has any, play only while playing.
    disaster_keys = next((o for o in city_objects if o["name"] == "Disaster Keys"), {"components": []})
    return {
        "name": "Edit Mode Drivers",
        "components": [
            {
                "type": "EditModeDrivers",
                "fields": {
                    "gameState": ref("Game State", "GameState"),
                    "editDrivers": [ref("Play Field Canvas/Play Field", "EditorTouchHandler"),
                                    ref("Gamepad", "EditorGamepadInputManager")],
                    "playDrivers": [ref("Play Field Canvas/Play Field", "PlayerTouchHandler"),
                                    ref("Gamepad", "PlayerGamepadInputManager")]
                    + [ref("Disaster Keys", "TriggerEventOnKey", i) for i in range(len(disaster_keys["components"]))],
                },
            }
        ],
    }


def main():
    with open(os.path.join(DATA, "scenes", "City.json")) as f:
        city = json.load(f)
    objects = city["objects"]
    for o in objects:
        if o["name"] == "Play Field Canvas":
            field = next(c for c in o["children"] if c["name"] == "Play Field")
            player = next(c for c in field["components"] if c["type"] == "PlayerTouchHandler")
            touch = copy.deepcopy(player)
            touch["type"] = "EditorTouchHandler"
            touch["enabled"] = False
            for k in ("playerController", "windController"):
                touch["fields"].pop(k, None)
            touch["fields"]["editorController"] = ref("Editor", "EditorController")
            field["components"].append(touch)
        if o["name"] == "Pause":
            # Playing again (from the pause or after the end) replays the sandbox.
            replay = next(c for c in o["children"] if c["name"] == "Replay")
            replay["components"][0]["fields"]["sceneName"] = "Sandbox"
        if o["name"] == "Gamepad":
            # The editor's pad driver reuses the play driver's aim and camera.
            o["components"].append({
                "type": "EditorGamepadInputManager",
                "enabled": False,
                "fields": {
                    "editorController": ref("Editor", "EditorController"),
                    "editorToggleGroup": ref("Sandbox Panel/Palette", "EditorToggleGroup"),
                    "playerGamepadInputManager": ref("Gamepad", "PlayerGamepadInputManager"),
                },
            })
    scene = {
        "objects": [{"name": "Sandbox Run", "components": [{"type": "SandboxRun"}]}]
        + objects
        + [editor(), markers(), canvas(), sandbox_panel(), setpieces(), drivers(objects)]
    }
    with open(os.path.join(DATA, "scenes", "Sandbox.json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
    sys.exit(0)
