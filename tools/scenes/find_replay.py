#!/usr/bin/env python3
"""Finds a tap script that wins a level, by a greedy search over waits and jumps.

    tools/scenes/find_replay.py BUILD/tapjump LEVEL [--boot]

At each stage it tries every wait before a single or double jump and keeps the one that
leaves the character alive farthest to the right; it stops at the first "Hit Finish Line".
The script it prints is what assets/replays/levelNN.txt ships.
"""
import subprocess
import sys
import tempfile


def run(binary, level, lines, boot):
    args = [binary, "--headless", "--save-dir", tempfile.mkdtemp(prefix="tj-replay-"), "--script", "-"]
    args += ["--boot"] if boot else ["--level", str(level)]
    # The camera follows the character's X, also while a platform carries it (and its path
    # is then below the platform's).
    script = "\n".join(lines + ["print Camera position"]) + "\n"
    out = subprocess.run(args, input=script, capture_output=True, text=True, check=True).stdout
    won = "log: Hit Finish Line" in out
    dead = "log: Hit floor" in out
    pos = [l for l in out.splitlines() if l.startswith("Camera position = (")]
    x = float(pos[-1].split("(")[1].split(",")[0]) if pos else -1e9
    return won, dead, x


def main():
    binary, level = sys.argv[1], int(sys.argv[2])
    boot = "--boot" in sys.argv
    prefix = ["frames 30"]
    for stage in range(12):
        best = None
        for w10 in range(0, 41, 2):
            for kind in ["single"] + ["double %d" % d for d in range(3, 10)]:
                wait = ["wait %.1f" % (w10 / 10)] if w10 else []
                if kind == "single":
                    act = ["tap"]
                else:
                    act = ["tap", "wait %.1f" % (int(kind.split()[1]) / 10), "tap"]
                lines = prefix + wait + act + ["wait 2.5"]
                won, dead, x = run(binary, level, lines, boot)
                if won:
                    print("\n".join(prefix + wait + act + ["wait 1"]))
                    return 0
                if not dead and (best is None or x > best[0] + 1e-3):
                    best = (x, prefix + wait + act)
        if best is None:
            print("no way on after:\n" + "\n".join(prefix), file=sys.stderr)
            return 1
        print("stage %d: x = %.2f" % (stage, best[0]), file=sys.stderr)
        prefix = best[1]
    return 1


if __name__ == "__main__":
    sys.exit(main())
