#!/usr/bin/env python3
"""Writes the game's scene files (assets/scenes/LevelNN.json, MainMenuScene.json) and the
build list (assets/scenes/build.json: the levels in order, then the shop and the sample).

The levels share one layout of managers, camera, character and UI; each level adds its own
platforms, moving platforms, walls and hazards: levels 1-5 as explicit tables, the later ones
as courses of segments. Run it after changing a level, then
`build/tapjump --check-levels N --write-replays assets/replays` to prove level N winnable and
write its replay (the shipped replays of levels 1-5 are kept as they are).
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "..", "assets", "scenes")

# Nine skins: character build, main colour, accent colour, name shown in the shop.
SKINS = [
    (1, [250, 200, 70], [235, 90, 60]),
    (2, [90, 180, 250], [250, 250, 250]),
    (3, [240, 110, 160], [120, 60, 160]),
    (4, [120, 210, 110], [60, 110, 50]),
    (5, [250, 140, 50], [60, 60, 70]),
    (6, [170, 120, 240], [250, 220, 90]),
    (7, [230, 230, 235], [230, 70, 70]),
    (8, [70, 70, 85], [90, 230, 230]),
    (9, [250, 90, 90], [250, 230, 120]),
]

PLATFORM = [96, 200, 150, 255]
MOVING = [250, 170, 70, 255]
WALL = [150, 120, 200, 255]
GROUND = [70, 60, 90, 255]
FINISH_POST = [245, 245, 245, 255]
SKY_HORIZON = [178, 222, 245, 255]
SKY_TOP = [72, 140, 214, 255]
# Distant hills drawn with the sky; the fog colour keeps them far.
HILLS_FAR = [150, 200, 205, 255]
HILLS_NEAR = [118, 182, 168, 255]
CHEQUER_DARK = [35, 35, 45, 255]
WHITE = [255, 255, 255, 255]


def obj(name, position=(0, 0, 0), components=None, children=None, active=True, scale=None,
        rotation=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    o["position"] = list(position)
    if rotation:
        o["rotation"] = list(rotation)
    if scale:
        o["scale"] = list(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def rect(anchor, local, size, pivot=None):
    r = {"type": "UiRect", "anchor": list(anchor), "size": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r, (local[0], local[1], 0)


def ui(name, anchor, local, size, components, children=None, active=True):
    r, pos = rect(anchor, local, size)
    return obj(name, pos, [r] + components, children, active)


def image(sprite="", color=WHITE, hits=True, fill=None, horizontal=False):
    c = {"type": "Image", "sprite": sprite, "color": list(color)}
    if not hits:
        c["raycastTarget"] = False
    if fill is not None:
        c["fillAmount"] = fill
    if horizontal:
        c["fillHorizontal"] = True
    return c


def text(value, size=60, color=WHITE, align="center", hits=False, shrink_to=None, wrap=True):
    """shrink_to: the smallest size the text may be drawn at when it does not fit its box."""
    c = {"type": "Text", "text": value, "fontSize": size, "color": list(color), "align": align}
    if not hits:
        c["raycastTarget"] = False
    if shrink_to is not None:
        c["shrinkToFit"] = True
        c["minFontSize"] = shrink_to
    if not wrap:
        c["wrap"] = False
    return c


def button(bindings=None, interactable=True):
    c = {"type": "Button"}
    if not interactable:
        c["interactable"] = False
    if bindings:
        c["onClick"] = [{"target": t, "component": comp, "handler": h} for t, comp, h in bindings]
    return c


def label(name, value, size=56, color=WHITE, box=(600, 120), shrink_to=None):
    return ui(name, (0.5, 0.5), (0, 0), box, [text(value, size, color, shrink_to=shrink_to)])


def coin_label():
    """The balance beside the coin icon: any 32-bit balance shrinks to fit beside the title."""
    return ui("Coins", (1, 1), (-245, -110), (230, 100),
              [text("0", 70, align="right", shrink_to=16, wrap=False)])


def advert_button(name, anchor, local, pivot, color, caption, bindings, extra=(), waiting=None):
    """A button that plays a video advert: a video icon, then what the player gets. `waiting`:
    a caption on its top edge, shown (by a WaitingCaption) while the advert is loading."""
    r, pos = rect(anchor, local, (440, 140), pivot)
    children = [
        ui("Icon", (0, 0.5), (75, 4), (84, 84), [image("video", hits=False)]),
        obj("Label", (140, 4, 0), [
            {"type": "UiRect", "anchor": [0, 0.5], "pivot": [0, 0.5], "size": [280, 120]},
            text(caption, 40, align="left", shrink_to=24)]),
    ]
    if waiting:
        children.append(ui("Waiting", (0.5, 1), (-20, 0), (250, 50),
                           [image("panel", [40, 44, 62, 255], hits=False)],
                           [label("Label", waiting, 30, box=(230, 44), shrink_to=18)],
                           active=False))
    return obj(name, pos, [r, image("button", color), button(bindings)] + list(extra), children)


def box_mesh(color, shape="box", shadow=False):
    m = {"type": "MeshRenderer", "shape": shape, "color": list(color)}
    if shadow:
        m["castShadow"] = True
    return m


def static_box(name, x, y, w, h, color, tag=None, depth=2.0, shadow=True):
    return obj(name, (x, y, 0), [
        {"type": "BoxCollider", "size": [1, 1]},
        box_mesh(color, shadow=shadow),
    ], scale=(w, h, depth), tag=tag)


def back_and_forth(x, y, dx, dy, seconds):
    """An animator moving its object from (x, y) to (x+dx, y+dy) and back, over and over, one
    round trip every `seconds`."""
    return {
        "type": "Animator",
        "defaultState": "Move",
        "states": {"Move": {"duration": seconds, "loop": True, "tracks": [{
            "path": "", "property": "localPosition", "keys": [
                {"t": 0, "value": [x, y, 0]},
                {"t": seconds / 2, "value": [x + dx, y + dy, 0]},
                {"t": seconds, "value": [x, y, 0]},
            ]}]}},
    }


def moving_platform(name, x, y, w, dx, dy, seconds):
    """A kinematic platform going to (x+dx, y+dy) and back; its volume carries the character."""
    h = 0.5
    move = back_and_forth(x, y, dx, dy, seconds)
    volume = obj("Volume", (0, 0, 0), [
        {"type": "BoxCollider", "size": [w, h + 1.2], "offset": [0, 0.6], "isTrigger": True},
        {"type": "PlatformAttach", "Player": "Player"},
    ])
    visual = obj("Visual", (0, 0, 0), [box_mesh(MOVING, shadow=True)], scale=(w, h, 2.0))
    return obj(name, (x, y, 0), [
        {"type": "RigidBody", "bodyType": "kinematic"},
        {"type": "BoxCollider", "size": [w, h]},
        move,
    ], [visual, volume])


HAZARD = [225, 60, 70, 255]


def moving_hazard(name, x, y, w, h, dx, dy, seconds):
    """A kinematic block going to (x+dx, y+dy) and back, tagged "Floor": touching it ends the
    run as the ground does."""
    move = back_and_forth(x, y, dx, dy, seconds)
    visual = obj("Visual", (0, 0, 0), [box_mesh(HAZARD)], scale=(w, h, 2.0))
    return obj(name, (x, y, 0), [
        {"type": "RigidBody", "bodyType": "kinematic"},
        {"type": "BoxCollider", "size": [w, h]},
        move,
    ], [visual], tag="Floor")


def finish_decor(fx, fy):
    """Black bands on the white finish post and a chequered flag at its top; drawings only,
    the post's own box is what the character touches."""
    parts = []
    for i in range(5):
        y = fy - 1.2 + i * 0.6
        parts.append(obj("Band%d" % (i + 1), (fx, y, 0), [box_mesh(CHEQUER_DARK)],
                         scale=(0.44, 0.3, 2.04)))
    cell = 0.32
    for row in range(3):
        for col in range(4):
            dark = (row + col) % 2 == 0
            parts.append(obj("Flag%d%d" % (row + 1, col + 1),
                             (fx + 0.22 + cell * (col + 0.5), fy + 1.5 - cell * (row + 0.5), 0),
                             [box_mesh(CHEQUER_DARK if dark else WHITE)],
                             scale=(cell, cell, 0.08)))
    return obj("FinishFlag", (0, 0, 0), None, parts)


def level_scene(number, platforms, movers, walls, finish, player_start=(0, 1.0), hazards=()):
    """platforms/walls: (x, y, w, h); movers: (x, y, w, dx, dy, seconds); finish: (x, y);
    hazards: (x, y, w, h, dx, dy, seconds)."""
    fx, fy = finish
    skins = []
    for k, color, accent in SKINS:
        skins.append(obj("Skin%03d" % k, (0, 0, 0), [{
            "type": "MeshRenderer", "shape": "character", "variant": k,
            "color": color + [255], "accent": accent + [255], "rendering": k == 1,
            "castShadow": True,
        }]))
    player = obj("Player", (player_start[0], player_start[1], 0), [
        {"type": "RigidBody", "bodyType": "dynamic", "fixedRotation": True},
        {"type": "BoxCollider", "size": [0.8, 1.0], "friction": 0.6},
        {"type": "AudioSource", "clip": "tap.wav"},
        {"type": "PlayerController", "player": "Player/Model", "JumpX": 3.2, "JumpY": 7.0,
         "tapSound": "Player", "hideUI": "Canvas/TapHint", "fireParticle": "FireTemplate",
         "tapToRetry": "Canvas/TapToRetry", "tapToRetryPannel": "Canvas",
         "finishLineAnimation": "Canvas", "continueButton": "Canvas/ContinueButton"},
        {"type": "LandingSquash", "model": "Player/Model", "dust": "LandingDust"},
    ], [obj("Model", (0, 0, 0), None, skins)], tag="Player")

    sounds = obj("Sounds", (0, 0, 0), None, [
        obj("Click", (0, 0, 0), [{"type": "AudioSource", "clip": "click.wav"}]),
        obj("Fall", (0, 0, 0), [{"type": "AudioSource", "clip": "fall.wav"}]),
        obj("Finish", (0, 0, 0), [{"type": "AudioSource", "clip": "finish.wav"}]),
        obj("Buy", (0, 0, 0), [{"type": "AudioSource", "clip": "purchase.wav"}]),
    ])
    manager = obj("GameManager", (0, 0, 0), [
        {"type": "GameSceneManager"},
        {"type": "UIManager", "settingsFlip": "Canvas", "sound": "Canvas/SoundButton",
         "levelNumber": "Canvas/LevelText"},
        {"type": "CoinManager", "playerCoinsTextAmount": "Canvas/Coins"},
        {"type": "SoundManager", "buttonClick": "GameManager/Sounds/Click",
         "fallOnFloor": "GameManager/Sounds/Fall", "finishGame": "GameManager/Sounds/Finish",
         "buySkin": "GameManager/Sounds/Buy"},
        {"type": "SkinButtonClick"},
        {"type": "CameraFollow", "MyCamera": "Camera", "ObjectToFollow": "Player"},
        {"type": "ProgressBar", "player": "Player", "endLine": "EndLine",
         "barImage": "Canvas/ProgressBar/Fill"},
        dict({"type": "SkinLevelSet"}, **{"skin%03d" % k: "Player/Model/Skin%03d" % k
                                          for k in range(1, 10)}),
    ], [sounds])

    world = [
        obj("Light", (0, 0, 0), [{"type": "Light", "direction": [-0.4, -1.0, 0.6],
                                  "color": [255, 246, 226, 255], "ambient": 0.5}]),
        obj("Camera", (player_start[0], 3.0, -21), [
            {"type": "Camera", "fieldOfView": 55, "clearColor": SKY_HORIZON,
             "skyTopColor": SKY_TOP, "farHillColor": HILLS_FAR, "nearHillColor": HILLS_NEAR,
             "fogColor": SKY_HORIZON, "fogStart": 22, "fogEnd": 90},
            {"type": "CameraShake", "watch": "Canvas/RetryPanel", "amplitude": 0.3,
             "seconds": 0.45}],
            rotation=(6, 0, 0)),
        static_box("Ground", (fx - 20) / 2.0 + 10, -6.0, fx + 60, 2.0, GROUND, shadow=False),
    ]
    for i, (x, y, w, h) in enumerate(platforms):
        world.append(static_box("Platform%02d" % (i + 1), x, y, w, h, PLATFORM))
    for i, (x, y, w, dx, dy, s) in enumerate(movers):
        world.append(moving_platform("Mover%02d" % (i + 1), x, y, w, dx, dy, s))
    for i, (x, y, w, h) in enumerate(walls):
        world.append(static_box("Wall%02d" % (i + 1), x, y, w, h, WALL))
    for i, hazard in enumerate(hazards):
        world.append(moving_hazard("Hazard%02d" % (i + 1), *hazard))
    world.append(static_box("FinishLine", fx, fy, 0.4, 3.0, FINISH_POST))
    world.append(finish_decor(fx, fy))
    # Confetti from the finish as the win panel appears.
    world.append(obj("FinishConfetti", (fx, fy + 1.5, -0.5), [
        {"type": "ParticleSystem", "count": 120, "lifetime": 2.0, "speed": 6.0, "size": 0.2,
         "color": [255, 255, 255, 255], "gravity": -7.0, "upward": 0.9, "multicolor": True},
        {"type": "BurstOnShow", "watch": "Canvas/WinPanel"}]))
    world.append(obj("LandingDust", (0, -30, 0), [{
        "type": "ParticleSystem", "count": 20, "lifetime": 0.5, "speed": 2.6, "size": 0.36,
        "color": [240, 236, 226, 200], "gravity": 1.5}]))
    # High enough that the bar keeps filling through ordinary jumps, low enough to fill most
    # of the way at the finish line.
    world.append(obj("EndLine", (fx, fy + 2.0, 0)))
    world.append(obj("FireTemplate", (0, -30, 0), [{
        "type": "ParticleSystem", "count": 60, "lifetime": 1.2, "speed": 4.0, "size": 0.35,
        "color": [255, 120, 30, 255], "gravity": 2.0}]))
    world.append(player)
    world.append(manager)
    world.append(canvas_for_level(number))
    return {"objects": world}


# The settings drop-down: the sound and shop buttons slide out of the gear onto a backdrop,
# and back behind it. Open positions are the scene's; closed, both sit under the gear.
GEAR = (110, -110)
GEAR_DISC = [52, 60, 92, 255]
DROP_SOUND = (110, -260)
DROP_SHOP = (110, -410)


def settings_states():
    def slide(path, a, b):
        return {"path": path, "property": "localPosition",
                "keys": [{"t": 0, "value": [a[0], a[1], 0]}, {"t": 0.3, "value": [b[0], b[1], 0]}]}

    def blind(a, b):
        return {"path": "SettingsPanel", "property": "localScale",
                "keys": [{"t": 0, "value": [1, a, 1]}, {"t": 0.3, "value": [1, b, 1]}]}

    return {
        "SettingsButtonOpen": {"duration": 0.3, "tracks": [
            slide("SoundButton", GEAR, DROP_SOUND), slide("SkinButton", GEAR, DROP_SHOP),
            blind(0, 1)]},
        "SettingsButtonClose": {"duration": 0.3, "tracks": [
            slide("SoundButton", DROP_SOUND, GEAR), slide("SkinButton", DROP_SHOP, GEAR),
            blind(1, 0)]},
    }


# Where the end panels' parts stand, from the canvas's middle (canvas units, Y up): the
# title's backdrop under the speaker, the hint and RETRY below it, all on the RETRY card.
PANEL_TITLE = (0, 505)
TAP_TO_RETRY = (0, 365)
RETRY_BUTTON = (0, 235)
RETRY_PANEL = (0, 370)
RETRY_PANEL_SIZE = (900, 490)
SHOP_BUTTON = (0, -640)


def canvas_for_level(number):
    gm = "GameManager"
    dark = [40, 40, 60, 230]
    children = [
        # Drawn first, so the gear covers the buttons tucked under it when the drop-down is shut.
        obj("SettingsPanel", (GEAR[0], GEAR[1], 0), [
            {"type": "UiRect", "anchor": [0, 1], "pivot": [0.5, 1], "size": [160, 400]},
            image("panel", [40, 40, 60, 170])]),
        ui("SoundButton", (0, 1), DROP_SOUND, (130, 130),
           [image("sound_on"), {"type": "AudioOnOff", "soundOnIcon": "sound_on",
                                 "soundOffIcon": "sound_off"},
            button([("Canvas/SoundButton", "AudioOnOff", "OnSoundButtonClick")])]),
        ui("SkinButton", (0, 1), DROP_SHOP, (130, 130),
           [image("shop"), button([(gm, "SkinButtonClick", "OnSkinButtonClicked")])]),
        # Starts open: a first launch is muted, and the speaker must be easy to find. The gear
        # stands on a disc of its own, so the icons folded under it when the drop-down is shut
        # cannot show through its holes: it reads as a gear at any size.
        ui("SettingsButton", (0, 1), GEAR, (130, 130),
           [image("panel", GEAR_DISC),
            button([("Canvas/SettingsButton", "SettingsButton", "OnSettingsButtonClick")]),
            {"type": "SettingsButton", "settingsAnimOpen": "Canvas",
             "settingsAnimClose": "Canvas", "isSettingsOpen": True}],
           [ui("Icon", (0.5, 0.5), (0, 0), (104, 104), [image("settings", hits=False)])]),
        ui("LevelText", (0.5, 1), (0, -110), (440, 110),
           [text("LEVEL %d" % number, 62, shrink_to=40, wrap=False)]),
        ui("ProgressBar", (0.5, 1), (0, -215), (700, 44),
           [image("bar_bg", [255, 255, 255, 200], hits=False)],
           [ui("Fill", (0.5, 0.5), (0, 0), (700, 44),
               [image("bar_fill", [255, 215, 60, 255], hits=False, fill=0, horizontal=True)])]),
        ui("CoinIcon", (1, 1), (-80, -110), (90, 90), [image("coin", hits=False)]),
        coin_label(),
        ui("TapHint", (0.5, 0.5), (0, -380), (900, 120), [text("TAP TO JUMP", 72, hits=False, shrink_to=44)]),
        # Anchored at the bottom right by its right edge: where the first jump sends it (local
        # X -530) it is wholly on screen, and where a win sends it (-1125) wholly off.
        advert_button("Skip", (1, 0), (-530, 150), (1, 0.5), [110, 130, 170, 255], "SKIP LEVEL",
                      [("Canvas/RewardButton", "AdManager", "ShowRewardedVideoSkipLevel")]),
        advert_button("RewardButton", (0.5, 0), (250, 150), (0.5, 0.5), [255, 190, 60, 255],
                      "+500 COINS\nNEXT LEVEL", None, [{"type": "AdManager"}],
                      waiting="LOADING\u2026"),
        # The end panels stand below the speaker, the one HUD button left at the top after a
        # jump (its bottom edge is 325 units below the top, the card's top 345), and above the world's middle.
        ui("WinPanel", (0.5, 0.5), PANEL_TITLE, (860, 190),
           [image("panel", dark, hits=False)],
           [label("Title", "LEVEL COMPLETE!", 72, [255, 215, 60, 255], box=(780, 120),
                  shrink_to=30)], active=False),
        ui("ContinueButton", (0.5, 0.5), (0, -330), (520, 160),
           [image("button", [90, 200, 110, 255]),
            button([(gm, "GameSceneManager", "OnPlayerPressNextLevelButton")])],
           [label("Label", "NEXT LEVEL", 60, box=(480, 120), shrink_to=30)], active=False),
        # The retry screen sits in the upper half: the fire burns where the character fell,
        # low on the screen, and stays in view. The whole panel is one RETRY target, drawn as
        # a faint card behind its title and button: a press anywhere on it plays again. The
        # win keeps the middle clear for the finish and its confetti; the shop button low
        # down, above the advert buttons and below the platforms, serves both.
        ui("RetryPanel", (0.5, 0.5), RETRY_PANEL, RETRY_PANEL_SIZE,
           [image("panel", [40, 40, 60, 70]),
            button([(gm, "UIManager", "OnReplayButtonClick")])], [
            ui("Backdrop", (0.5, 0.5), (0, PANEL_TITLE[1] - RETRY_PANEL[1]), (860, 190),
               [image("panel", dark, hits=False)],
               [label("Title", "OUCH!", 80, [255, 120, 90, 255])]),
            ui("RetryButton", (0.5, 0.5), (0, RETRY_BUTTON[1] - RETRY_PANEL[1]), (520, 160),
               [image("button", [240, 110, 90, 255]),
                button([(gm, "UIManager", "OnReplayButtonClick")])],
               [label("Label", "RETRY", 60)]),
        ], active=False),
        ui("TapToRetry", (0.5, 0.5), TAP_TO_RETRY, (900, 76), [{
            "type": "Animator", "states": {"TapToRetry": {"duration": 1.0, "loop": True, "tracks": [
                {"path": "Label", "property": "active",
                 "keys": [{"t": 0, "value": True}]},
                {"path": "Label", "property": "localScale", "keys": [
                    {"t": 0, "value": [1, 1, 1]}, {"t": 0.5, "value": [1.08, 1.08, 1]},
                    {"t": 1.0, "value": [1, 1, 1]}]}]}}}],
           [ui("Label", (0.5, 0.5), (0, 0), (820, 76),
               [text("TAP RETRY TO PLAY AGAIN", 44, shrink_to=24)], active=False)]),
        ui("ShopButton", (0.5, 0.5), SHOP_BUTTON, (420, 130),
           [image("button", [170, 120, 240, 255]),
            button([(gm, "GameSceneManager", "OnPlayerPressSkinSelectionButton")])],
           [label("Label", "SKINS", 56, box=(380, 110), shrink_to=36)], active=False),
        # Drawn over everything: coins that fly to the counter as the balance shown goes up.
        obj("CoinFlight", (0, 0, 0), [
            {"type": "CoinFlight", "label": "Canvas/Coins", "target": "Canvas/CoinIcon",
             "from": "Canvas/WinPanel"}],
            [ui("Coin%02d" % k, (0, 0), (0, 0), (80, 80), [image("coin", hits=False)],
                active=False) for k in range(1, 13)]),
    ]
    states = {
        "TapToRetryPannel": {"duration": 0.4, "tracks": [
            {"path": "RetryPanel", "property": "active", "keys": [{"t": 0, "value": True}]},
            {"path": "ShopButton", "property": "active", "keys": [{"t": 0, "value": True}]},
            {"path": "RetryPanel", "property": "localScale", "keys": [
                {"t": 0, "value": [0.6, 0.6, 1]}, {"t": 0.25, "value": [1.08, 1.08, 1]},
                {"t": 0.4, "value": [1, 1, 1]}]}]},
        "FinishLineAnimation001": {"duration": 0.5, "tracks": [
            {"path": "WinPanel", "property": "active", "keys": [{"t": 0, "value": True}]},
            {"path": "ShopButton", "property": "active", "keys": [{"t": 0, "value": True}]},
            {"path": "WinPanel", "property": "localScale", "keys": [
                {"t": 0, "value": [0.4, 0.4, 1]}, {"t": 0.3, "value": [1.1, 1.1, 1]},
                {"t": 0.5, "value": [1, 1, 1]}]}]},
    }
    states.update(settings_states())
    canvas_anim = {"type": "Animator", "states": states}
    # The drop-down's backdrop goes with the gear, which the first jump hides.
    follow = {"type": "FollowActive", "leader": "Canvas/SettingsButton",
              "follower": "Canvas/SettingsPanel"}
    # Look-only: the words on the loading advert button, and the bar drawn full at a win.
    waiting = {"type": "WaitingCaption", "button": "Canvas/RewardButton",
               "caption": "Canvas/RewardButton/Waiting"}
    full_bar = {"type": "FillOnShow", "watch": "Canvas/WinPanel", "bar": "Canvas/ProgressBar/Fill"}
    return obj("Canvas", (0, 0, 0), [{"type": "Canvas"}, canvas_anim, follow, waiting, full_bar],
               children)


# Levels: (platforms, moving platforms, walls, finish). Units are metres; the character is
# about 1 m tall, a tap gives it 3.2 m/s to the right and 7 m/s up.
LEVELS = {
    # A short hop, then a gap that takes a double jump.
    1: dict(platforms=[(0, -0.5, 6, 1), (5.05, -0.5, 2.9, 1), (13.25, -0.5, 7.5, 1)],
            movers=[], walls=[], finish=(15.5, 1.5)),
    # A step up, then a gap that takes a double jump.
    2: dict(platforms=[(0, -0.5, 6, 1), (6, 0.5, 5, 1), (13.5, 0.5, 5, 1)],
            movers=[], walls=[], finish=(15.2, 2.5)),
    # A platform that slides across a wide gap and carries the character.
    3: dict(platforms=[(0, -0.5, 6, 1), (17, -0.5, 6, 1)],
            movers=[(6.5, -0.5, 3, 4.5, 0, 4.0)], walls=[], finish=(18.5, 1.5)),
    # A wall to jump over, then a lift up to a high ledge.
    4: dict(platforms=[(0, -0.5, 6, 1), (7.5, -0.5, 6, 1), (19.5, 2.5, 6, 1)],
            movers=[(13.0, -0.5, 3, 0, 3.0, 4.0)], walls=[(8.0, 1.0, 0.6, 2.0)],
            finish=(21.0, 4.5)),
    # Everything: a wall, a slider, a lift and a wall before the finish.
    5: dict(platforms=[(0, -0.5, 6, 1), (7, 0.5, 6, 1), (25.5, 2.5, 7, 1)],
            movers=[(12.5, 0.5, 3, 4.0, 0, 4.0), (20.5, 0.0, 3, 0, 2.5, 3.5)],
            walls=[(7.5, 2.0, 0.6, 2.0), (25.0, 4.25, 0.6, 2.5)], finish=(28.0, 4.5)),
}


def shop_scene():
    gm = "GameManager"
    slots = []
    for k in range(1, 10):
        row, col = (k - 1) // 3, (k - 1) % 3
        x, y = -300 + col * 300, 80 - row * 270
        price = "FREE" if k == 1 else str(500 * (k - 1))
        # In full colour when owned (skin 1 is free, so owned from the start), else a
        # silhouette; the shop recolours them as skins are bought.
        portrait = WHITE if k == 1 else [60, 60, 70, 255]
        slots.append(ui("SkinSlot%03d" % k, (0.5, 0.5), (x, y), (250, 240),
                        [image("panel", [251, 255, 196, 255]),
                         button([(gm, "SkinManager", "OnSkin%03dClick" % k)])],
                        [ui("Portrait", (0.5, 0.5), (0, 20), (170, 170),
                            [image("skin%d" % k, portrait, hits=False)]),
                         ui("Equipped", (1, 1), (-35, -35), (60, 60),
                            [image("check", [60, 170, 80, 255], hits=False)], active=k == 1),
                         ui("Price", (0.5, 0), (0, 30), (220, 50),
                            [text(price, 36, [60, 60, 70, 255], shrink_to=24)])]))
    items = []
    for k, color, accent in SKINS:
        items.append(obj("Item%03d" % k, (0, 0, 0), [{
            "type": "MeshRenderer", "shape": "character", "variant": k,
            "color": color + [255], "accent": accent + [255]}], active=k == 1,
            scale=(1.6, 1.6, 1.6), rotation=(0, 20, 0)))
    manager_fields = {"type": "SkinManager", "skinPriceButton": "Canvas/BuyButton",
                      "skinPriceText": "Canvas/BuyButton/Label"}
    for k in range(1, 10):
        manager_fields["image%03d" % k] = "SkinSelector/SkinSlot%03d" % k
        manager_fields["charImg%03d" % k] = "SkinSelector/SkinSlot%03d/Portrait" % k
    sounds = obj("Sounds", (0, 0, 0), None, [
        obj("Click", (0, 0, 0), [{"type": "AudioSource", "clip": "click.wav"}]),
        obj("Fall", (0, 0, 0), [{"type": "AudioSource", "clip": "fall.wav"}]),
        obj("Finish", (0, 0, 0), [{"type": "AudioSource", "clip": "finish.wav"}]),
        obj("Buy", (0, 0, 0), [{"type": "AudioSource", "clip": "purchase.wav"}]),
    ])
    return {"objects": [
        obj("Light", (0, 0, 0), [{"type": "Light", "direction": [-0.3, -1.0, 0.7],
                                  "color": [255, 246, 226, 255], "ambient": 0.55}]),
        obj("Camera", (0, 0, -10), [{"type": "Camera", "fieldOfView": 50,
                                     "clearColor": [170, 140, 230, 255]}]),
        obj("SkinItems", (0, 2.4, 0), None, items),
        # Confetti round the preview when a purchase takes coins.
        obj("PurchaseConfetti", (0, 2.4, -1.0), [
            {"type": "ParticleSystem", "count": 90, "lifetime": 1.4, "speed": 5.0, "size": 0.16,
             "color": [255, 255, 255, 255], "gravity": -6.0, "upward": 0.8, "multicolor": True},
            {"type": "BurstOnSpend", "label": "Canvas/Coins"}]),
        obj("GameManager", (0, 0, 0), [
            manager_fields,
            {"type": "CoinManager", "playerCoinsTextAmount": "Canvas/Coins"},
            {"type": "SoundManager", "buttonClick": "GameManager/Sounds/Click",
             "fallOnFloor": "GameManager/Sounds/Fall", "finishGame": "GameManager/Sounds/Finish",
             "buySkin": "GameManager/Sounds/Buy"},
            {"type": "SceneMainMenu"},
            {"type": "SkinButtonClick"},
        ], [sounds]),
        obj("SkinSelector", (0, 0, 0), [{"type": "Canvas"}], slots),
        obj("Canvas", (0, 0, 0), [{"type": "Canvas"}], [
            ui("Title", (0.5, 1), (0, -110), (440, 110), [text("SKINS", 84, shrink_to=40)]),
            ui("CoinIcon", (1, 1), (-80, -110), (90, 90), [image("coin", hits=False)]),
            coin_label(),
            ui("BuyButton", (0.5, 0.5), (0, -720), (460, 140),
               [image("button", [255, 190, 60, 255]),
                button([(gm, "SkinManager", "OnBuySkinClicked")])],
               [label("Label", "500", 60)], active=False),
            ui("BackButton", (0, 0), (170, 110), (260, 120),
               [image("button", [120, 120, 140, 255]),
                button([(gm, "SceneMainMenu", "OnPlayerPressBackToGame")])],
               [label("Label", "LEVEL", 48, box=(230, 100), shrink_to=30)]),
            ui("GameButton", (1, 0), (-170, 110), (260, 120),
               [image("button", [90, 200, 110, 255]),
                button([(gm, "SkinButtonClick", "OnGameButtonClicked")])],
               [label("Label", "PLAY", 48, box=(230, 100), shrink_to=30)]),
        ]),
    ]}


def write(name, scene):
    path = os.path.join(SCENES, name + ".json")
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def course(segments):
    """Lays a course out left to right from the start platform, one segment after another.

    Each segment starts where the last one's landing ends (its right edge and top):
      ("hop", gap, rise, width)             a platform after a gap, `rise` higher (or lower)
      ("wall", gap, height, width)          a platform with a wall of `height` in its middle
      ("slide", reach, seconds, width)      a platform sliding `reach` right and back, then a
                                            landing just past where it turns
      ("lift", rise, seconds, width)        a platform going `rise` up and back, then a ledge at
                                            its top
      ("bob", gap, travel, seconds, width)  a platform in a gap going `travel` up and back; the
                                            next segment starts from it at its lowest
      ("hazard", gap, travel, seconds, width)  a red block rising `travel` in the middle of a
                                            gap and going back down; touching it is the floor
      ("sweep", width, seconds)             a long platform with a red block sliding along it
      ("finish", gap, width)                the last platform, with the finish line on it
    Units are metres and seconds; the start platform is 6 m wide with its top at 0.
    """
    platforms, movers, walls, hazards = [(0, -0.5, 6, 1)], [], [], []
    right, top = 3.0, 0.0
    finish = None

    def landing(left, new_top, width):
        platforms.append((left + width / 2.0, new_top - 0.5, width, 1))
        return left + width, new_top

    for seg in segments:
        kind, args = seg[0], seg[1:]
        if kind == "hop":
            gap, rise, width = args
            right, top = landing(right + gap, top + rise, width)
        elif kind == "wall":
            gap, height, width = args
            left = right + gap
            walls.append((left + width / 2.0, top + height / 2.0, 0.6, height))
            right, top = landing(left, top, width)
        elif kind == "slide":
            reach, seconds, width = args
            w = 3.0
            movers.append((right + 0.3 + w / 2.0, top - 0.25, w, reach, 0, seconds))
            right, top = landing(right + 0.3 + w + reach + 0.6, top, width)
        elif kind == "lift":
            rise, seconds, width = args
            w = 2.5
            movers.append((right + 0.3 + w / 2.0, top - 0.25, w, 0, rise, seconds))
            right, top = landing(right + 0.3 + w + 0.4, top + rise, width)
        elif kind == "bob":
            gap, travel, seconds, width = args
            movers.append((right + gap + width / 2.0, top - 0.25, width, 0, travel, seconds))
            right = right + gap + width
        elif kind == "hazard":
            gap, travel, seconds, width = args
            # At the top of its travel it stands where a single jump over the gap peaks.
            hazards.append((right + gap / 2.0, top + 2.0 - travel, 0.8, 1.0, 0, travel, seconds))
            right, top = landing(right + gap, top, width)
        elif kind == "sweep":
            width, seconds = args
            left = right
            right, top = landing(right, top, width)
            hazards.append((left + 1.0, top + 0.35, 0.7, 0.7, width - 2.0, 0, seconds))
        elif kind == "finish":
            gap, width = args
            left = right + gap
            right, top = landing(left, top, width)
            finish = (right - 1.5, top + 1.5)
        else:
            raise ValueError("unknown course segment %r" % (kind,))
    if finish is None:
        raise ValueError("a course ends with a finish segment")
    return dict(platforms=platforms, movers=movers, walls=walls, finish=finish, hazards=hazards)


# Levels 6 on: each a course of segments (see course()), in six worlds of five levels. Each world
# brings one new thing, taught by its first level in an easy setting, then mixed with the
# older ones: 6-10 platforms bobbing in a gap, 11-15 red blocks rising out of the gaps, 16-20 a
# red block sweeping along a platform, 21-25 narrow ledges (1.4 m or less), 26-30 a jump from
# one moving platform straight onto another. How hard a level is comes mostly from its quick
# movers, whose moment to jump is short: a quick bob (2 m up and down in 3 s) is the hardest
# thing on a course, a quick slide or lift less so; a narrow ledge to land on straight after a
# quick bob makes that jump harder still, and a narrow-topped bob in place of a quick one mostly
# eases a course. Any change can move a course's figure a lot either way (it shifts the phase in
# which the character meets every mover after it), so the courses were chosen by measuring
# candidates with tools/tune_levels.py; levels run 15 to 40 s.
BOB_QUICK = ("bob", 2.5, 2.0, 3.0, 2.5)     # the hardest: 2 m at a brisk pace, a wide top
BOB_SHORT = ("bob", 2.5, 2.0, 2.5, 2.5)
BOB_SLOW = ("bob", 2.5, 2.0, 3.5, 2.5)
BOB_HIGH = ("bob", 2.5, 3.0, 3.0, 2.5)
BOB_MID = ("bob", 2.5, 2.5, 3.0, 2.5)
BOB_EASY = ("bob", 2.5, 2.0, 3.0, 2.0)      # a narrower top that the character lands on surely
SLIDE_QUICK = ("slide", 4.0, 1.6, 3)
SLIDE_BRISK = ("slide", 4.0, 1.4, 3)
SLIDE_EASY = ("slide", 4.0, 3.0, 3)
LIFT_QUICK = ("lift", 3.0, 1.8, 3)
LIFT_EASY = ("lift", 2.5, 3.5, 3)
HOP = ("hop", 2.5, 0, 4)
COURSES = {
    # World 2: platforms bobbing up and down in a gap.
    6: [('hop', 2.0, 0, 4), ('bob', 2.5, 2.5, 3.4, 2.5), HOP, ('wall', 2.0, 2.0, 6), SLIDE_BRISK,
        ('hop', 2.5, 0.5, 4), BOB_EASY, HOP, LIFT_EASY, ('hop', 2.5, -1.5, 4),
        ('hop', 3.0, -0.5, 3), ('finish', 2.5, 6)],
    7: [('hop', 2.0, 0, 4), ('bob', 2.5, 2.5, 2.6, 2.5), HOP, ('wall', 2.0, 2.0, 6), SLIDE_BRISK,
        ('hop', 2.5, 0.5, 4), BOB_EASY, HOP, LIFT_EASY, ('hop', 2.5, -1.5, 4),
        ('hop', 3.0, -0.5, 3), ('finish', 2.5, 6)],
    8: [('hop', 2.0, 0, 4), BOB_EASY, HOP, ('wall', 2.0, 1.5, 6), ('hop', 2.5, 0.5, 4),
        LIFT_QUICK, ('hop', 2.5, -1.5, 4), ('bob', 2.5, 2.0, 2.0, 2.0), HOP,
        ('wall', 2.0, 2.0, 6), ('hop', 2.5, -0.5, 4), ('finish', 2.5, 6)],
    9: [('hop', 2.0, 0, 4), ('bob', 2.5, 2.5, 3.2, 2.5), HOP, ('wall', 2.0, 2.0, 6), SLIDE_BRISK,
        ('hop', 2.5, 0.5, 4), BOB_EASY, HOP, LIFT_EASY, ('hop', 2.5, -1.5, 4),
        ('hop', 3.0, -0.5, 3), ('finish', 2.5, 6)],
    10: [('hop', 2.0, 0, 4), BOB_MID, HOP, ('wall', 2.0, 2.0, 6), SLIDE_BRISK,
         ('hop', 2.5, 0.5, 4), BOB_EASY, HOP, LIFT_EASY, ('hop', 2.5, -1.5, 4),
         ('hop', 3.0, -0.5, 3), ('finish', 2.5, 6)],
    # World 3: red blocks rising out of the gaps.
    11: [('hop', 2.0, 0, 4), BOB_QUICK, HOP, ('hazard', 3.0, 2.5, 2.2, 4), BOB_SLOW, HOP,
         SLIDE_BRISK, ('hazard', 3.2, 3.0, 2.0, 4), LIFT_QUICK, ('hop', 2.5, -1.5, 3),
         ('wall', 2.0, 2.5, 5), ('finish', 2.5, 6)],
    12: [('hop', 2.0, 0, 4), BOB_QUICK, HOP, ('hazard', 3.0, 2.5, 2.0, 4), BOB_QUICK, HOP,
         SLIDE_QUICK, ('hazard', 3.2, 3.0, 2.0, 4), LIFT_QUICK, ('hop', 2.5, -1.5, 3),
         ('wall', 2.0, 2.5, 5), ('finish', 2.5, 6)],
    13: [('hop', 2.0, 0, 4), BOB_QUICK, HOP, ('hazard', 3.0, 2.5, 2.2, 4), BOB_MID, HOP,
         SLIDE_BRISK, ('wall', 2.0, 2.0, 5), ('hazard', 3.2, 3.0, 2.4, 4), LIFT_EASY,
         ('hop', 2.5, -1.5, 3), ('finish', 2.5, 6)],
    14: [('hop', 2.0, 0, 4), ('hazard', 3.0, 2.5, 2.5, 5), BOB_QUICK, HOP, SLIDE_BRISK,
         ('hazard', 3.2, 3.0, 2.5, 4), LIFT_EASY, ('hop', 2.5, -1.5, 3), BOB_EASY, HOP,
         ('hazard', 3.0, 2.5, 2.2, 4), ('finish', 2.5, 6)],
    15: [('hop', 2.0, 0, 4), ('hazard', 3.0, 2.5, 3.0, 5), BOB_MID, HOP, SLIDE_QUICK,
         ('hazard', 3.0, 2.5, 2.5, 4), ('wall', 2.0, 2.0, 5), BOB_EASY, HOP, ('hop', 3.0, 0.5, 2),
         ('finish', 2.5, 6)],
    # World 4: a red block sweeping along a platform.
    16: [('hop', 2.0, 0, 4), ('sweep', 9.0, 4.0), BOB_EASY, HOP, SLIDE_QUICK, BOB_SHORT, HOP,
         ('hazard', 3.0, 2.5, 2.2, 4), LIFT_QUICK, ('hop', 2.5, -1.5, 3), ('finish', 2.5, 6)],
    17: [('hop', 2.0, 0, 4), BOB_QUICK, HOP, ('sweep', 8.0, 2.2), BOB_SLOW, HOP, BOB_MID, HOP,
         ('hazard', 3.2, 3.0, 2.0, 4), BOB_QUICK, HOP, LIFT_QUICK, ('hop', 2.5, -1.5, 3),
         ('finish', 2.5, 6)],
    18: [('hop', 2.0, 0, 4), BOB_QUICK, HOP, ('sweep', 8.0, 2.2), BOB_EASY, HOP,
         ('bob', 2.5, 2.5, 2.8, 2.5), HOP, ('hazard', 3.2, 3.0, 2.0, 4), BOB_QUICK, HOP,
         LIFT_QUICK, ('hop', 2.5, -1.5, 3), ('finish', 2.5, 6)],
    19: [('hop', 2.0, 0, 4), BOB_QUICK, HOP, ('sweep', 8.0, 2.2), BOB_QUICK, HOP, BOB_MID, HOP,
         ('hazard', 3.2, 3.0, 2.0, 4), BOB_EASY, HOP, LIFT_QUICK, ('hop', 2.5, -1.5, 3),
         ('finish', 2.5, 6)],
    20: [('hop', 2.0, 0, 4), BOB_QUICK, HOP, ('sweep', 8.0, 2.4), BOB_EASY, HOP,
         ('hazard', 3.0, 2.5, 2.0, 4), ('bob', 2.5, 2.0, 2.8, 2.5), HOP, SLIDE_QUICK,
         ('wall', 2.0, 2.5, 5), ('finish', 2.5, 6)],
    # World 5: narrow ledges.
    21: [('hop', 2.5, 0, 1.4), HOP, BOB_QUICK, HOP, ('sweep', 8.0, 2.4), BOB_QUICK, HOP,
         ('hop', 3.0, 0, 1.2), HOP, BOB_QUICK, HOP, BOB_HIGH, HOP, ('hazard', 3.0, 2.5, 2.0, 4),
         LIFT_QUICK, ('hop', 2.5, -1.5, 1.4), ('finish', 2.5, 6)],
    22: [('hop', 2.5, 0, 1.4), HOP, BOB_QUICK, ('hop', 2.5, 0, 1.4), ('sweep', 8.0, 2.2),
         BOB_QUICK, HOP, ('hop', 3.0, 0, 1.2), HOP, BOB_QUICK, HOP, BOB_QUICK, HOP,
         ('hazard', 3.0, 2.5, 2.0, 4), LIFT_QUICK, ('hop', 2.5, -1.5, 1.4), ('finish', 2.5, 6)],
    23: [('hop', 2.5, 0, 1.4), HOP, BOB_QUICK, ('hop', 2.5, 0, 1.4), ('sweep', 8.0, 2.2),
         BOB_QUICK, HOP, ('hop', 3.0, 0, 1.2), HOP, ('bob', 2.5, 2.0, 3.2, 2.5), HOP, BOB_QUICK,
         HOP, ('hazard', 3.0, 2.5, 2.0, 4), LIFT_QUICK, ('hop', 2.5, -1.5, 1.4),
         ('finish', 2.5, 6)],
    24: [('hop', 2.5, 0, 1.4), ('hop', 2.5, 0, 1.4), BOB_QUICK, HOP, ('sweep', 8.0, 2.2),
         BOB_QUICK, HOP, ('hop', 3.0, 0, 1.2), HOP, BOB_QUICK, HOP, BOB_QUICK, HOP,
         ('hazard', 3.0, 2.5, 2.0, 4), ('lift', 3.0, 2.0, 3), ('hop', 2.5, -1.5, 1.4),
         ('finish', 2.5, 6)],
    25: [('hop', 2.5, 0, 1.4), HOP, BOB_QUICK, HOP, ('sweep', 8.0, 2.2), BOB_QUICK,
         ('hop', 2.5, 0, 1.4), ('hop', 3.0, 0, 1.2), HOP, BOB_QUICK, HOP, BOB_QUICK, HOP,
         SLIDE_QUICK, ('hazard', 3.0, 2.5, 2.0, 4), LIFT_QUICK, ('hop', 2.5, -1.5, 1.4),
         ('finish', 2.5, 6)],
    # World 6: from one moving platform straight onto another.
    26: [('hop', 2.5, 0, 1.4), HOP, BOB_EASY, ('bob', 2.0, 2.0, 2.2, 2.0), HOP,
         ('sweep', 8.0, 2.4), BOB_QUICK, HOP, BOB_QUICK, HOP, BOB_HIGH, HOP,
         ('hazard', 3.0, 2.5, 2.0, 4), LIFT_QUICK, ('hop', 2.5, -1.5, 1.4), ('finish', 2.5, 6)],
    27: [('hop', 2.5, 0, 1.4), HOP, BOB_EASY, ('bob', 2.0, 2.0, 2.0, 2.0), HOP,
         ('sweep', 8.0, 2.4), BOB_QUICK, HOP, BOB_QUICK, HOP, BOB_HIGH, HOP,
         ('hazard', 3.0, 2.5, 2.0, 4), LIFT_QUICK, ('hop', 2.5, -1.5, 1.4), ('finish', 2.5, 6)],
    28: [('hop', 2.5, 0, 1.4), HOP, BOB_EASY, ('bob', 2.0, 2.0, 2.4, 2.0), ('hop', 2.5, 0, 3),
         ('sweep', 8.0, 2.4), BOB_QUICK, HOP, ('hop', 3.0, 0, 1.2), HOP, BOB_QUICK, HOP, BOB_HIGH,
         HOP, ('hazard', 3.0, 2.5, 2.0, 4), LIFT_QUICK, ('hop', 2.5, -1.5, 1.4),
         ('finish', 2.5, 6)],
    29: [('hop', 2.5, 0, 1.4), HOP, BOB_EASY, ('bob', 2.0, 2.0, 2.6, 2.0), HOP,
         ('sweep', 8.0, 2.4), BOB_QUICK, HOP, ('hop', 3.0, 0, 1.2), HOP, BOB_QUICK, HOP, BOB_HIGH,
         HOP, ('hazard', 3.0, 2.5, 2.0, 4), LIFT_QUICK, ('hop', 2.5, -1.5, 1.4),
         ('finish', 2.5, 6)],
    30: [('hop', 2.5, 0, 1.4), HOP, BOB_EASY, ('bob', 2.0, 2.0, 3.0, 2.0), HOP,
         ('sweep', 8.0, 2.4), BOB_QUICK, HOP, ('hop', 3.0, 0, 1.2), HOP, BOB_QUICK, HOP, BOB_HIGH,
         HOP, ('hazard', 3.0, 2.5, 2.0, 4), LIFT_QUICK, ('hop', 2.5, -1.5, 1.4),
         ('finish', 2.5, 6)],
}


# Six worlds of five levels, each with its own look: sky, distant hills, fog, light and the
# colours of the course. The first world is the look every level had at first, and its levels'
# files keep it byte for byte: its entry changes nothing. The others replace the first world's
# colours wherever a level uses them; the red blocks stay red in every world, as the floor's
# warning. "caption" is the small line under the level label.
WORLDS = [
    dict(caption="WORLD 1 \u00b7 MEADOW"),
    dict(caption="WORLD 2 \u00b7 DESERT",
         sky=([250, 226, 178], [98, 164, 222]), fog=[250, 226, 178],
         hills=("dunes", [238, 206, 156], [226, 182, 124], 0.45, 0.36),
         colours=[(PLATFORM, [222, 158, 98]), (WALL, [164, 100, 82]), (MOVING, [66, 170, 186]),
                  (GROUND, [112, 80, 72])]),
    dict(caption="WORLD 3 \u00b7 GLACIER",
         sky=([222, 236, 246], [96, 146, 206]), fog=[222, 236, 246],
         hills=("peaks", [204, 218, 238], [140, 166, 206], 0.52, 0.41),
         colours=[(PLATFORM, [200, 228, 250]), (WALL, [96, 118, 170]), (GROUND, [60, 70, 100])],
         light=([255, 252, 246], 0.62)),
    dict(caption="WORLD 4 \u00b7 FOREST",
         sky=([216, 238, 222], [86, 152, 204]), fog=[210, 232, 218],
         hills=("pines", [132, 178, 150], [72, 128, 98], 0.45, 0.35),
         colours=[(PLATFORM, [204, 152, 98]), (WALL, [118, 88, 70]), (MOVING, [250, 196, 80]),
                  (GROUND, [44, 58, 40])],
         light=([255, 246, 220], 0.52)),
    dict(caption="WORLD 5 \u00b7 VOLCANO",
         sky=([255, 150, 90], [60, 28, 58]), fog=[240, 132, 92],
         hills=("peaks", [120, 62, 72], [70, 38, 52], 0.50, 0.42),
         colours=[(PLATFORM, [188, 174, 172]), (WALL, [112, 92, 104]), (MOVING, [255, 200, 90]),
                  (GROUND, [40, 24, 34])],
         light=([255, 222, 190], 0.5)),
    dict(caption="WORLD 6 \u00b7 NIGHT SKY",
         sky=([58, 70, 128], [10, 14, 40]), fog=[48, 58, 104], stars=120,
         hills=("mesas", [40, 48, 92], [22, 28, 58], 0.45, 0.35),
         colours=[(PLATFORM, [92, 200, 170]), (WALL, [178, 140, 236]), (MOVING, [250, 190, 80]),
                  (GROUND, [16, 18, 36])],
         light=([200, 214, 255], 0.55)),
]
LEVELS_PER_WORLD = 5


def world_of(number):
    """The world (counted from 1) that level `number` belongs to."""
    return (number - 1) // LEVELS_PER_WORLD + 1


def world_caption(number):
    """The world's name under the level label, small."""
    return ui("WorldText", (0.5, 1), (0, -170), (440, 44),
              [text(WORLDS[world_of(number) - 1]["caption"], 30, [255, 255, 255, 220],
                    shrink_to=20, wrap=False)])


def end_of_levels(canvas, count):
    """The last level's win panel: every level is done, and the next one is the first again."""
    panel = next(c for c in canvas["children"] if c["name"] == "WinPanel")
    title = next(c for c in panel["children"] if c["name"] == "Title")
    title["position"] = [0, 28, 0]
    title["components"][1]["text"] = "ALL %d LEVELS DONE!" % count
    panel["children"].append(obj("Next", (0, -52, 0), [
        {"type": "UiRect", "anchor": [0.5, 0.5], "size": [780, 56]},
        text("NEXT: BACK TO LEVEL 1", 36, [255, 255, 255, 230], shrink_to=20, wrap=False)]))


def recolour(o, colours):
    for c in o.get("components", []):
        if c.get("type") == "MeshRenderer" and tuple(c["color"]) in colours:
            c["color"] = colours[tuple(c["color"])]
    for child in o.get("children", []):
        recolour(child, colours)


def dress(scene, number, count):
    """Gives a level its world's look and caption, and the last level the end of the levels."""
    look = WORLDS[world_of(number) - 1]
    for o in scene["objects"]:
        if o["name"] == "Canvas":
            at = next(i for i, c in enumerate(o["children"]) if c["name"] == "LevelText")
            o["children"].insert(at + 1, world_caption(number))
            if number == count:
                end_of_levels(o, count)
            continue
        if "colours" in look:
            recolour(o, {tuple(k): v + [255] for k, v in look["colours"]})
        for c in o.get("components", []):
            if c["type"] == "Camera" and "sky" in look:
                horizon, top = look["sky"]
                shape, far, near, far_height, near_height = look["hills"]
                c.update({"clearColor": horizon + [255], "skyTopColor": top + [255],
                          "farHillColor": far + [255], "nearHillColor": near + [255],
                          "hillShape": shape, "farHillHeight": far_height,
                          "nearHillHeight": near_height, "fogColor": look["fog"] + [255]})
                if "stars" in look:
                    c["skyStars"] = look["stars"]
            if c["type"] == "Light" and "light" in look:
                colour, ambient = look["light"]
                c.update({"color": colour + [255], "ambient": ambient})
    return scene


def main():
    count = len(LEVELS) + len(COURSES)
    for n, layout in LEVELS.items():
        write("Level%02d" % n, dress(level_scene(n, **layout), n, count))
    for n, segments in COURSES.items():
        write("Level%02d" % n, dress(level_scene(n, **course(segments)), n, count))
    write("MainMenuScene", shop_scene())
    levels = ["Level%02d" % n for n in sorted(list(LEVELS) + list(COURSES))]
    with open(os.path.join(SCENES, "build.json"), "w") as f:
        f.write('{\n  "levels": %s,\n  "others": ["MainMenuScene", "Sample", "WorldMap"]\n}\n'
                % json.dumps(levels))


if __name__ == "__main__":
    main()
