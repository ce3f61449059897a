#!/usr/bin/env python3
"""Measures levels 6-30 as a player would play them, for tuning their courses.

For each level asked (default 6-30) it writes the level's scene from the course data in
tools/scenes/make_scenes.py into a scratch copy of the assets, lets the level checker search
it from scratch (`--search`, so no replay is needed) with a player's timing, and prints the
figures the ramp is held to: the expected attempts A (1 / the win rate with every tap moved by
up to 2 frames), the length in seconds, and every rule of the ramp that does not hold.
Levels run side by side, each checker with its own child processes.

  tools/tune_levels.py build/tapjump [--trials N] [--jobs J] [--parallel P] [LEVEL ...]

--from-replays measures the shipped replays (assets as they are) instead of searching.
Exit status 1 when a rule of the ramp does not hold among the levels measured.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ASSETS = os.path.join(ROOT, "assets")
sys.path.insert(0, os.path.join(HERE, "scenes"))
import make_scenes  # noqa: E402

FIRST, LAST = 6, 30
EASY_LAST, EASY_MAX = 10, 1.25  # levels 6-10: A at most 1.25 (won 80% or more)
HARD_MAX = 2.5                   # every level: A at most 2.5 (won 40% or more)
DIP, WALL = 0.85, 1.6            # A(n+1) / A(n) within [DIP, WALL]
SHORTEST, LONGEST = 15.0, 40.0   # seconds


def ramp_problems(figures):
    """figures: {level: (attempts or None, seconds)}. The rules of the ramp that fail."""
    problems = []
    for n in sorted(figures):
        a, seconds = figures[n]
        if n < FIRST or n > LAST:
            continue
        limit = EASY_MAX if n <= EASY_LAST else HARD_MAX
        if a is None or a > limit:
            problems.append("level %d: A %s above %.2f" % (n, a, limit))
        if not SHORTEST <= seconds <= LONGEST:
            problems.append("level %d: %.1f s outside %g-%g s" % (n, seconds, SHORTEST, LONGEST))
        if n - 1 in figures and n > FIRST:
            b = figures[n - 1][0]
            if a is not None and b is not None:
                if a < DIP * b:
                    problems.append("level %d: A %.2f dips below %.2f x %.2f" % (n, a, DIP, b))
                if a > WALL * b:
                    problems.append("level %d: A %.2f walls above %.2f x %.2f" % (n, a, WALL, b))
    means = []
    for first in range(FIRST, LAST + 1, 5):
        group = [figures[n][0] for n in range(first, first + 5) if n in figures]
        if len(group) == 5 and all(a is not None for a in group):
            means.append((first, sum(group) / 5.0))
    for (f0, m0), (f1, m1) in zip(means, means[1:]):
        if f1 == f0 + 5 and not m1 > m0:
            problems.append("levels %d-%d: mean A %.2f not above %.2f of %d-%d"
                            % (f1, f1 + 4, m1, m0, f0, f0 + 4))
    return problems, means


def scratch_assets(level, segments):
    """A scratch assets folder: links to the real one, with this level's scene written anew."""
    work = tempfile.mkdtemp(prefix="tune%02d-" % level)
    assets = os.path.join(work, "assets")
    os.mkdir(assets)
    for entry in os.listdir(ASSETS):
        if entry != "scenes":
            os.symlink(os.path.join(ASSETS, entry), os.path.join(assets, entry))
    scenes = os.path.join(assets, "scenes")
    os.mkdir(scenes)
    for entry in os.listdir(os.path.join(ASSETS, "scenes")):
        os.symlink(os.path.join(ASSETS, "scenes", entry), os.path.join(scenes, entry))
    name = os.path.join(scenes, "Level%02d.json" % level)
    os.remove(name)
    with open(name, "w") as f:
        json.dump(make_scenes.level_scene(level, **make_scenes.course(segments)), f, indent=1)
    return work, assets


def measure(binary, level, segments, trials, jobs, search=True):
    """Runs the checker on one level; answers its JSON row (or a row with "error")."""
    work, assets = scratch_assets(level, segments) if search else (None, ASSETS)
    try:
        args = [binary, "--check-levels", str(level), "--json", "--jobs", str(jobs),
                "--human-trials", str(trials), "--assets", assets]
        if search:
            args.append("--search")
        run = subprocess.run(args, capture_output=True, text=True)
        try:
            row = json.loads(run.stdout)["levels"][0]
        except (ValueError, KeyError, IndexError):
            return {"level": level, "found": False, "error": run.stderr.strip()}
        if not row.get("found"):
            row["error"] = row.get("error") or run.stderr.strip()
        return row
    finally:
        if work:
            shutil.rmtree(work, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("binary")
    p.add_argument("levels", nargs="*", type=int)
    p.add_argument("--trials", type=int, default=1000)
    p.add_argument("--jobs", type=int, default=1, help="child processes per checker")
    p.add_argument("--parallel", type=int, default=4, help="levels measured at once")
    p.add_argument("--from-replays", action="store_true")
    a = p.parse_args()
    binary = os.path.abspath(a.binary)
    levels = a.levels or list(range(FIRST, LAST + 1))
    rows = {}
    with concurrent.futures.ThreadPoolExecutor(a.parallel) as pool:
        futures = {pool.submit(measure, binary, n, make_scenes.COURSES[n], a.trials, a.jobs,
                               not a.from_replays): n for n in levels}
        for done in concurrent.futures.as_completed(futures):
            row = done.result()
            rows[row["level"]] = row
            h = row.get("human") or {}
            print("measured level %d: A %s, %.1f s" % (row["level"], h.get("attempts"),
                                                     row.get("seconds", 0.0)),
                  file=sys.stderr, flush=True)
    figures = {}
    print("level  taps  seconds  window    ±1    ±2    ±3      A")
    for n in sorted(rows):
        r = rows[n]
        if not r.get("found"):
            print("%5d  not found: %s" % (n, r.get("error", "")))
            figures[n] = (None, 0.0)
            continue
        h = r["human"]
        rate = h["winRate"]
        att = h["attempts"]
        figures[n] = (att, r["seconds"])
        print("%5d  %4d  %7.2f  %6d  %4.0f%%  %4.0f%%  %4.0f%%  %5s" % (
            n, len(r["taps"]), r["seconds"], r["minWindow"], 100 * rate["1"], 100 * rate["2"],
            100 * rate["3"], "%.2f" % att if att is not None else "never"))
    problems, means = ramp_problems(figures)
    if means:
        print("mean A by group: " + "  ".join("%d-%d %.2f" % (f, f + 4, m) for f, m in means))
    for line in problems:
        print("RAMP: " + line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
