#!/usr/bin/env python3
"""Renders every level into one contact sheet, docs/levels.png, with its number and the level
checker's difficulty figure.

    tools/levels_sheet.py BUILD/tapjump [OUT.png]

Each picture is the game window's own screenshot (--screenshot, exact frames, so the same every
time) of the level's first second, in a wide window under Xvfb so that most of the course shows
to the right of the character. Needs xvfb-run and ImageMagick (convert, montage).
"""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
WIDTH, HEIGHT = 2400, 360   # a wide window: the camera's height of view, far more of its width
KEEP = 1300                 # pixels kept from the character (the window's middle) rightwards


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "levels.png")
    print("measuring the levels with the level checker ...", file=sys.stderr)
    checked = subprocess.run([binary, "--check-levels", "--json"], capture_output=True, text=True)
    if checked.returncode != 0:
        sys.stderr.write(checked.stderr)
        return 1
    levels = json.loads(checked.stdout)["levels"]
    with tempfile.TemporaryDirectory(prefix="tj-sheet-") as work:
        tiles = []
        for level in levels:
            n = level["level"]
            shot = os.path.join(work, "shot%02d.png" % n)
            tile = os.path.join(work, "tile%02d.png" % n)
            save = os.path.join(work, "save%02d" % n)
            os.makedirs(save)
            print("level %d/%d" % (n, len(levels)), file=sys.stderr)
            subprocess.run(["xvfb-run", "-a", binary, "--level", str(n), "--screenshot", shot,
                            "--frames", "60", "--size", "%dx%d" % (WIDTH, HEIGHT),
                            "--save-dir", save], check=True, capture_output=True)
            caption = "LEVEL %d   difficulty %.1f   %d taps   %.1f s" % (
                n, level["difficulty"], len(level["taps"]), level["seconds"])
            subprocess.run(["convert", shot, "-crop", "%dx%d+%d+0" % (KEEP, HEIGHT - 60, WIDTH // 2 - 100),
                            "+repage", "-resize", "50%", "-background", "#20202c", "-fill", "white",
                            "-font", "DejaVu-Sans-Bold", "-pointsize", "18", "-gravity", "North",
                            "-splice", "0x30", "-annotate", "+0+5", caption, tile], check=True)
            tiles.append(tile)
        subprocess.run(["montage"] + tiles + ["-tile", "3x", "-geometry", "+6+6",
                                              "-background", "#20202c", out], check=True)
    print("wrote %s" % out, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
