#!/usr/bin/env python3
"""Gives the fixed labels of the front-end scenes their localized texts: each
label below gets a `LocalizedText` with its key, and the key's English and
German texts are written to data/localization/en.json and de.json, so the
menus switch language in place.

Run it again after a scene generator (scripts/frontend_scenes.py) has
rewritten a scene; a label that has its `LocalizedText` already is left as
it is, and every other key of the text tables is kept in its place:

    python3 scripts/localize_scenes.py
"""
import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "data", "scenes")

# Labels shown the same in several places share one key.
TEXTS = {
    "Menu/New": ("NEW", "NEU"),
    "Menu/Back": ("BACK", "ZURÜCK"),
    "Menu/Title/Start": ("START", "START"),
    "Menu/Title/Tagline": ("TONIGHT'S TOP STORY", "DIE TOP-MELDUNG DES ABENDS"),
    "Menu/Heading": ("WHAT'S ON", "IM PROGRAMM"),
    "Menu/Channel/Story": ("STORY", "GESCHICHTE"),
    "Menu/Channel/Arcade": ("ARCADE", "ARCADE"),
    "Menu/Channel/DailyChallenge": ("DAILY", "TÄGLICH"),
    "Menu/Channel/Prize": ("PRIZE", "PREIS"),
    "Menu/Channel/Sandbox": ("SANDBOX", "SANDKASTEN"),
    "Menu/Channel/Shop": ("SHOP", "LADEN"),
    "Menu/Channel/Credits": ("CREDITS", "MITWIRKENDE"),
    "Menu/Channel/Reruns": ("RERUNS", "WIEDERHOLUNGEN"),
    "Menu/Setpiece/Heading": ("CHOOSE A SETPIECE DISASTER", "WÄHLEN SIE EINE GROSSKATASTROPHE"),
    "Menu/Setpiece/Volcano": ("VOLCANO", "VULKAN"),
    "Menu/Setpiece/Hurricane": ("HURRICANE", "HURRIKAN"),
    "Menu/Setpiece/Kaiju": ("KAIJU", "KAIJU"),
    "Menu/Setpiece/Skybeam": ("SKYBEAM", "HIMMELSSTRAHL"),
    "Menu/Setpiece/Bomb": ("BOMB", "BOMBE"),
    "Newscast/TitleCard": ("EVENING NEWS", "ABENDNACHRICHTEN"),
    "Newscast/Live": ("LIVE", "LIVE"),
    "Newscast/FieldReport": ("FIELD REPORT", "VOR-ORT-BERICHT"),
    "Newscast/SpecialReport": ("SPECIAL REPORT", "SONDERSENDUNG"),
    "Newscast/Skip": ("SKIP", "ÜBERSPRINGEN"),
    "Newscast/Replay": ("RERUN", "WIEDERHOLUNG"),
    "Newscast/Continue": ("CLICK TO CONTINUE", "KLICKEN ZUM FORTFAHREN"),
    "Menu/Forecast/Heading": ("THE FIVE-DAY FORECAST", "DIE FÜNF-TAGE-VORHERSAGE"),
    "Menu/Map/Play": ("PLAY", "SPIELEN"),
    "Shopping/Heading": ("STAR SHOP", "STERNELADEN"),
    "Shopping/SoldOut": ("SOLD OUT", "AUSVERKAUFT"),
    "Shopping/Buy": ("BUY", "KAUFEN"),
    "Shopping/EarnMore": ("PLAY THE STORY TO EARN MORE STARS", "SPIELEN SIE DIE GESCHICHTE FÜR MEHR STERNE"),
    "Shopping/Yes": ("YES", "JA"),
    "Shopping/No": ("NO", "NEIN"),
}

# Per scene: object path -> key. A path ending in "*" stands for every
# object of that name below the path before it.
LABELS = {
    "Menu": {
        "Menu Canvas/Heading": "Menu/Heading",
        "Menu Canvas/Channels/Story/Title": "Menu/Channel/Story",
        "Menu Canvas/Channels/Arcade/Title": "Menu/Channel/Arcade",
        "Menu Canvas/Channels/Daily Challenge/Title": "Menu/Channel/DailyChallenge",
        "Menu Canvas/Channels/Daily Challenge/Prize/Label": "Menu/Channel/Prize",
        "Menu Canvas/Channels/Sandbox/Title": "Menu/Channel/Sandbox",
        "Menu Canvas/Channels/Shop/Title": "Menu/Channel/Shop",
        "Menu Canvas/Channels/Credits Button/Title": "Menu/Channel/Credits",
        "Menu Canvas/Replay Toggle/Label": "Menu/Channel/Reruns",
        "Menu Canvas/Reruns/Heading": "Menu/Channel/Reruns",
        "Menu Canvas/Reruns/Close/Label": "Menu/Back",
        "Menu Canvas/Setpiece Popup/Heading": "Menu/Setpiece/Heading",
        "Menu Canvas/Setpiece Popup/Choices/Volcano/Label": "Menu/Setpiece/Volcano",
        "Menu Canvas/Setpiece Popup/Choices/Hurricane/Label": "Menu/Setpiece/Hurricane",
        "Menu Canvas/Setpiece Popup/Choices/Kaiju/Label": "Menu/Setpiece/Kaiju",
        "Menu Canvas/Setpiece Popup/Choices/Skybeam/Label": "Menu/Setpiece/Skybeam",
        "Menu Canvas/Setpiece Popup/Choices/Bomb/Label": "Menu/Setpiece/Bomb",
        "New/Label*": "Menu/New",
    },
    "NewsStudio": {
        "Studio Canvas/Title Card/Label": "Newscast/TitleCard",
        "Studio Canvas/Over Shoulder/Label": "Newscast/Live",
        "Studio Canvas/Field Report/Caption/Label": "Newscast/FieldReport",
        "Studio Canvas/Alternate Set/Label": "Newscast/SpecialReport",
        "Studio Canvas/Skip Button/Label": "Newscast/Skip",
        "Studio Canvas/Replay Notice/Label": "Newscast/Replay",
        "Studio Canvas/Idle Prompt/Label": "Newscast/Continue",
    },
    "Forecast": {"Forecast Canvas/Heading": "Menu/Forecast/Heading", "New/Label*": "Menu/New",
                 "Forecast Canvas/Back/Label": "Menu/Back"},
    "Map": {"Back/Label*": "Menu/Back", "Play/Label*": "Menu/Map/Play"},
    "Shop": {"Back/Label*": "Menu/Back"},
}

# The shop's labels by their text (its generator names them alike).
SHOP_TEXTS = {"STAR SHOP": "Shopping/Heading", "SOLD OUT": "Shopping/SoldOut", "BUY": "Shopping/Buy",
              "PLAY THE STORY TO EARN MORE STARS": "Shopping/EarnMore", "YES": "Shopping/Yes",
              "NO": "Shopping/No"}

# The title scene is written one object a line; its labels get their
# component in the line itself, so the rest of the file stays as it is.
TITLE_LABELS = {"START": "Menu/Title/Start", "TONIGHT'S TOP STORY": "Menu/Title/Tagline"}


def text_of(o):
    for c in o.get("components", []):
        if c.get("type") == "Text":
            return c.get("fields", {}).get("text")
    return None


def localize(o, key):
    if text_of(o) is None or any(c.get("type") == "LocalizedText" for c in o["components"]):
        return
    o["components"].append({"type": "LocalizedText", "fields": {"key": key}})


def walk(objects, path, scene, labels):
    for o in objects:
        p = f"{path}/{o['name']}" if path else o["name"]
        key = labels.get(p)
        for pattern, k in labels.items():
            if pattern.endswith("*") and p.endswith("/" + pattern[:-1]):
                key = k
        if scene == "Shop" and text_of(o) in SHOP_TEXTS:
            key = SHOP_TEXTS[text_of(o)]
        if key:
            localize(o, key)
        walk(o.get("children", []), p, scene, labels)


def update_texts(language, column):
    path = os.path.join(ROOT, "data", "localization", language + ".json")
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    for key, texts in TEXTS.items():
        table[key] = texts[column]
    with open(path, "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, indent=2)
        f.write("\n")


def main():
    for scene, labels in LABELS.items():
        path = os.path.join(SCENES, scene + ".json")
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        walk(data["objects"], "", scene, labels)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f, indent=1, ensure_ascii=False)
            f.write("\n")
    path = os.path.join(SCENES, "Title.json")
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        for text, key in TITLE_LABELS.items():
            label = '"text": %s' % json.dumps(text)
            if label in line and "LocalizedText" not in line:
                lines[i] = re.sub(r'("raycastTarget": false\}\})', r'\1, {"type": "LocalizedText", "fields": '
                                  r'{"key": "%s"}}' % key, line, count=1)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    update_texts("en", 0)
    update_texts("de", 1)


if __name__ == "__main__":
    main()
