#!/usr/bin/env python3
"""Writes assets/extras/par_times.json: each level's par time, in milliseconds from the first
accepted tap to the win, as the game itself measures it when it plays the level's shipped
replay (the winning schedule the level checker proved, assets/replays/levelNN.txt).

    python3 tools/make_par_times.py build/tapjump [--readme README.md]

With --readme it also writes the table of par times and star limits into the README, between
its "<!-- par times -->" and "<!-- /par times -->" lines. Run it again after the levels or their replays change (the level checker's --write-replays).
"""
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")
REPLAYS = os.path.join(ASSETS, "replays")
OUT = os.path.join(ASSETS, "extras", "par_times.json")
# A fixed day, so the daily reward of the run is the same every time (it changes no time).
DAY = "2027-01-01"


def replay_rows():
    """(level number, replay name, start flags) of each level's winning replay."""
    rows = []
    with open(os.path.join(REPLAYS, "replays.list")) as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            m = re.fullmatch(r"level(\d+)", line[0])
            if not m:
                continue  # the fall and the sample
            start = {"boot": ["--boot"], "level": ["--level", line[-1]]}.get(line[1])
            if start is None:
                sys.exit("replays.list: cannot start %s as %r" % (line[0], " ".join(line[1:])))
            rows.append((int(m.group(1)), line[0], start))
    return rows


def measure(binary, name, start):
    with open(os.path.join(REPLAYS, name + ".txt")) as f:
        script = f.read()
    script += "\nwait 0.1\nprint Canvas/ExtrasRun RunRecord.timeMs\nquit\n"
    with tempfile.TemporaryDirectory() as save:
        out = subprocess.run([binary, "--headless", "--extras", "--today", DAY, "--save-dir", save,
                              "--script", "-"] + start, input=script, capture_output=True,
                             text=True, check=False)
    if out.returncode != 0:
        sys.exit("%s: exit %d: %s" % (name, out.returncode, out.stderr.strip()))
    m = re.search(r"^Canvas/ExtrasRun RunRecord\.timeMs = (-?\d+)$", out.stdout, re.M)
    if not m or int(m.group(1)) <= 0:
        sys.exit("%s: the replay did not win with a time:\n%s" % (name, out.stdout))
    return int(m.group(1))


def limit(par, percent):
    """The slowest time in ms that still earns the stars of `percent` (see StarsFor)."""
    return par * percent // 100


def shown(ms):
    """A time as the game shows it, in hundredths of a second."""
    return "%d.%02d s" % divmod((ms + 5) // 10, 100)


def table(levels):
    cells = [(r["level"], shown(r["parMs"]), shown(limit(r["parMs"], 110)),
              shown(limit(r["parMs"], 135))) for r in levels]
    per = (len(cells) + 2) // 3
    head = "| level | par | 3 stars up to | 2 stars up to " * 3 + "|"
    lines = [head, "|---" * 12 + "|"]
    for i in range(per):
        row = []
        for k in range(3):
            j = i + k * per
            row += [str(x) for x in cells[j]] if j < len(cells) else ["", "", "", ""]
        lines.append("| " + " | ".join(row) + " |")
    return lines


def write_readme(path, levels):
    with open(path) as f:
        text = f.read().split("\n")
    try:
        begin = text.index("<!-- par times -->")
        end = text.index("<!-- /par times -->")
    except ValueError:
        sys.exit("%s: no <!-- par times --> ... <!-- /par times --> lines" % path)
    text[begin + 1:end] = table(levels)
    with open(path, "w") as f:
        f.write("\n".join(text))
    print("wrote the par table into %s" % path)


def main():
    args = sys.argv[1:]
    readme = None
    if len(args) == 3 and args[1] == "--readme":
        readme = args[2]
        args = args[:1]
    if len(args) != 1:
        sys.exit(__doc__)
    binary = args[0]
    rows = replay_rows()
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(6, os.cpu_count() or 1)) as pool:
        times = list(pool.map(lambda r: measure(binary, r[1], r[2]), rows))
    levels = [{"level": n, "parMs": ms, "replay": name + ".txt"}
              for (n, name, _), ms in sorted(zip(rows, times))]
    doc = {"comment": "Made by tools/make_par_times.py from the shipped replays; do not edit.",
           "levels": levels}
    with open(OUT, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote %s: %d levels" % (os.path.relpath(OUT), len(levels)))
    if readme:
        write_readme(readme, levels)


if __name__ == "__main__":
    main()
