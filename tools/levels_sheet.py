#!/usr/bin/env python3
"""Draws every level whole, start to finish, one strip per level, grouped by world, into one
sheet (docs/levels.png), with the level checker's figures beside each strip.

    tools/levels_sheet.py BUILD/tapjump [OUT.png] [--checked CHECK.json]

Each strip is the game window's own screenshot (--screenshot, exact frames, so the same every
time) of a copy of the level in which the camera stands far back with a narrow lens, in front
of the middle of the course, so that the whole course shows at one scale (10 pixels a metre) and
nearly flat; the copy has no fog and no HUD, and its camera does not follow the character. The
levels themselves are not changed. The figures come from `--check-levels --json`, run here
unless --checked names its saved output. Needs xvfb-run and ImageMagick (convert).
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")
PIXELS_PER_METRE = 10
DISTANCE = 300.0  # metres from the camera to the course: far enough to look flat
MARGIN = 1.5      # metres shown around the course
BACKGROUND = "#20202c"
# Drawn objects that are not the course: the floor is shown by its top, the rest not at all.
NOT_COURSE = {"Ground", "Camera", "Light", "Canvas", "GameManager", "LandingDust",
              "FireTemplate", "FinishConfetti", "EndLine"}


def boxes(o, origins):
    """(left, bottom, right, top) of every drawn box of `o` and its children, at every place
    its animator moves it to, from each of the parent's `origins`."""
    px, py = o.get("position", [0, 0, 0])[:2]
    places = [(px, py)]
    drawn = False
    for c in o.get("components", []):
        drawn = drawn or c["type"] == "MeshRenderer"
        if c["type"] == "Animator":
            for state in c.get("states", {}).values():
                for track in state.get("tracks", []):
                    if track.get("path") == "" and track.get("property") == "localPosition":
                        places += [(k["value"][0], k["value"][1]) for k in track["keys"]]
    sx, sy = o.get("scale", [1, 1, 1])[:2]
    here = [(ox + x, oy + y) for ox, oy in origins for x, y in places]
    if drawn:
        for x, y in here:
            yield (x - sx / 2.0, y - sy / 2.0, x + sx / 2.0, y + sy / 2.0)
    for child in o.get("children", []):
        yield from boxes(child, here)


def overview(scene):
    """The scene changed to show its whole course; returns it and the picture's size."""
    course = [b for o in scene["objects"] if o["name"] not in NOT_COURSE
              for b in boxes(o, [(0.0, 0.0)])]
    ground = next(o for o in scene["objects"] if o["name"] == "Ground")
    floor = ground["position"][1] + ground["scale"][1] / 2.0
    left = min(b[0] for b in course) - MARGIN
    right = max(b[2] for b in course) + MARGIN
    bottom = floor - 0.6
    top = max(b[3] for b in course) + MARGIN
    width, height = right - left, top - bottom
    for o in scene["objects"]:
        if o["name"] == "Camera":
            o["position"] = [(left + right) / 2.0, (bottom + top) / 2.0, -DISTANCE]
            o.pop("rotation", None)
            cam = next(c for c in o["components"] if c["type"] == "Camera")
            cam["fieldOfView"] = math.degrees(2.0 * math.atan(height / 2.0 / DISTANCE))
            cam["nearPlane"] = DISTANCE / 2.0
            cam["fogStart"], cam["fogEnd"] = 0, 0
        elif o["name"] == "GameManager":
            o["components"] = [c for c in o["components"] if c["type"] != "CameraFollow"]
        elif o["name"] == "Canvas":
            o["active"] = False
    return scene, (round(width * PIXELS_PER_METRE), round(height * PIXELS_PER_METRE))


def caption_of(scene):
    """The world's caption the level shows under its number."""
    def find(o):
        if o["name"] == "WorldText":
            return next(c["text"] for c in o["components"] if c["type"] == "Text")
        for child in o.get("children", []):
            found = find(child)
            if found:
                return found
        return None
    for o in scene["objects"]:
        found = find(o)
        if found:
            return found
    return ""


def figures(level):
    words = ["LEVEL %d" % level["level"], "%d taps" % len(level.get("taps", [])),
             "%.1f s" % level.get("seconds", 0)]
    human = level.get("human") or {}
    rate = (human.get("winRate") or {}).get("2")
    if rate is not None:
        attempts = human.get("attempts")
        words.append("a player tapping within 2 frames wins %.0f%% of runs (%s)" % (
            100.0 * rate, "%.2f tries" % attempts if attempts is not None else "never"))
    words.append("difficulty %.1f" % level.get("difficulty", 0))
    return "   ".join(words)


def label(text, out, size, pad, colour="white"):
    subprocess.run(["convert", "-background", BACKGROUND, "-fill", colour, "-font",
                    "DejaVu-Sans-Bold", "-pointsize", str(size), "label:" + text, "-bordercolor",
                    BACKGROUND, "-border", "0x%d" % pad, out], check=True)


def main():
    args = sys.argv[1:]
    checked = None
    if "--checked" in args:
        at = args.index("--checked")
        checked = args[at + 1]
        del args[at:at + 2]
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    binary = os.path.abspath(args[0])
    out = os.path.abspath(args[1]) if len(args) > 1 else os.path.join(ROOT, "docs", "levels.png")
    if checked:
        with open(checked) as f:
            doc = json.load(f)
    else:
        print("measuring the levels with the level checker ...", file=sys.stderr)
        run = subprocess.run([binary, "--check-levels", "--json"], capture_output=True, text=True)
        if run.returncode != 0:
            sys.stderr.write(run.stderr)
            return 1
        doc = json.loads(run.stdout)
    levels = doc["levels"]
    with tempfile.TemporaryDirectory(prefix="tj-sheet-") as work:
        assets = os.path.join(work, "assets")
        os.makedirs(os.path.join(assets, "scenes"))
        for name in os.listdir(ASSETS):
            if name != "scenes":
                os.symlink(os.path.join(os.path.abspath(ASSETS), name), os.path.join(assets, name))
        for name in os.listdir(os.path.join(ASSETS, "scenes")):
            shutil.copy(os.path.join(ASSETS, "scenes", name), os.path.join(assets, "scenes", name))
        rows, world = [], None
        for level in levels:
            n = level["level"]
            path = os.path.join(assets, "scenes", "Level%02d.json" % n)
            with open(path) as f:
                scene = json.load(f)
            caption = caption_of(scene)
            if caption != world:
                world = caption
                last = max([l["level"] for l in levels if l["level"] >= n and
                            (l["level"] - 1) // 5 == (n - 1) // 5] or [n])
                head = os.path.join(work, "world%02d.png" % n)
                label("%s   levels %d-%d" % (caption, n, last) if caption else "levels", head,
                      26, 14, "#ffd73c")
                rows.append(head)
            scene, (w, h) = overview(scene)
            with open(path, "w") as f:
                json.dump(scene, f)
            shot = os.path.join(work, "shot%02d.png" % n)
            save = os.path.join(work, "save%02d" % n)
            os.makedirs(save)
            print("level %d/%d" % (n, len(levels)), file=sys.stderr)
            subprocess.run(["xvfb-run", "-a", binary, "--assets", assets, "--level", str(n),
                            "--screenshot", shot, "--frames", "30", "--size", "%dx%d" % (w, h),
                            "--save-dir", save], check=True, capture_output=True)
            text = os.path.join(work, "text%02d.png" % n)
            label(figures(level), text, 15, 5)
            rows += [text, shot]
        subprocess.run(["convert", "-background", BACKGROUND] + rows +
                       ["-gravity", "West", "-append", "-bordercolor", BACKGROUND, "-border",
                        "12x12", "+repage", "-depth", "8", out], check=True)
    print("wrote %s" % out, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
