#!/usr/bin/env python3
"""Writes front-end scenes into data/scenes/: "Forecast" (the five days; on
to "NewsStudio" or "Map"), "Map" (the day's region with its two tile
layers, the gliding camera, the selected city's panel and the anchor; on to
"City", back to "Forecast") and "Shop" (the star shop's set with five
items, the walking anchor and the purchase dialogue; back to "Menu"). Run it again after changing it;
the output is the same each time."""
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from map_placeholders import DIAGONALS, MARKERS, combinations  # noqa: E402
from scene_json import comp, obj, ref  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "scenes")


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5)):
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor), anchoredPosition=list(pos),
                sizeDelta=list(size))


def full_rect():
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])


def text(value, size=40, colour=(1, 1, 1, 1), rich=False):
    fields = {"text": value, "fontSize": size, "alignment": "MiddleCenter", "color": list(colour),
              "raycastTarget": False}
    if rich:
        fields["supportRichText"] = True
    return comp("Text", **fields)


def call(target, method, mode="Void", **argument):
    c = {"target": target, "method": method, "mode": mode}
    c.update(argument)
    return c


def button(calls):
    return comp("Button", onClick={"calls": calls})


def camera_objects(orthographic=None):
    fields = {"clearFlags": "SolidColor", "backgroundColor": [0.06, 0.07, 0.14, 1]}
    components = [comp("Camera", **fields)]
    if orthographic:
        components[0]["fields"].update(orthographic=True, orthographicSize=orthographic)
    return obj("Main Camera", components), obj("EventSystem", [comp("EventSystem")])


def canvas(name, children, order=0, selected=None, remember=False):
    # `selected`: the widget a gamepad starts on. A menu with popups of its
    # own remembers by name, so that a popup's widget, once it closes, falls
    # back to the default instead of waiting for the popup to come back.
    components = [comp("RectTransform"), comp("Canvas", sortingOrder=order),
                  comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[1920, 1080],
                       matchWidthOrHeight=0.5), comp("GraphicRaycaster")]
    if selected:
        components.append(menu_selection(f"{name}/{selected}", remember))
    return obj(name, components, children)


def menu_selection(default, remember=False):
    return comp("GamepadMenuSelection", defaultNode=ref(default), rememberSelection=remember)


def transition(name, scene):
    """An inactive cover that fades in and loads `scene` when activated."""
    clip = lambda n, a, b, event: {"name": n, "clip": {"name": n, "length": 0.4, "curves": [
        {"path": "", "type": "Image", "property": "color.a",
         "curve": {"keys": [{"time": 0, "value": a}, {"time": 0.4, "value": b}]}}],
        "events": [{"time": 0.4, "functionName": event}]}}
    cover = obj("Cover", [full_rect(), comp("Image", color=[0, 0, 0, 0]),
                          comp("Animator", updateMode="UnscaledTime", controller={
                              "parameters": [{"name": "Dismiss", "type": "Trigger"}], "defaultState": "Cover",
                              "states": [clip("Cover", 0, 1, "Paused"), clip("Uncover", 1, 0, "Finished")],
                              "transitions": [{"from": "Cover", "to": "Uncover",
                                               "conditions": [{"mode": "If", "parameter": "Dismiss"}]}]}),
                          comp("ActivableAnimation", target=ref(f"{name}/Cover", "Animator"), trigger="Dismiss",
                               onFinishedBehavior="Destroy", objectToDisable=ref(name))], active=False)
    return obj(name, [comp("RectTransform"), comp("Canvas", sortingOrder=32000),
                      comp("SceneTransition", sceneName=scene, animation=ref(f"{name}/Cover", "ActivableAnimation"))],
               [cover], active=False)


def back_button(path, scene, transition_name):
    return obj("Back", [rect((120, -70), (200, 90), (0, 1)), comp("Image", color=[0.25, 0.28, 0.4, 1]),
                        comp("ChangeSceneTransitionOnClick", sceneTransition=ref(transition_name, "SceneTransition"),
                             sceneName=scene),
                        button([call(ref(path, "ChangeSceneTransitionOnClick"), "OnClick"),
                                call(ref(transition_name), "SetActive", "Bool", boolArgument=True)])],
               [obj("Label", [full_rect(), text("BACK", 36)])])


def forecast():
    days = []
    for day in range(1, 6):
        path = f"Forecast Canvas/Days/Day {day}"
        days.append(obj(f"Day {day}", [
            rect(((day - 3) * 340, 0), (300, 460)), comp("Image", color=[0.2, 0.45, 0.8, 1]),
            comp("ForecastProgressView", level=day, sceneManager=ref("Forecast Manager", "ForecastSceneManager"),
                 labelTop=ref(f"{path}/Earned", "Text"), labelBottom=ref(f"{path}/To Earn", "Text"),
                 button=ref(path, "Button"), newIndicator=ref(f"{path}/New"),
                 dayLabel=ref(f"{path}/Day Label", "DayLabel")),
            button([call(ref(path, "ForecastProgressView"), "OnClick")])], [
            obj("Day Label", [rect((0, 170), (280, 80)), text("DAY", 44), comp("DayLabel", setAutomatically=False)]),
            obj("Earned", [rect((0, 20), (280, 90)), text("00", 64, rich=True)]),
            obj("To Earn", [rect((0, -90), (280, 70)), text("36", 44, (0.85, 0.9, 1, 1), rich=True)]),
            obj("New", [rect((110, 210), (110, 50)), comp("Image", color=[0.95, 0.25, 0.2, 1])],
                [obj("Label", [full_rect(), text("NEW", 30)])], active=False)]))
    main_camera, events = camera_objects()
    scene = {"objects": [
        main_camera, events,
        canvas("Forecast Canvas", [
            obj("Backdrop", [full_rect(), comp("Image", color=[0.1, 0.16, 0.3, 1])]),
            obj("Heading", [rect((0, -80), (1400, 120), (0.5, 1)), text("THE FIVE-DAY FORECAST", 80,
                                                                          (1, 0.92, 0.7, 1))]),
            obj("Days", [full_rect()], days),
            back_button("Forecast Canvas/Back", "Menu", "Menu Transition"),
            obj("Fade", [full_rect(), comp("Image", color=[0, 0, 0, 0.5])], active=False)], selected="Days/Day 1"),
        obj("Forecast Manager", [comp("ForecastSceneManager",
                                      newsSceneTransition=ref("News Transition", "SceneTransition"),
                                      mapSceneTransition=ref("Map Transition", "SceneTransition"),
                                      fade=ref("Forecast Canvas/Fade"),
                                      levelButtons=[ref(f"Forecast Canvas/Days/Day {d}", "Button")
                                                    for d in range(1, 6)])]),
        transition("News Transition", "NewsStudio"), transition("Map Transition", "Map"),
        transition("Menu Transition", "Menu")]}
    return scene


def map_scene():
    tiles = [{"key": 1, "value": "Map/Land"}] + [{"key": f, "value": f"Map/Sea{f}"}
                                                 for f in sorted(set(combinations()))]
    markers = [{"key": name, "value": f"Map/City{name}"} for name in MARKERS]
    panel = "Map Canvas/Details"
    main_camera = obj("Main Camera", [
        comp("Camera", clearFlags="SolidColor", backgroundColor=[0.16, 0.36, 0.62, 1], orthographic=True,
             orthographicSize=3.5),
        comp("MapCamera", camera=ref("Main Camera", "Camera"), mapViewModel=ref("Map", "MapViewModel"),
             tweenCoordinator=ref("Main Camera", "TweenCoordinator"),
             tweenMapCamera=ref("Main Camera", "TweenMapCamera"),
             tweenOrthographicCameraSize=ref("Main Camera", "TweenOrthographicCameraSize")),
        comp("TweenMapCamera", duration=1.2, mapCamera=ref("Main Camera", "MapCamera"), control=[12, 6, -10],
             animationCurve={"keys": [{"time": 0, "value": 0, "outTangent": 0},
                                      {"time": 1, "value": 1, "inTangent": 0}]}),
        comp("TweenOrthographicCameraSize", duration=1.2, camera=ref("Main Camera", "Camera"), **{
            "from": 3.5, "to": 3.5},
             animationCurve={"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 0.3},
                                      {"time": 1, "value": 0}]}),
        comp("TweenCoordinator", tweens=[ref("Main Camera", "TweenMapCamera"),
                                         ref("Main Camera", "TweenOrthographicCameraSize")])])
    main_camera["position"] = [6, 4, -10]
    effect = obj("Played Effect", [comp("ParticleSystem", main={
        "loop": True, "duration": 1, "startLifetime": {"scalar": 0.8}, "startSpeed": {"scalar": 0.3},
        "startSize": {"scalar": 0.15}, "startColor": {"color": [1, 0.8, 0.4, 1]}},
        emission={"rateOverTime": {"scalar": 8}}),
                                   comp("ParticleSystemRenderer", blendMode="Additive", texture="Map/Spark")],
                 active=False)
    scene = {"objects": [
        main_camera, obj("EventSystem", [comp("EventSystem")]),
        obj("Map", [comp("MapView"),
                    comp("MapViewModel", terrainTilemap=ref("Map/Terrain", "Tilemap"),
                         overlayTilemap=ref("Map/Overlay", "Tilemap"), mapCamera=ref("Main Camera", "MapCamera"),
                         mapTiles=tiles, asphaltTile="Map/Asphalt", cityTiles=markers,
                         pathTile="Map/Road", particleTemplate=ref("Played Effect"), drawPaths=True),
                    comp("MapManager", mapViewModel=ref("Map", "MapViewModel"), size=[36, 40])],
            [obj("Terrain", [comp("Tilemap", cellSize=[1, 0.5], tileSize=[1, 1])]),
             obj("Overlay", [comp("Tilemap", cellSize=[1, 0.5], tileSize=[1, 1], sortingOrder=1)])]),
        effect,
        canvas("Map Canvas", [
            obj("Details", [rect((-350, 150), (520, 300)), comp("Image", color=[0.08, 0.1, 0.22, 0.9]),
                            comp("CanvasGroup", alpha=0),
                            comp("TweenCanvasGroupAlpha", duration=0.25, **{"from": 0, "to": 1}),
                            comp("CityDetailsView", mapCityView=ref("City View", "MapCityView"),
                                 tween=ref(panel, "TweenCanvasGroupAlpha"), xOffsetLow=1.2, yOffsetLow=-0.4,
                                 xOffsetHigh=1.2, yOffsetHigh=0.6, tweenDirection=1)], [
                obj("Index", [rect((-190, 90), (110, 80)), text("01", 56, (1, 0.85, 0.3, 1))]),
                obj("Name", [rect((40, 90), (340, 80)), text("", 44)]),
                obj("Stars", [rect((0, -10), (460, 80)), text("", 52, (1, 0.85, 0.3, 1))]),
                obj("Alert", [rect((200, -10), (60, 60)), comp("Image", sprite="Map/Random")]),
                obj("Play", [rect((0, -100), (300, 80)), comp("Image", color=[0.85, 0.3, 0.2, 1]),
                             button([call(ref("City View", "MapCityView"), "OnClick")])],
                    [obj("Label", [full_rect(), text("PLAY", 44)])])]),
            obj("Left", [rect((-880, 0), (100, 140)), comp("Image", color=[0.25, 0.28, 0.4, 1]),
                         button([call(ref("City View", "MapCityView"), "OnClickLeft")])],
                [obj("Label", [full_rect(), text("<", 70)])]),
            obj("Right", [rect((880, 0), (100, 140)), comp("Image", color=[0.25, 0.28, 0.4, 1]),
                          button([call(ref("City View", "MapCityView"), "OnClickRight")])],
                [obj("Label", [full_rect(), text(">", 70)])]),
            obj("Anchor", [rect((-780, -360), (240, 320)),
                           comp("RawImage", texture="News/AnchorPointRight"),
                           comp("MapAnchorView", mapCityView=ref("City View", "MapCityView"),
                                image=ref("Map Canvas/Anchor", "RawImage"), still="News/AnchorNeutral",
                                pointingHigh="News/AnchorPointRight", pointingLow="News/AnchorPointLeft")]),
            back_button("Map Canvas/Back", "Forecast", "Back Transition")], selected="Details/Play"),
        obj("City View", [
            comp("MapCityView", mapViewModel=ref("Map", "MapViewModel"), cityDetailsView=ref(panel, "CityDetailsView"),
                 mapCamera=ref("Main Camera", "MapCamera"), indexLabel=ref(f"{panel}/Index", "Text"),
                 nameLabel=ref(f"{panel}/Name", "Text"), detailsLabel=ref(f"{panel}/Stars", "Text"),
                 alertImage=ref(f"{panel}/Alert", "Image"), leftButton=ref("Map Canvas/Left", "Button"),
                 rightButton=ref("Map Canvas/Right", "Button"), mainButton=ref(f"{panel}/Play", "Button"),
                 activableTransition=ref("Play Transition", "ActivableNode"),
                 cityDetailsAlertSprites=[{"key": "Alert", "value": "Map/Alert"},
                                                      {"key": "Random", "value": "Map/Random"}]),
            comp("TriggerEventOnKey", keys=["LeftArrow"],
                 onPress={"calls": [call(ref("City View", "MapCityView"), "OnMove", "Int", intArgument=0)]}),
            comp("TriggerEventOnKey", keys=["RightArrow"],
                 onPress={"calls": [call(ref("City View", "MapCityView"), "OnMove", "Int", intArgument=2)]}),
            comp("TriggerEventOnKey", keys=["Return"],
                 onPress={"calls": [call(ref("City View", "MapCityView"), "OnClick")]})]),
        obj("Play Transition", [comp("ActivableNode", target=ref("Scene Transition"))]),
        transition("Scene Transition", "City"), transition("Back Transition", "Forecast")]}
    return scene


ANCHOR_POSES = ["Neutral", "ArmsOut", "ArmsIn", "PointLeft", "PointRight", "LeftArmUp", "RightArmUp", "BothArmsUp",
                "SpreadEagle", "WalkRight", "WalkLeft", "LeftArmDown", "RightArmDown"]
SHOP_ITEMS = {-2: "Volcano", -1: "Strike", 0: "ControlWind", 1: "MassPlantTrees", 2: "Volcano"}


def cube(name, position, scale, colour, extra=(), children=()):
    o = obj(name, [comp("MeshFilter", primitive="Cube"), comp("MeshRenderer", color=list(colour)), *extra], children)
    o["position"], o["scale"] = list(position), list(scale)
    return o


def shop():
    items = []
    for p, kind in SHOP_ITEMS.items():
        path = f"Set/Item {p}"
        items.append(cube(f"Item {p}", (p * 2.2, 1.9, 0.6), (1.4, 1.4, 0.04), (1, 1, 1, 1), [
            comp("QuadProxy", frontMesh=ref(path, "MeshRenderer")),
            comp("PurchasableSku", upgradeType=kind, quadProxy=ref(path, "QuadProxy"),
                 particleSystem=ref(f"{path}/Sparkle", "ParticleSystem"), closeUpOffset=[0, 0.3, -3])], [
            obj("Sparkle", [comp("ParticleSystem", main={
                "loop": True, "playOnAwake": False, "duration": 1, "startLifetime": {"scalar": 0.8},
                "startSpeed": {"scalar": 0.4}, "startSize": {"scalar": 0.12}, "startColor": {"color": [1, 0.9, 0.5, 1]}},
                emission={"rateOverTime": {"scalar": 12}}, shape={"shapeType": "Sphere", "radius": 0.6}),
                comp("ParticleSystemRenderer", blendMode="Additive", texture="Map/Spark")])]))
    waypoints = [{"key": p, "value": [p * 2.2, 1.3, -0.6]} for p in SHOP_ITEMS]
    figure = obj("Figure", [comp("MeshFilter", primitive="Cube"), comp("MeshRenderer", color=[1, 1, 1, 1]),
                            comp("NewsAnchorAnimator", renderType="Mesh",
                                 meshRenderers=[ref("Anchor/Figure", "MeshRenderer")],
                                 textures=[{"key": pose, "value": f"News/Anchor{pose}"} for pose in ANCHOR_POSES])])
    figure["scale"] = [1.0, 1.5, 0.02]
    anchor = obj("Anchor", [
        comp("TweenPositionBezier", duration=0.8, worldSpace=True),
        comp("ShoppingAnchorView", camera=ref("Main Camera"), tweenAnchor=ref("Anchor", "TweenPositionBezier"),
             waypoints=waypoints, controlPoint=[0, 1.3, -1.6], celebrateTime=1.0)], [figure])
    anchor["position"] = [-2.2, 1.3, -0.6]
    canvas_path = "Shop Canvas"
    dialogue = f"{canvas_path}/Dialogue"
    main_camera = obj("Main Camera", [comp("Camera", clearFlags="SolidColor",
                                           backgroundColor=[0.06, 0.07, 0.14, 1])])
    main_camera["position"] = [0, 2.4, -9]
    step = lambda name, pos, label, method: obj(name, [
        rect(pos, (110, 140)), comp("Image", color=[0.25, 0.28, 0.4, 1]),
        button([call(ref("Shop", "ShoppingManager"), method)])], [obj("Label", [full_rect(), text(label, 70)])])
    # The dialogue's two choices lead a pad only to each other, never onto
    # the shop under it.
    other = {"Confirm": "Cancel", "Cancel": "Confirm"}
    choice = lambda name, pos, label, method, colour: obj(name, [
        rect(pos, (260, 90)), comp("Image", color=list(colour)),
        comp("BindableButton", onClicked={"calls": [call(ref(dialogue, "PurchaseConfirmationView"), method)]},
             navigation={"mode": "Explicit",
                         "selectOnLeft" if name == "Cancel" else "selectOnRight":
                             ref(f"{dialogue}/{other[name]}", "BindableButton")})],
        [obj("Label", [full_rect(), text(label, 40)])])
    scene = {"objects": [
        main_camera, obj("EventSystem", [comp("EventSystem")]),
        obj("Sun", [comp("Light", type="Directional", intensity=1.1)]),
        obj("Set", [], [cube("Floor", (0, -0.05, 0), (16, 0.1, 8), (0.2, 0.2, 0.25, 1)),
                        cube("Back Wall", (0, 3, 3.2), (16, 6, 0.1), (0.42, 0.3, 0.5, 1)), *items]),
        anchor,
        obj("Anchor Binding", [comp("Binder", bindings=[
            {"source": {"node": ref("Anchor"), "component": ref("Anchor", "ShoppingAnchorView"), "member": "pose"},
             "target": {"node": ref("Anchor/Figure"), "component": ref("Anchor/Figure", "NewsAnchorAnimator"),
                        "member": "pose"}, "direction": "Forward"},
            {"source": {"node": ref("Shop"), "component": ref("Shop", "ShoppingManager"), "member": "index"},
             "target": {"node": ref("Anchor"), "component": ref("Anchor", "ShoppingAnchorView"), "member": "index"},
             "direction": "Forward"}])]),
        obj("Speech", [comp("AudioSource", clip="sounds/News/Babble.wav", playOnAwake=False, volume=0.6),
                       comp("AudioSource", clip="sounds/News/Babble.wav", playOnAwake=False, volume=0.6),
                       comp("NewsAnchorSpeechController", panel=ref(f"{dialogue}/Bubble"),
                            textTypeout=ref(f"{dialogue}/Bubble/Line", "TextTypeout"),
                            audioSource=[ref("Speech", "AudioSource"),
                                         {"ref": "Speech", "component": "AudioSource", "index": 1}])]),
        canvas(canvas_path, [
            obj("Heading", [rect((0, -70), (1200, 110), (0.5, 1)), text("STAR SHOP", 80, (1, 0.85, 0.3, 1))]),
            obj("Balance", [rect((-140, -70), (260, 80), (1, 1)), text("", 48, (1, 0.85, 0.3, 1))]),
            obj("Offer", [rect((0, -300), (900, 220)), comp("Image", color=[0.08, 0.1, 0.22, 0.9]),
                          comp("SkuView", headerLabel=ref(f"{canvas_path}/Offer/Header", "Text"),
                               descriptionLabel=ref(f"{canvas_path}/Offer/Description", "Text"),
                               costLabel=ref(f"{canvas_path}/Offer/Cost", "Text"),
                               soldOutIndicator=ref(f"{canvas_path}/Offer/Sold Out"))], [
                obj("Header", [rect((0, 60), (860, 70)), text("", 50)]),
                obj("Description", [rect((0, 0), (860, 50)), text("", 32, (0.85, 0.9, 1, 1))]),
                obj("Cost", [rect((-250, -65), (300, 60)), text("", 40, (1, 0.85, 0.3, 1))]),
                obj("Sold Out", [rect((250, -65), (260, 60)), comp("Image", color=[0.7, 0.2, 0.2, 1])],
                    [obj("Label", [full_rect(), text("SOLD OUT", 36)])], active=False)]),
            obj("Buy", [rect((0, -460), (300, 90)), comp("Image", color=[0.85, 0.3, 0.2, 1]),
                        comp("PurchaseSkuButton", button=ref(f"{canvas_path}/Buy", "Button")),
                        button([call(ref("Shop", "ShoppingManager"), "RequestPurchase")])],
                [obj("Label", [full_rect(), text("BUY", 44)])]),
            obj("Earn More", [rect((0, -460), (700, 90)), comp("Image", color=[0.2, 0.24, 0.4, 1])],
                [obj("Label", [full_rect(), text("PLAY THE STORY TO EARN MORE STARS", 34)])], active=False),
            step("Left", (-880, 0), "<", "Left"), step("Right", (880, 0), ">", "Right"),
            back_button(f"{canvas_path}/Back", "Menu", "Menu Transition"),
            obj("Dialogue", [full_rect(), comp("Image", color=[0, 0, 0, 0.35]), comp("CanvasGroup", alpha=0),
                             comp("TweenCanvasGroupAlpha", duration=0.25, **{"from": 0, "to": 1}),
                             menu_selection(f"{dialogue}/Confirm"),
                             comp("PurchaseConfirmationView", shoppingManager=ref("Shop", "ShoppingManager"),
                                  tween=ref(dialogue, "TweenCanvasGroupAlpha"), ringer=ref(f"{dialogue}/Ringer",
                                                                                          "RingerView"),
                                  speechController=ref("Speech", "NewsAnchorSpeechController"),
                                  buttons=[ref(f"{dialogue}/Confirm", "BindableButton"),
                                           ref(f"{dialogue}/Cancel", "BindableButton")], dismissDelay=1.5),
                             button([call(ref(dialogue, "PurchaseConfirmationView"), "OnClick")])], [
                obj("Bubble", [rect((0, -320), (1400, 200)), comp("Image", color=[0.95, 0.95, 0.95, 1])], [
                    obj("Line", [comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-60, -40]),
                                 comp("Text", text="", fontSize=46, alignment="MiddleCenter",
                                      color=[0.1, 0.1, 0.15, 1], raycastTarget=False, supportRichText=True),
                                 comp("TextTypeout", label=ref(f"{dialogue}/Bubble/Line", "Text"),
                                      playOnStart=False)])], active=False),
                choice("Confirm", (-180, -470), "YES", "ConfirmPurchase", (0.25, 0.6, 0.3, 1)),
                choice("Cancel", (180, -470), "NO", "CancelPurchase", (0.6, 0.25, 0.25, 1)),
                obj("Ringer", [rect((0, 200), (200, 200)), comp("Image", color=[1, 0.85, 0.3, 1]),
                               comp("AudioSource", clip="sounds/News/Ring.wav", playOnAwake=False),
                               comp("TweenTransform", duration=0.6, property="Scale", **{"from": [0.6, 0.6, 1], "to": [1, 1, 1]}),
                               comp("TweenCoordinator", tweens=[ref(f"{dialogue}/Ringer", "TweenTransform")]),
                               comp("RingerView", audioSource=ref(f"{dialogue}/Ringer", "AudioSource"),
                                    tweenCoordinator=ref(f"{dialogue}/Ringer", "TweenCoordinator"))],
                    active=False)], active=False)], selected="Buy", remember=True),
        obj("Shop", [comp("ShoppingManager", skuView=ref(f"{canvas_path}/Offer", "SkuView"),
                          purchaseSkuButton=ref(f"{canvas_path}/Buy", "PurchaseSkuButton"),
                          earnMorePanel=ref(f"{canvas_path}/Earn More"),
                          purchaseConfirmationView=ref(dialogue, "PurchaseConfirmationView"),
                          purchasableSkus=[{"key": p, "value": ref(f"Set/Item {p}", "PurchasableSku")}
                                           for p in SHOP_ITEMS],
                          upgradeTextures=[{"key": k, "value": f"Shop/{k}"} for k in
                                           ("Strike", "MassPlantTrees", "ControlWind", "Volcano", "Hurricane", "Kaiju",
                                            "Skybeam", "Bomb")],
                          leftButton=ref(f"{canvas_path}/Left", "Button"),
                          rightButton=ref(f"{canvas_path}/Right", "Button"),
                          shoppingAnchorView=ref("Anchor", "ShoppingAnchorView"), index=-1),
                     comp("TriggerEventOnKey", keys=["LeftArrow"],
                          onPress={"calls": [call(ref("Shop", "ShoppingManager"), "OnMove", "Int", intArgument=0)]}),
                     comp("TriggerEventOnKey", keys=["RightArrow"],
                          onPress={"calls": [call(ref("Shop", "ShoppingManager"), "OnMove", "Int", intArgument=2)]}),
                     comp("TriggerEventOnKey", keys=["Return"],
                          onPress={"calls": [call(ref("Shop", "ShoppingManager"), "RequestPurchase")]}),
                     comp("TriggerEventOnKey", keys=["Space"],
                          onPress={"calls": [call(ref(dialogue, "PurchaseConfirmationView"), "OnClick")]})]),
        transition("Menu Transition", "Menu")]}
    return scene


def write(name, scene):
    with open(os.path.join(ROOT, name + ".json"), "w") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    write("Forecast", forecast())
    write("Map", map_scene())
    write("Shop", shop())
