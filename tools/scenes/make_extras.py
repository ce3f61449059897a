#!/usr/bin/env python3
"""Writes the extras' scene content: assets/extras/LevelExtras.json (added to every level's
canvas: the run's time, best and stars on the win panel, the next-skin bar, the daily reward
panel and the map button), assets/extras/ShopExtras.json (added to the shop's canvas: the
next-skin bar and the map button) and assets/scenes/WorldMap.json (the map of the worlds).

Every word the player reads is in WORDS below, so a translation changes one table.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_scenes import obj, ui, image, text, button, WHITE  # noqa: E402

ASSETS = os.path.join(HERE, "..", "..", "assets")

WORDS = {
    "time": "TIME {time}",
    "best": "BEST {time}",
    "new_best": "NEW BEST!",
    "star": "\u2605",
    "star_empty": "\u2606",
    "next_skin": "NEXT SKIN  {coins} / {price}",
    "next_skin_ready": "NEXT SKIN  {price}  READY!",
    "all_skins": "EVERY SKIN OWNED",
    "daily_title": "DAILY REWARD",
    "daily_streak": "DAY {streak} IN A ROW",
    "daily_coins": "+{coins}",
    "daily_close": "GREAT!",
    "map": "MAP",
    "map_title": "WORLDS",
    "map_back": "BACK",
    "map_stats": "{stars} STARS   RUNS {runs}   WINS {wins}   FALLS {falls}\n"
                 "TAPS {taps}   PLAYED {played}",
    "no_time": "-",
}

# The six worlds of five levels; captions as the worlds are themed.
WORLDS = [
    "MEADOW",
    "DESERT",
    "GLACIER",
    "FOREST",
    "VOLCANO",
    "NIGHT SKY",
]
LEVELS_PER_WORLD = 5

GOLD = [255, 205, 40, 255]
STAR_OFF = [90, 90, 110, 255]
PANEL = [40, 40, 60, 255]
DAILY = [30, 90, 60, 235]
BUTTON = [76, 175, 80, 255]
GREY = [120, 120, 140, 255]


def next_skin_bar(name, y, width):
    """The bar toward the next skin the player does not own: its portrait, the bar, the words."""
    path = name
    return ui(name.split("/")[-1], (0.5, 0.5), (0, y), (width, 110), [
        {"type": "NextSkinGoal", "fill": path + "/Bar/Fill", "label": path + "/Label",
         "portrait": path + "/Portrait",
         "goalFormat": WORDS["next_skin"], "readyFormat": WORDS["next_skin_ready"],
         "allOwnedText": WORDS["all_skins"]},
    ], [
        ui("Portrait", (0, 0.5), (50, 0), (90, 90), [image("skin2", hits=False)]),
        ui("Bar", (0.5, 0.5), (50, -22), (width - 160, 34), [image("bar_bg", [255, 255, 255, 200], hits=False)], [
            ui("Fill", (0.5, 0.5), (0, 0), (width - 160, 34),
               [image("bar_fill", GOLD, hits=False, fill=0, horizontal=True)]),
        ]),
        ui("Label", (0.5, 0.5), (50, 24), (width - 160, 50),
           [text("", 34, shrink_to=20, wrap=False)]),
    ])


def map_button(name, anchor, local, size, target):
    return ui(name, anchor, local, size, [
        image("button", [70, 130, 220, 255]),
        button([(target, "MapLink", "OnMapButtonClick")]),
        {"type": "MapLink"},
    ], [ui("Label", (0.5, 0.5), (0, 0), size, [text(WORDS["map"], 40, shrink_to=24, wrap=False)])])


def level_extras():
    run = "Canvas/ExtrasRun"
    result = run + "/RunResult"
    # A star's line is 1.17 of its size high: a box of 132 holds it (centred where it was).
    stars = [ui("Star%d" % (i + 1), (0.5, 0.5), ((i - 1) * 130, -30), (120, 132),
                [text(WORDS["star"], 110, STAR_OFF, wrap=False)]) for i in range(3)]
    run_objects = obj("ExtrasRun", (0, 0, 0), [
        {"type": "RunRecord", "tapCue": "tap.wav", "result": result,
         "timeText": result + "/Time", "bestText": result + "/Best", "newBest": result + "/NewBest",
         "star1": result + "/Star1", "star2": result + "/Star2", "star3": result + "/Star3",
         "timeFormat": WORDS["time"], "bestFormat": WORDS["best"],
         "starOn": GOLD, "starOff": STAR_OFF},
    ], [
        # Between the win title (above) and the NEXT LEVEL button (below): it covers
        # no button, and it takes no taps.
        ui("RunResult", (0.5, 0.5), (0, 180), (860, 400), [image("panel", PANEL, hits=False)], [
            ui("Time", (0.5, 0.5), (-205, 135), (400, 80), [text("", 54, shrink_to=30, wrap=False)]),
            ui("Best", (0.5, 0.5), (210, 135), (400, 80), [text("", 44, [220, 220, 235, 255], shrink_to=26, wrap=False)]),
            ui("NewBest", (0.5, 0.5), (0, 70), (600, 60), [text(WORDS["new_best"], 50, GOLD, wrap=False)]),
        ] + stars + [next_skin_bar(result + "/NextSkin", -135, 820)], active=False),
    ])
    daily = "Canvas/ExtrasDaily"
    daily_objects = obj("ExtrasDaily", (0, 0, 0), [
        {"type": "DailyReward",
         "pay": {"target": "GameManager", "component": "CoinManager", "handler": "GivePlayerMoney"},
         "panel": daily + "/Panel", "streakText": daily + "/Panel/Streak",
         "coinsText": daily + "/Panel/Coins",
         "streakFormat": WORDS["daily_streak"], "coinsFormat": WORDS["daily_coins"]},
    ], [
        # Above the middle of the screen, where the first taps go, and below the HUD.
        # Right of the settings drop-down, which is open at a level's start.
        ui("Panel", (0.5, 0.5), (95, 400), (770, 320), [image("panel", DAILY)], [
            ui("Title", (0.5, 0.5), (0, 110), (720, 70), [text(WORDS["daily_title"], 52, GOLD, wrap=False)]),
            ui("Streak", (0.5, 0.5), (0, 40), (720, 60), [text("", 42, shrink_to=26, wrap=False)]),
            ui("CoinIcon", (0.5, 0.5), (-150, -40), (80, 80), [image("coin", hits=False)]),
            ui("Coins", (0.5, 0.5), (30, -40), (260, 90), [text("", 70, align="left", wrap=False)]),
            ui("Close", (0.5, 0.5), (230, -105), (220, 80), [
                image("button", BUTTON),
                button([(daily, "DailyReward", "OnPanelCloseClick")]),
            ], [ui("Label", (0.5, 0.5), (0, 0), (220, 80), [text(WORDS["daily_close"], 36, wrap=False)])]),
        ], active=False),
    ])
    # Beside the settings button, clear of its drop-down and of the level title.
    hud_map = map_button("ExtrasMap", (0, 1), (252, -110), (120, 120), "Canvas/ExtrasMap")
    return {"comment": "Added to every level's Canvas by the extras; made by tools/scenes/make_extras.py",
            "objects": [run_objects, daily_objects, hud_map]}


def shop_extras():
    return {"comment": "Added to the shop's Canvas by the extras; made by tools/scenes/make_extras.py",
            "objects": [
                # Between the skin preview and the grid of skins.
                next_skin_bar("Canvas/ExtrasNextSkin", 262, 860),
                # Between LEVEL and PLAY.
                map_button("ExtrasMap", (0.5, 0), (0, 110), (240, 120), "Canvas/ExtrasMap"),
            ]}


def world_map():
    rows = []
    # Below the counters, above the BACK button.
    top = 575
    row_height = 244
    for w, caption in enumerate(WORLDS):
        y = top - w * row_height
        tiles = []
        for k in range(LEVELS_PER_WORLD):
            n = w * LEVELS_PER_WORLD + k + 1
            path = "Canvas/Worlds/World%d/Level%02d" % (w + 1, n)
            tiles.append(ui("Level%02d" % n, (0.5, 0.5), ((k - 2) * 190, -40), (170, 170), [
                image("panel", [250, 250, 220, 255]),
                button([(path, "MapLevel", "OnMapLevelClick")]),
                {"type": "MapLevel", "level": n, "starsText": path + "/Stars",
                 "timeText": path + "/Time", "lockIcon": path + "/Lock", "panel": path,
                 "openColor": [250, 250, 220, 255], "lockedColor": [150, 160, 175, 255],
                 "starFull": WORDS["star"], "starEmpty": WORDS["star_empty"],
                 "noTimeText": WORDS["no_time"]},
            ], [
                ui("Number", (0.5, 0.5), (0, 28), (160, 80), [text(str(n), 62, [60, 60, 80, 255], wrap=False)]),
                ui("Stars", (0.5, 0.5), (0, -22), (160, 40), [text("", 34, [230, 160, 20, 255], wrap=False)]),
                ui("Time", (0.5, 0.5), (0, -58), (160, 34), [text("", 26, [90, 90, 110, 255], shrink_to=16, wrap=False)]),
                ui("Lock", (0.5, 0.5), (0, -30), (70, 70), [image("lock", hits=False)], active=False),
            ]))
        rows.append(ui("World%d" % (w + 1), (0.5, 0.5), (0, y), (1000, 230), [], [
            ui("Caption", (0.5, 0.5), (0, 85), (960, 50),
               [text("%d  %s" % (w + 1, caption), 40, WHITE, align="left", wrap=False)]),
        ] + tiles))
    canvas = obj("Canvas", (0, 0, 0), [{"type": "Canvas"}], [
        ui("Title", (0.5, 1), (0, -100), (700, 110), [text(WORDS["map_title"], 84, wrap=False)]),
        ui("Stats", (0.5, 1), (0, -215), (1000, 110), [text("", 34, [235, 235, 250, 255], shrink_to=20)]),
        ui("Worlds", (0.5, 0.5), (0, 0), (1080, 1500), [], rows),
        ui("BackButton", (0, 0), (170, 110), (260, 120), [
            image("button", GREY),
            button([("Map", "MapLink", "OnMapBackClick")]),
        ], [ui("Label", (0.5, 0.5), (0, 0), (260, 120), [text(WORDS["map_back"], 48, wrap=False)])]),
    ])
    return {"objects": [
        obj("Light", (0, 0, 0), [{"type": "Light", "direction": [-0.3, -1.0, 0.7],
                                  "color": [255, 246, 226, 255], "ambient": 0.55}]),
        obj("Camera", (0, 0, -10), [{"type": "Camera", "fieldOfView": 50,
                                     "clearColor": [64, 120, 190, 255]}]),
        obj("Map", (0, 0, 0), [{"type": "WorldMap", "statsText": "Canvas/Stats",
                                "statsFormat": WORDS["map_stats"]}, {"type": "MapLink"}]),
        canvas,
    ]}


def write(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    os.makedirs(os.path.join(ASSETS, "extras"), exist_ok=True)
    write(os.path.join(ASSETS, "extras", "LevelExtras.json"), level_extras())
    write(os.path.join(ASSETS, "extras", "ShopExtras.json"), shop_extras())
    write(os.path.join(ASSETS, "scenes", "WorldMap.json"), world_map())


if __name__ == "__main__":
    main()
