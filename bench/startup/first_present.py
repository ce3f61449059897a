#!/usr/bin/env python3
"""Start to first present: the game's window against the bare SDL2 + GLES 3.0 program.

Run under an X server, e.g.
  xvfb-run -a -s "-screen 0 1280x1024x24" bench/startup/first_present.py build [runs]
Each run starts a fresh process; the two programs take turns, and the medians are compared.
Both print the monotonic clock at their first present and the CPU time spent by then; the
wall time is taken from just before the process is started. On a busy machine the CPU time is
the steadier figure.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

PRESENT = re.compile(rb"first present at ([0-9.]+) s on the monotonic clock, ([0-9.]+) ms of CPU")


def first_present(command, env):
    start = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    seen = None
    lines = []
    for line in proc.stderr:
        lines.append(line)
        match = PRESENT.search(line)
        if match:
            seen = (float(match.group(1)) - start, float(match.group(2)) / 1000)
            break
    proc.terminate()
    proc.communicate(timeout=30)
    if seen is None:
        sys.exit("no first present from %s:\n%s" % (command[0], b"".join(lines).decode(errors="replace")))
    return seen


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    env = dict(os.environ)
    bare, game = [], []
    with tempfile.TemporaryDirectory() as save, tempfile.TemporaryDirectory() as cache:
        # The shader programs' binaries: the warm-up run below writes them, as a player's
        # first start does, and the measured runs load them.
        env["TAPJUMP_CACHE_DIR"] = cache
        game_cmd = [os.path.join(build, "tapjump"), "--timings", "--save-dir", save]
        bare_cmd = [os.path.join(build, "bare_window")]
        first_present(game_cmd, env)  # the first run of each fills the file cache
        first_present(bare_cmd, env)
        for _ in range(runs):
            bare.append(first_present(bare_cmd, env))
            game.append(first_present(game_cmd, env))
    print("start to first present, median of %d interleaved runs" % runs)
    medians = {}
    for what, index in (("wall clock", 0), ("CPU of the process, all its threads", 1)):
        b = statistics.median(run[index] for run in bare)
        g = statistics.median(run[index] for run in game)
        medians[index] = (b, g)
        print("  %s:" % what)
        print("    bare SDL2 + GLES 3.0, one cleared frame: %.3f s" % b)
        print("    the game, 540x960:                       %.3f s" % g)
        print("    ratio: %.2fx" % (g / b))
    # The benchmark table's row (bench/run_all.sh): the wall clock.
    b, g = medians[0]
    print("| window start to first presented frame (540x960, Xvfb) | a bare SDL2 + GL program, "
          "one cleared frame: %.3f s | %.3f s | %.2fx | <= 1.3x |" % (b, g, g / b))


if __name__ == "__main__":
    main()
