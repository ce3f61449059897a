#!/usr/bin/env python3
"""The window frame of level 5 (or --level N) against a bare GL program drawing the same.

First the game counts what its frame hands the GL (draw calls, triangles, fragments, texture
sizes); then the game and the bare program, which draws those counts with its own one-shader
renderer, run in turns, each for the same number of frames with vsync off. Prints the median
process CPU time per frame and the median peak resident memory of each as table rows:

    window_frame.py BUILD_DIR [--frames N] [--runs N] [--level N]

On standard error it also says how long a frame of each took on the wall clock, vsync off, and
so how many frames a second each could draw.

Run it on a display (e.g. under xvfb-run) and pinned to the cores to measure on.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile


def run(cmd):
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        words = line.split()
        if words[:1] == ["cpu_ms_per_frame"]:
            return float(words[1]), int(words[3]), float(words[5])
    raise RuntimeError("%s printed no figures:\n%s" % (cmd[0], out))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--frames", type=int, default=300)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--level", type=int, default=5)
    a = ap.parse_args()
    game = os.path.join(a.build, "window_frame_game")
    bare = os.path.join(a.build, "window_frame_bare")
    env_note = os.environ.get("DISPLAY", "")
    with tempfile.NamedTemporaryFile("w+", suffix=".counts") as counts:
        print("window_frame.py: counting the game's frame (display %s)" % env_note, file=sys.stderr)
        text = subprocess.run([game, "--count", "--frames", "30", "--level", str(a.level)], check=True,
                              capture_output=True, text=True).stdout
        counts.write(text)
        counts.flush()
        per = {}
        for line in text.splitlines():
            w = line.split()
            if w[:1] == ["frames"]:
                n = int(w[1])
                per = {w[i]: int(w[i + 1]) // n for i in range(2, len(w) - 1, 2)}
        textures = sum(1 for line in text.splitlines() if line.startswith("texture "))
        texels = sum(int(line.split()[1]) * int(line.split()[2])
                     for line in text.splitlines() if line.startswith("texture "))
        cpu = {"bare": [], "game": []}
        rss = {"bare": [], "game": []}
        wall = {"bare": [], "game": []}
        for i in range(a.runs):
            print("window_frame.py: run %d of %d" % (i + 1, a.runs), file=sys.stderr)
            for name, cmd in (("bare", [bare, "--scene", counts.name, "--frames", str(a.frames)]),
                              ("game", [game, "--frames", str(a.frames),
                                        "--level", str(a.level)])):
                c, r, w = run(cmd)
                cpu[name].append(c)
                rss[name].append(r)
                wall[name].append(w)
    bc, gc = statistics.median(cpu["bare"]), statistics.median(cpu["game"])
    br, gr = statistics.median(rss["bare"]) / 1024, statistics.median(rss["game"]) / 1024
    what = "%d draws, %d triangles, %d fragments a frame, %d texture uploads (%.1f M texels)" % (
        per.get("draws", 0), per.get("triangles", 0), per.get("fragments", 0), textures,
        texels / 1e6)
    for name in ("bare", "game"):
        w = statistics.median(wall[name])
        print("window_frame.py: %s, level %d: %.2f ms a frame on the wall clock, %.0f frames a "
              "second" % (name, a.level, w, 1000.0 / w), file=sys.stderr)
    level = "level %d" % a.level
    print("| window frame CPU, %s at 540 x 960, process CPU per frame over %d frames | "
          "a bare GL program drawing the same %s: %.2f ms | %.2f ms | %.2fx | - |"
          % (level, a.frames, what, bc, gc, gc / bc))
    print("| window peak RSS, %s | the bare program drawing the same: %.0f MB | %.0f MB | "
          "%.2fx | <= 1.1x |" % (level, br, gr, gr / br))


if __name__ == "__main__":
    main()
