#!/usr/bin/env python3
"""The anchor's scripts: the newscasts between story days and the guided
tutorials of the play scene.

Each script is written here once, step by step with the line the anchor
speaks on it, so that a script and its words can never drift apart: the
steps go to data/datasets/Newscasts.json and Tutorials.json, the words to
the localized texts "Newscast/{level}" and "ExplainableFeature/{feature}"
(one line per speaking step) of data/localization/en.json and de.json.
Every other key of those files is kept as it stands, in its place.

What each day introduces follows docs/levels.md. Run it again after an edit:

    python3 scripts/broadcast_content.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# --- newscasts ---------------------------------------------------------------
# A step: (camera, pose, English line, German line, cues, advance).
# camera None keeps the current one; a line None means the anchor is silent
# (the bubble hides); cues are (set piece, delay, steps until it goes off);
# advance None waits for the player's click, a number advances by itself
# after that many seconds (only silent steps do, so no line is cut short).

def cue(piece, delay=0.0, off=0):
    return (piece, delay, off)


def step(camera, pose, en=None, de=None, cues=(), advance=None):
    return dict(camera=camera, pose=pose, en=en, de=de, cues=list(cues), advance=advance)


def opening(en, de, title=True):
    cues = [cue("OverShoulderTitleCard", 0.0, 2)] if title else []
    return step("Intro", "ArmsOut", en, de, cues)


def field_report(backdrop, en, de):
    # The anchor hands over to the field: a silent beat on the report, then
    # the report's line.
    return [
        step("Left", "PointLeft", None, None, [cue("FieldReport", 0.25, 3), cue(backdrop, 0.25, 3)], advance=1.5),
        step(None, "Neutral", en, de),
    ]


def sign_off(en, de):
    return [
        step("Center", "BothArmsUp", en, de),
        step("Center", "Neutral", None, None, [cue("SceneTransition", 1.0)]),
    ]


NEWSCASTS = {
    1: [
        opening("Good evening. This is the Disaster Desk, and tonight the news is you.",
                "Guten Abend. Hier ist die Katastrophen-Redaktion, und heute sind Sie die Nachricht."),
        step("Center", "PointRight", "Our top story: a force of nature has set its sights on the Northwest.",
             "Unsere Top-Meldung: Eine Naturgewalt hat den Nordwesten ins Visier genommen."),
        *field_report("FieldBackdropWeather",
                      "Lightning, tornadoes, quakes, meteors and rain. Witnesses say it picks them one at a time.",
                      "Blitze, Tornados, Beben, Meteore und Regen. Zeugen sagen, sie kommen einer nach dem anderen."),
        step("Right", "ArmsIn", "Officials say a city must not grow. Keep it from covering the map and you win.",
             "Die Behörden sagen: Die Stadt darf nicht wachsen. Halten Sie sie klein, und Sie gewinnen.",
             [cue("OverShoulderCamera", 0.0, 2)]),
        step("Right", "PointLeft", "Some towns put up lightning rods. Trees soak up the rain. Plant a tree, win a strike back.",
             "Manche Städte bauen Blitzableiter. Bäume schlucken den Regen. Ein Baum bringt einen Schlag zurück."),
        step("Center", "RightArmUp", "Timberline has a list of tasks, and in Seattle the rain never stops.",
             "Timberline hat eine Liste von Aufgaben, und in Seattle hört der Regen nie auf."),
        *sign_off("Stay tuned. Day one starts now.", "Bleiben Sie dran. Tag eins beginnt jetzt."),
    ],
    2: [
        opening("Good evening. The Northwest is picking up the pieces.",
                "Guten Abend. Der Nordwesten sammelt die Scherben auf."),
        step("Center", "PointRight", "Tonight the storm front moves on to the desert towns of the Southwest.",
             "Heute zieht die Front weiter in die Wüstenstädte des Südwestens."),
        *field_report("FieldBackdropRoad",
                      "Out on the highway, towns are marking the buildings that must fall, and how.",
                      "Draußen am Highway markieren die Städte, welche Gebäude fallen müssen, und wie."),
        step("Right", "ArmsIn", "They are ready: dampers against quakes, wind turbines against tornadoes, planes against fire.",
             "Sie sind bereit: Dämpfer gegen Beben, Windräder gegen Tornados, Flugzeuge gegen Feuer.",
             [cue("OverShoulderCamera", 0.0, 2)]),
        step("Right", "PointLeft", "In Copper Town a defense must go first. Knock it out, and the rest follows.",
             "In Copper Town muss zuerst eine Abwehr fallen. Schalten Sie sie aus, der Rest folgt."),
        step("Center", "SpreadEagle", "And the power plant: the first giant target. Feed its rods and turbines until it blows.",
             "Und das Kraftwerk: das erste Riesenziel. Füttern Sie Ableiter und Windräder, bis es hochgeht."),
        step("Center", "RightArmUp", "Las Vegas closes the day. Its great globe is watching.",
             "Las Vegas beschließt den Tag. Seine große Kugel schaut zu."),
        *sign_off("Day two. Good luck out there.", "Tag zwei. Viel Glück da draußen."),
    ],
    3: [
        opening("Good evening. The desert has gone quiet, and the Midwest is nervous.",
                "Guten Abend. In der Wüste ist es still geworden, und der Mittlere Westen ist nervös."),
        step("Center", "PointRight", "Scientists at the lab have a theory. They would rather not share it.",
             "Die Forscher im Labor haben eine Theorie. Sie behalten sie lieber für sich."),
        *field_report("FieldBackdropLab",
                      "Water towers against the rain, missile launchers against meteors. The heartland is arming.",
                      "Wassertürme gegen Regen, Raketenwerfer gegen Meteore. Das Kernland rüstet auf."),
        step("Right", "ArmsIn", "Some towns name buildings to protect. Leave those standing while the rest comes down.",
             "Manche Städte benennen Gebäude zum Schutz. Lassen Sie diese stehen, der Rest darf fallen.",
             [cue("OverShoulderCamera", 0.0, 2)]),
        step("Right", "PointLeft", "Two tornadoes that meet become one. Witnesses say they grow when they merge.",
             "Zwei Tornados, die sich treffen, werden einer. Zeugen sagen, sie wachsen dabei."),
        step("Center", "SpreadEagle", "The stadium and its blimp, a cruise ship on the lake, and Chicago, where you steer the wind.",
             "Das Stadion mit seinem Luftschiff, ein Kreuzfahrtschiff am See und Chicago, wo Sie den Wind lenken."),
        *sign_off("Day three is on the air.", "Tag drei ist auf Sendung."),
    ],
    4: [
        opening("Good evening. The Midwest is rebuilding, and the Southeast has seen it coming.",
                "Guten Abend. Der Mittlere Westen baut wieder auf, und der Südosten hat es kommen sehen."),
        step("Center", "PointRight", "Crews down south repair a building faster than anywhere else. Be quicker.",
             "Im Süden reparieren die Trupps schneller als irgendwo sonst. Seien Sie schneller."),
        *field_report("FieldBackdropWeather",
                      "Whole groves are springing up at once. Mass tree planting has reached the coast.",
                      "Ganze Haine wachsen auf einmal. Das Massenpflanzen hat die Küste erreicht."),
        step("Right", "ArmsIn", "Some tasks ask for restraint: destroy fewer buildings than the limit.",
             "Manche Aufgaben verlangen Zurückhaltung: Zerstören Sie weniger Gebäude als erlaubt.",
             [cue("OverShoulderCamera", 0.0, 2)]),
        step("Right", "PointLeft", "A sky tower and the Cypress dam stand in the way. Both can fall.",
             "Ein Himmelsturm und der Cypress-Damm stehen im Weg. Beide können fallen."),
        step("Center", "SpreadEagle", "And in Washington the band is playing. Finish before the music ends.",
             "Und in Washington spielt die Kapelle. Werden Sie fertig, bevor die Musik endet."),
        *sign_off("Day four. The capital awaits.", "Tag vier. Die Hauptstadt wartet."),
    ],
    5: [
        opening("Good evening. This may be our last day on the air.",
                "Guten Abend. Dies könnte unser letzter Sendetag sein."),
        step("Center", "PointRight", "The Northeast braces itself. Defenses now come two of a kind.",
             "Der Nordosten macht sich bereit. Abwehranlagen kommen jetzt paarweise."),
        *field_report("FieldBackdropSpace",
                      "In New York a rocket stands on its launch pad. Leave the pad standing; bring the city down.",
                      "In New York steht eine Rakete auf der Startrampe. Lassen Sie die Rampe stehen, die Stadt darf fallen."),
        step("Right", "ArmsIn", "When the clock runs out, the rocket goes. Whatever is on board goes with it.",
             "Wenn die Uhr abläuft, startet die Rakete. Was an Bord ist, fliegt mit.",
             [cue("OverShoulderCamera", 0.0, 2)]),
        step("Center", "BothArmsUp", "Old Mill, Quarry Town, New York. The story ends tonight.",
             "Old Mill, Quarry Town, New York. Heute Abend endet die Geschichte."),
        *sign_off("Day five. Make it count.", "Tag fünf. Machen Sie es wahr."),
    ],
    6: [
        step("Intro", "SpreadEagle", "Good evening, from very far away.", "Guten Abend, aus sehr weiter Ferne.",
             [cue("AlternateSetSpace", 0.0)]),
        step("Center", "PointRight", "The rocket left New York on time. We were on it.",
             "Die Rakete hat New York pünktlich verlassen. Wir waren an Bord."),
        step("Left", "ArmsIn", "Five regions, sixty cities. The storm behind it all has left the planet.",
             "Fünf Regionen, sechzig Städte. Der Sturm hinter allem hat den Planeten verlassen.",
             [cue("FieldReport", 0.25, 2), cue("FieldBackdropSpace", 0.25, 2)]),
        step("Right", "PointLeft", "The cities below are rebuilding. The stars you earned are still yours.",
             "Die Städte unten bauen wieder auf. Ihre Sterne gehören weiter Ihnen."),
        step("Center", "BothArmsUp", "Thank you for watching. Good night, and good luck.",
             "Danke fürs Zuschauen. Gute Nacht, und viel Glück."),
        step("Center", "Neutral", None, None, [cue("RollCredits", 0.5)]),
    ],
}


def newscast_json(level, steps):
    out = []
    for s in steps:
        flags = []
        d = {}
        if s["camera"]:
            flags.append("Camera")
            d["camera"] = s["camera"]
        if s["en"]:
            flags.append("Dialog")
            d["dialog"] = s["en"]
        if s["cues"]:
            flags.append("Cues")
            d["cues"] = [{"activableType": p, "delay": t, "deactivateAfter": o} for p, t, o in s["cues"]]
        flags.append("Pose")
        d["pose"] = s["pose"]
        if s["advance"] is not None:
            flags.append("Advance")
            d["waitForInput"] = False
            d["delay"] = s["advance"]
        out.append({"overrides": "|".join(flags), **d})
    return {"key": level, "value": out}


# --- tutorials -------------------------------------------------------------
# A step: (place, pose, English line, German line, highlight). The highlight
# is ("Disaster", type) or ("Tool", editor tool) or None.

def t(place, pose, en, de, highlight=None):
    return dict(place=place, pose=pose, en=en, de=de, highlight=highlight)


TUTORIALS = {
    "IntroPhase0": [
        t("CL", "ArmsOut", "This city has grown far too big. Let's fix that.",
          "Diese Stadt ist viel zu groß geworden. Das ändern wir."),
        t("CR", "PointLeft", "Pick the lightning on the toolbar and tap a marked building.",
          "Wählen Sie den Blitz in der Leiste und tippen Sie auf ein markiertes Gebäude.", ("Disaster", "Lightning")),
        t("CR", "BothArmsUp", "Three strikes, three targets. Make them count.",
          "Drei Schläge, drei Ziele. Nutzen Sie sie gut."),
    ],
    "IntroPhase1": [
        t("CL", "PointRight", "Nicely done. Now for some wind.", "Gut gemacht. Jetzt etwas Wind."),
        t("CR", "PointLeft", "Take the tornado and drag it through two buildings.",
          "Nehmen Sie den Tornado und ziehen Sie ihn durch zwei Gebäude.", ("Disaster", "Tornado")),
    ],
    "IntroPhase2": [
        t("L", "ArmsIn", "Some blocks need a good shake.", "Manche Blöcke brauchen ein gutes Rütteln."),
        t("CL", "PointRight", "Pick the earthquake and bring the block down.",
          "Wählen Sie das Erdbeben und bringen Sie den Block zu Fall.", ("Disaster", "Earthquake")),
        t("CL", "RightArmUp", "See the wind panel? It shows where the weather blows.",
          "Sehen Sie die Windanzeige? Sie zeigt, wohin das Wetter weht."),
    ],
    "IntroPhase3": [
        t("R", "LeftArmUp", "That tall one is asking for it.", "Der Große da bettelt darum."),
        t("CR", "PointLeft", "Choose the meteor and drop it on the tallest building.",
          "Wählen Sie den Meteor und lassen Sie ihn auf das höchste Gebäude fallen.", ("Disaster", "Meteor")),
    ],
    "IntroPhase4": [
        t("CL", "ArmsOut", "Last lesson: the harbour quarter sits low.", "Letzte Lektion: Das Hafenviertel liegt tief."),
        t("CR", "PointLeft", "Pick the rain and hold it over the low streets to flood them.",
          "Wählen Sie den Regen und halten Sie ihn über die tiefen Straßen.", ("Disaster", "Rain")),
        t("CR", "BothArmsUp", "That's the whole toolbox. The story is yours.", "Das ist der ganze Werkzeugkasten. Die Geschichte gehört Ihnen."),
    ],
    "General": [
        t("L", "PointRight", "This city grows while you watch.", "Diese Stadt wächst, während Sie zusehen."),
        t("CL", "ArmsIn", "The meter shows how much ground it covers. Keep it below the line.",
          "Die Anzeige zeigt, wie viel Boden sie bedeckt. Halten Sie sie unter der Linie."),
        t("CL", "Neutral", "Knock it back down and it is yours.", "Werfen Sie sie zurück, und sie gehört Ihnen."),
    ],
    "TypedTargets": [
        t("CL", "PointRight", "These targets are picky: each one falls only to its own disaster.",
          "Diese Ziele sind wählerisch: Jedes fällt nur durch seine eigene Katastrophe."),
        t("CR", "PointLeft", "Check the list for the right kind before you strike.",
          "Prüfen Sie in der Liste die richtige Art, bevor Sie zuschlagen."),
    ],
    "Defenses": [
        t("R", "LeftArmUp", "This city fights back.", "Diese Stadt wehrt sich."),
        t("CR", "PointLeft", "Each defense stops one kind of disaster near it.",
          "Jede Abwehr stoppt eine Art Katastrophe in ihrer Nähe."),
        t("CL", "ArmsIn", "Strike from outside its reach, or knock it out first.",
          "Schlagen Sie außerhalb ihrer Reichweite zu oder schalten Sie sie zuerst aus."),
    ],
    "DisasterMerge": [
        t("R", "PointLeft", "Two disasters of a kind can merge into one.",
          "Zwei Katastrophen einer Art können zu einer verschmelzen.", ("Disaster", "Tornado")),
        t("CR", "SpreadEagle", "Release a second tornado on the first and watch it grow.",
          "Lassen Sie einen zweiten Tornado auf den ersten los und sehen Sie ihn wachsen."),
    ],
    "MassPlantTrees": [
        t("CL", "PointRight", "You can plant a whole grove now.", "Sie können jetzt einen ganzen Hain pflanzen."),
        t("CR", "PointLeft", "Pick the tree and drag across open ground.", "Wählen Sie den Baum und ziehen Sie über freies Land.",
          ("Disaster", "Tree")),
        t("CR", "Neutral", "Every tree wins back strike energy.", "Jeder Baum bringt Schlagenergie zurück."),
    ],
    "Megastructure": [
        t("L", "PointRight", "That giant is the target tonight.", "Dieser Riese ist heute das Ziel."),
        t("CL", "ArmsIn", "Bring it down before the clock runs out. The rest of the city can wait.",
          "Bringen Sie ihn zu Fall, bevor die Uhr abläuft. Der Rest der Stadt kann warten."),
    ],
    "LaunchPad": [
        t("CR", "PointLeft", "This time, the launch pad must stand.", "Diesmal muss die Startrampe stehen bleiben."),
        t("CL", "ArmsIn", "Bring the city below its size before the rocket goes, and leave the pad alone.",
          "Verkleinern Sie die Stadt, bevor die Rakete startet, und lassen Sie die Rampe in Ruhe."),
    ],
    "ArcadeMode": [
        t("CL", "BothArmsUp", "Welcome to the arcade: no city is safe.", "Willkommen in der Arcade: Keine Stadt ist sicher."),
        t("L", "PointRight", "Strikes come back by themselves. Chain disasters for combos.",
          "Schläge kommen von selbst zurück. Verketten Sie Katastrophen für Kombos."),
    ],
    "DailyChallengeMode": [
        t("CL", "ArmsOut", "A new challenge every day, the same for everyone.", "Jeden Tag eine neue Aufgabe, für alle gleich."),
        t("CR", "PointLeft", "Win days in a row to build a streak.", "Gewinnen Sie Tage in Folge für eine Serie."),
    ],
    "SandboxMode": [
        t("CR", "ArmsOut", "This is your sandbox. Raise and lower the land here.",
          "Dies ist Ihr Sandkasten. Heben und senken Sie hier das Land.", ("Tool", "EditLand")),
        t("R", "PointLeft", "Add water and take it away with this one.", "Damit fügen Sie Wasser hinzu und nehmen es weg.",
          ("Tool", "EditFluid")),
        t("CR", "Neutral", "Then switch to play and try your city.", "Dann wechseln Sie ins Spiel und testen Ihre Stadt.",
          ("Disaster", "Tornado")),
    ],
}

# The extra first line of the very first tutorial (its step is the play
# scene's firstRunContent).
FIRST_RUN = ("Good evening! I'm your anchor, and tonight you're the disaster.",
             "Guten Abend! Ich bin Ihr Moderator, und heute Abend sind Sie die Katastrophe.")


def tutorial_json(feature, steps):
    out = []
    for s in steps:
        d = {"location": s["place"], "pose": s["pose"]}
        if s["highlight"]:
            kind, what = s["highlight"]
            d["highlight"] = kind
            d["disasterType" if kind == "Disaster" else "tool"] = what
        out.append(d)
    return {"key": feature, "value": out}


# --- writing -----------------------------------------------------------------

def write_json(path, value, compact_lists=False):
    with open(path, "w", encoding="utf-8") as f:
        if compact_lists:
            # One step a line: short enough to read, and a diff shows the step.
            f.write("{\"content\": [\n")
            for i, entry in enumerate(value["content"]):
                f.write("  {\"key\": %s, \"value\": [\n" % json.dumps(entry["key"]))
                lines = ["    " + json.dumps(s, ensure_ascii=False) for s in entry["value"]]
                f.write(",\n".join(lines))
                f.write("]}" + ("," if i + 1 < len(value["content"]) else "") + "\n")
            f.write("]}\n")
        else:
            json.dump(value, f, ensure_ascii=False, indent=1)
            f.write("\n")


def update_texts(path, texts):
    """Sets the given keys, keeping every other key and the order."""
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    for k, v in texts.items():
        table[k] = v
    with open(path, "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, indent=2)
        f.write("\n")


def main():
    data = os.path.join(ROOT, "data")
    write_json(os.path.join(data, "datasets", "Newscasts.json"),
               {"content": [newscast_json(level, steps) for level, steps in NEWSCASTS.items()]}, compact_lists=True)
    write_json(os.path.join(data, "datasets", "Tutorials.json"),
               {"content": [tutorial_json(f, steps) for f, steps in TUTORIALS.items()]}, compact_lists=True)
    for lang in ("en", "de"):
        texts = {}
        for level, steps in NEWSCASTS.items():
            texts["Newscast/%d" % level] = "\n".join(s[lang] for s in steps if s["en"])
        for feature, steps in TUTORIALS.items():
            texts["ExplainableFeature/" + feature] = "\n".join(s[lang] for s in steps)
        texts["ExplainableFeature/IntroFirstRun"] = FIRST_RUN[0 if lang == "en" else 1]
        update_texts(os.path.join(data, "localization", lang + ".json"), texts)


if __name__ == "__main__":
    main()
