#!/usr/bin/env python3
"""Writes the settings panel, data/templates/SettingsPanel.json: a window over
a dimmed screen with the display settings (resolution, full screen, screen
shake, high performance, overscan), the three volumes with their speaker
icons, the camera and rumble switches, the language buttons, a close
button and the controls help (a page per kind of control: playing, the
sandbox editor, menus; a row per gamepad control with its glyph). Every
widget reaches its setting component through one Binder; a gamepad finds
its selection on the panel and on the help.
Scenes place it inactive inside a canvas and a button shows it. Run it
again after changing it; the output is the same each time."""
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_json import comp, obj, ref  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "templates")
PANEL = "SettingsPanel"
WINDOW = (1200, 980)
ROW = 70
LANGUAGES = [("en", "English"), ("de", "Deutsch")]


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=None):
    fields = dict(anchorMin=list(anchor), anchorMax=list(anchor), anchoredPosition=list(pos), sizeDelta=list(size))
    if pivot:
        fields["pivot"] = list(pivot)
    return comp("RectTransform", **fields)


def full_rect():
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])


def label(name, key, pos, size, font=34, align="MiddleLeft"):
    return obj(name, [rect(pos, size), comp("Text", text="", fontSize=font, alignment=align, color=[1, 1, 1, 1],
                                             raycastTarget=False), comp("LocalizedText", key=key)])


def call(target, method, mode="Void", **argument):
    c = {"target": target, "method": method, "mode": mode}
    c.update(argument)
    return c


def binding(source, source_member, target, target_member, direction="Bidirectional", converter=None):
    b = {"source": {"node": {"ref": source["ref"]}, "component": source, "member": source_member},
         "target": {"node": {"ref": target["ref"]}, "component": target, "member": target_member},
         "direction": direction}
    if converter:
        b["valueConverter"] = {"node": {"ref": converter["ref"]}, "component": converter}
    return b


def row_y(i):
    return WINDOW[1] / 2 - 150 - i * ROW


def toggle_row(name, key, i, extra=()):
    path = "Window/" + name + "/Switch"
    return obj(name, [rect((0, row_y(i)), (WINDOW[0] - 120, ROW - 10))], [
        label("Label", key, (-200, 0), (600, ROW - 10)),
        obj("Switch", [rect((400, 0), (60, 60)), comp("Image", color=[0.2, 0.22, 0.32, 1]),
                       comp("Toggle", isOn=False, graphic=ref(path + "/Check", "Image")), comp("BindableToggle")] + list(extra),
            [obj("Check", [rect((0, 0), (40, 40)), comp("Image", color=[1, 0.75, 0.2, 1], raycastTarget=False)])])])


def slider_row(name, key, i, low, high, whole, extra=(), icon=None):
    path = "Window/" + name + "/Slider"
    children = [
        label("Label", key, (-360, 0), (300, ROW - 10)),
        obj("Slider", [rect((160, 0), (520, 24)), comp("Image", color=[0.2, 0.22, 0.32, 1]),
                       comp("Slider", minValue=low, maxValue=high, wholeNumbers=whole,
                            fillRect=ref(path + "/Fill", "RectTransform"),
                            handleRect=ref(path + "/Handle", "RectTransform"),
                            onValueChanged={"calls": [call(ref("Window/" + name + "/Speaker", "VolumeSettingViewHelper"),
                                                           "OnSliderChanged", "EventArgument")] if icon else []}),
                       comp("BindableSlider")] + list(extra),
            [obj("Fill", [comp("RectTransform", anchorMin=[0, 0], anchorMax=[0.5, 1], sizeDelta=[0, 0]),
                          comp("Image", color=[1, 0.75, 0.2, 1], raycastTarget=False)]),
             obj("Handle", [rect((0, 0), (30, 50)), comp("Image", color=[1, 1, 1, 1])])])]
    if icon:
        children.append(obj("Speaker", [rect((480, 0), (56, 56)), comp("Image", sprite="Screens/Speaker",
                                                                         raycastTarget=False), icon]))
    return obj(name, [rect((0, row_y(i)), (WINDOW[0] - 120, ROW - 10))], children)


def resolution_row(i):
    path = "Window/Resolution/Dropdown"
    item = obj("Item", [comp("RectTransform", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1], sizeDelta=[0, 50]),
                        comp("Image", color=[0.16, 0.18, 0.28, 1]), comp("Toggle")], [
        obj("Item Label", [rect((-20, 0), (300, 50)), comp("Text", text="", fontSize=30, alignment="MiddleLeft",
                                                          color=[1, 1, 1, 1], raycastTarget=False)]),
        obj("Item Image", [rect((150, 0), (40, 40)),
                           comp("Image", raycastTarget=True),
                           comp("SimpleTooltip", target=ref(path + "/Template/Item/Item Image/Tip"),
                                image=ref(path + "/Template/Item/Item Image", "Image"),
                                label=ref(path + "/Template/Item/Item Image/Tip/Text", "Text"))], [
            obj("Tip", [rect((0, 60), (520, 56)), comp("Image", color=[0, 0, 0, 0.85], raycastTarget=False)], [
                obj("Text", [full_rect(), comp("Text", text="", fontSize=26, alignment="MiddleCenter",
                                                color=[1, 1, 1, 1], raycastTarget=False)])], active=False)])])
    template = obj("Template", [comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 1],
                                     sizeDelta=[0, 250]), comp("Image", color=[0.1, 0.11, 0.18, 1])], [item],
                   active=False)
    dropdown = obj("Dropdown", [rect((160, 0), (400, 56)), comp("Image", color=[0.2, 0.22, 0.32, 1]),
                                comp("Dropdown", template=ref(path + "/Template", "RectTransform"),
                                     captionText=ref(path + "/Caption", "Text"),
                                     captionImage=ref(path + "/Caption Image", "Image"),
                                     itemText=ref(path + "/Template/Item/Item Label", "Text"),
                                     itemImage=ref(path + "/Template/Item/Item Image", "Image"),
                                     onValueChanged={"calls": [call(ref(path, "ResolutionDropdown"), "SetIndex",
                                                                    "EventArgument")]}),
                                comp("ResolutionDropdown", dropdown=ref(path, "Dropdown"),
                                     contentItemTemplate=ref(path + "/Template/Item", "RectTransform"),
                                     resolutionManager=ref("", "ResolutionManager"), format="{0}p",
                                     defaultSprite="star", warningSprite="warning")], [
        obj("Caption", [rect((-30, 0), (300, 56)), comp("Text", text="", fontSize=32, alignment="MiddleLeft",
                                                         color=[1, 1, 1, 1], raycastTarget=False)]),
        obj("Caption Image", [rect((160, 0), (40, 40)), comp("Image", raycastTarget=False)]),
        template])
    return obj("Resolution", [rect((0, row_y(i)), (WINDOW[0] - 120, ROW - 10))],
               [label("Label", "Menu/Display/Resolution", (-360, 0), (300, ROW - 10)), dropdown])


def language_row(i):
    buttons = []
    for n, (code, name) in enumerate(LANGUAGES):
        buttons.append(obj(name, [rect((-40 + n * 260, 0), (240, 56)), comp("Image", color=[0.2, 0.22, 0.32, 1]),
                                  comp("Button", onClick={"calls": [call(ref("Window/Language/" + name,
                                                                             "LanguageButton"), "Click")]}),
                                  comp("LanguageButton", language=code,
                                       selectionIndicator=ref("Window/Language/" + name + "/Selected"),
                                       defaultIndicator=ref("Window/Language/" + name + "/Default"))], [
            obj("Selected", [comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0],
                                  sizeDelta=[0, 6]), comp("Image", color=[1, 0.75, 0.2, 1], raycastTarget=False)]),
            obj("Label", [full_rect(), comp("Text", text=name, fontSize=30, alignment="MiddleCenter",
                                            color=[1, 1, 1, 1], raycastTarget=False)]),
            obj("Default", [rect((100, 18), (16, 16)), comp("Image", sprite="star", raycastTarget=False)])]))
    return obj("Language", [rect((0, row_y(i)), (WINDOW[0] - 120, ROW - 10))],
               [label("Label", "Menu/Language", (-360, 0), (300, ROW - 10))] + buttons)


def volume_row(name, key, parameter, save_key, i):
    manager = comp("AudioSettingManager", parameter=parameter, saveKey=save_key)
    icon = comp("VolumeSettingViewHelper", image=ref("Window/" + name + "/Speaker", "Image"),
                mutedSprite="Screens/SpeakerMuted", normalSprite="Screens/Speaker", saveKey=save_key)
    return slider_row(name, key, i, 0, 1, False, extra=[manager], icon=icon)


# The help's rows, in two columns: the stick axes name the sticks.
HELP_CONTROLS = [("LeftStickX", "LeftStickButton"), ("RightStickX", "RightStickButton"), ("DPadUp", None),
                 ("DPadDown", None), ("DPadLeft", None), ("DPadRight", None), ("Action1", None), ("Action2", None),
                 ("Action3", None), ("Action4", None), ("LeftBumper", None), ("RightBumper", None),
                 ("LeftTrigger", None), ("RightTrigger", None), ("LeftCommand", None), ("RightCommand", None)]
HELP_PAGES = [("Gameplay", [0.14, 0.2, 0.34, 1]), ("Sandbox", [0.14, 0.28, 0.2, 1]), ("Menu", [0.3, 0.18, 0.3, 1])]


def help_row(control, glyph, i):
    # The glyph is the row's background: a control without a text on the
    # page loses both.
    half = len(HELP_CONTROLS) // 2
    x, y = (-500 if i < half else 60), 300 - (i % half) * 76
    item = comp("LocalizeControlMenuItem", multiToggle=ref("Controls Help/Window", "MultiToggle"),
                label=ref("Controls Help/Window/" + control + "/Label", "Text"), bindToInputControl=True,
                inputControlType=control)
    return obj(control, [rect((x, y), (56, 56)), comp("Image", sprite="Gamepad/" + (glyph or control),
                                                       raycastTarget=False)],
               [obj("Label", [rect((250, 0), (400, 60)), comp("Text", text="", fontSize=28, alignment="MiddleLeft",
                                                             color=[1, 1, 1, 1], raycastTarget=False), item])])


def controls_help():
    root = "Controls Help/Window"
    pages = [obj(mode, [full_rect(), comp("Image", color=colour, raycastTarget=False)]) for mode, colour in HELP_PAGES]
    header = obj("Header", [rect((0, 400), (900, 80)),
                            comp("Text", text="", fontSize=52, alignment="MiddleCenter", color=[1, 1, 1, 1],
                                 raycastTarget=False),
                            comp("LocalizeControlMenuItem", multiToggle=ref(root, "MultiToggle"),
                                 label=ref(root + "/Header", "Text"), stringCase="Upper")])
    page = obj("Page", [rect((-170, -420), (300, 72)), comp("Image", color=[0.2, 0.22, 0.32, 1]),
                        comp("Button", onClick={"calls": [call(ref(root, "MultiToggle"), "OnClick")]})],
               [label("Label", "Menu/Controls/NextPage", (0, 0), (300, 72), 36, "MiddleCenter")])
    back = obj("Back", [rect((170, -420), (300, 72)), comp("Image", color=[0.85, 0.16, 0.14, 1]),
                        comp("Button", onClick={"calls": [call(ref("Controls Help"), "SetActive", "Bool",
                                                               boolArgument=False)]})],
               [label("Label", "Menu/Settings/Close", (0, 0), (300, 72), 36, "MiddleCenter")])
    window = obj("Window", [rect((0, 0), WINDOW), comp("Image", color=[0.1, 0.12, 0.26, 1]),
                            comp("MultiToggle", graphics=[{"key": mode, "value": ref(root + "/" + mode, "Image")}
                                                          for mode, _ in HELP_PAGES])],
                 pages + [header] + [help_row(c, g, i) for i, (c, g) in enumerate(HELP_CONTROLS)] + [page, back])
    return obj("Controls Help", [full_rect(), comp("Image", color=[0, 0, 0, 0.6]),
                                 comp("GamepadMenuSelection", defaultNode=ref("Controls Help/Window/Page"))],
               [window], active=False)


def panel():
    rows = [
        resolution_row(0),
        toggle_row("Full Screen", "Menu/Display/FullScreen", 1),
        slider_row("Screen Shake", "Menu/Display/ScreenShake", 2, 0, 2, True),
        toggle_row("High Performance", "Menu/Display/HighPerformance", 3,
                   extra=[comp("SettingView", setting="HighPerformance", defaultValue=False)]),
        slider_row("Overscan", "Menu/Display/Overscan", 4, 0, 20, True,
                   extra=[comp("ConfigureOverscanSlider", slider=ref("Window/Overscan/Slider", "Slider")),
                          comp("OverscanSettingManager")]),
        volume_row("Volume", "Menu/Audio/Volume", "Volume", "VolumeSetting", 5),
        volume_row("Music Volume", "Menu/Audio/MusicVolume", "Music Volume", "MusicVolumeSetting", 6),
        volume_row("Effects Volume", "Menu/Audio/EffectsVolume", "Effects Volume", "EffectsVolumeSetting", 7),
        toggle_row("Auto Rotate", "Menu/Controls/AutoRotate", 8,
                   extra=[comp("SettingView", setting="AutoRotate", defaultValue=False)]),
        toggle_row("Rumble", "Menu/Controls/Rumble", 9,
                   extra=[comp("SettingView", setting="Rumble", defaultValue=True)]),
        language_row(10),
    ]
    controls = obj("Controls", [rect((-340, -WINDOW[1] / 2 + 60), (300, 72)), comp("Image", color=[0.2, 0.22, 0.32, 1]),
                                comp("Button", onClick={"calls": [call(ref("Controls Help"), "SetActive", "Bool",
                                                                       boolArgument=True)]})],
                   [label("Label", "Menu/Controls", (0, 0), (300, 72), 36, "MiddleCenter")])
    close = obj("Close", [rect((0, -WINDOW[1] / 2 + 60), (300, 72)), comp("Image", color=[0.85, 0.16, 0.14, 1]),
                          comp("Button", onClick={"calls": [call(ref(""), "SetActive", "Bool",
                                                                 boolArgument=False)]})],
                [label("Label", "Menu/Settings/Close", (0, 0), (300, 72), 36, "MiddleCenter")])
    window = obj("Window", [rect((0, 0), WINDOW), comp("Image", color=[0.1, 0.12, 0.26, 1])],
                 [label("Title", "Menu/Settings/Title", (0, WINDOW[1] / 2 - 60), (800, 80), 56, "MiddleCenter")]
                 + rows + [controls, close])

    def widget(row, part, kind):
        return ref("Window/" + row + "/" + part, kind)

    manager = ref("", "ResolutionManager")
    bindings = [
        binding(widget("Full Screen", "Switch", "BindableToggle"), "isChecked", manager, "fullscreen"),
        binding(widget("Screen Shake", "Slider", "BindableSlider"), "value", manager, "screenShake",
                converter=ref("", "FloatToIntConverter")),
        binding(widget("High Performance", "Switch", "BindableToggle"), "isChecked",
                widget("High Performance", "Switch", "SettingView"), "settingEnabled"),
        binding(widget("High Performance", "Switch", "SettingView"), "settingEnabled", manager, "performanceMode"),
        binding(widget("Overscan", "Slider", "BindableSlider"), "value",
                widget("Overscan", "Slider", "OverscanSettingManager"), "overscan",
                converter=ref("", "FloatToIntConverter")),
        binding(widget("Auto Rotate", "Switch", "BindableToggle"), "isChecked",
                widget("Auto Rotate", "Switch", "SettingView"), "settingEnabled"),
        binding(widget("Rumble", "Switch", "BindableToggle"), "isChecked",
                widget("Rumble", "Switch", "SettingView"), "settingEnabled"),
    ]
    for row in ("Volume", "Music Volume", "Effects Volume"):
        bindings.append(binding(widget(row, "Slider", "BindableSlider"), "value",
                                widget(row, "Slider", "AudioSettingManager"), "volume"))
    return obj(PANEL, [full_rect(), comp("Image", color=[0, 0, 0, 0.6]),
                       comp("ResolutionManager"),
                       comp("FloatToIntConverter", operation="Add", modifier=0),
                       comp("Binder", bindings=bindings),
                       # By name: the help's widgets, once it closes, fall back to the default.
                       comp("GamepadMenuSelection", defaultNode=ref("Window/Controls"), rememberSelection=True)],
               [window, controls_help()], active=False)


# The panel's widgets in rows, top to bottom: a pad moves between them only,
# never onto the screen the panel covers; a slider keeps left and right.
NAVIGATION_ROWS = [
    [("Window/Resolution/Dropdown", "Dropdown")], [("Window/Full Screen/Switch", "Toggle")],
    [("Window/Screen Shake/Slider", "Slider")], [("Window/High Performance/Switch", "Toggle")],
    [("Window/Overscan/Slider", "Slider")], [("Window/Volume/Slider", "Slider")],
    [("Window/Music Volume/Slider", "Slider")], [("Window/Effects Volume/Slider", "Slider")],
    [("Window/Auto Rotate/Switch", "Toggle")], [("Window/Rumble/Switch", "Toggle")],
    [("Window/Language/" + name, "Button") for _, name in LANGUAGES],
    [("Window/Controls", "Button"), ("Window/Close", "Button")],
]
HELP_NAVIGATION_ROWS = [[("Controls Help/Window/Page", "Button"), ("Controls Help/Window/Back", "Button")]]


def find(root, path):
    o = root
    for name in path.split("/"):
        o = next(c for c in o.get("children", []) if c["name"] == name)
    return o


def explicit_navigation(root, rows):
    for r, row in enumerate(rows):
        for i, (path, kind) in enumerate(row):
            nav = {"mode": "Explicit"}
            for key, rr in (("selectOnUp", r - 1), ("selectOnDown", r + 1)):
                if 0 <= rr < len(rows):
                    target = rows[rr][min(i, len(rows[rr]) - 1)]
                    nav[key] = ref(*target)
            if i > 0:
                nav["selectOnLeft"] = ref(*row[i - 1])
            if i + 1 < len(row):
                nav["selectOnRight"] = ref(*row[i + 1])
            widget = next(c for c in find(root, path)["components"] if c["type"] == kind)
            widget.setdefault("fields", {})["navigation"] = nav
    return root


if __name__ == "__main__":
    with open(os.path.join(ROOT, PANEL + ".json"), "w", encoding="utf-8") as f:
        json.dump(explicit_navigation(explicit_navigation(panel(), NAVIGATION_ROWS), HELP_NAVIGATION_ROWS), f, indent=1,
                  ensure_ascii=False)
        f.write("\n")
