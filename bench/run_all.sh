#!/usr/bin/env bash
# Runs every benchmark of a build and prints one table of the game against its baselines,
# with the date and the machine it was made on: the README's "Performance" table.
#
#   bench/run_all.sh [BUILD_DIR] [--readme FILE]        (default: build)
#
# With --readme the table also goes into FILE in place of the one there: from the "Made on"
# line under "## Performance" to the last row of the table after it, header and all, so it is
# never pasted by hand under a header it already has.
#
# The headless benchmarks (tapjump_bench) run pinned to one core; the window ones run under
# a virtual X server (xvfb-run) when the build has them. Each figure is a ratio against a
# baseline measured in the same run. Settings from the environment:
#   TAPJUMP_BENCH_CORE   the core to pin to (default: the last one)
#   TAPJUMP_BENCH_ARGS   more arguments for tapjump_bench, e.g. --benchmark_filter=GameFrame
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build_arg=build
readme=""
while (($#)); do
  case "$1" in
    --readme) readme="${2:?run_all.sh: --readme needs the README file}"; shift 2 ;;
    -*) echo "run_all.sh: unknown option $1 (use: run_all.sh [BUILD_DIR] [--readme FILE])" >&2; exit 2 ;;
    *) build_arg="$1"; shift ;;
  esac
done
[[ -z "$readme" || -w "$readme" ]] || { echo "run_all.sh: cannot write $readme" >&2; exit 2; }
build="$(cd "$build_arg" && pwd)"
core="${TAPJUMP_BENCH_CORE:-$(($(nproc) - 1))}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [[ ! -x "$build/tapjump_bench" ]]; then
  echo "run_all.sh: no $build/tapjump_bench; build it with: cmake --build $build --target tapjump_bench" >&2
  exit 1
fi
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$core")

progress() { echo "run_all.sh: $*" >&2; }

# The table rows a program printed ("| what | baseline | the game | ratio | goal |").
rows_of() { grep -E '^\| ' "$1" | grep -vE '^\| what \||^\|---' || true; }

progress "headless benchmarks on core $core (a few minutes)"
# shellcheck disable=SC2086
# SceneLoad/N, RawParse/N, GameFrame/N, RawFrame/N and the *FrameExtra ones are there to
# profile one side; the table takes the two sides timed in turns (LoadAgainstParse/N,
# FrameAgainstRaw/N, ExtraAgainstRaw/P/M).
"${pin[@]}" "$build/tapjump_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  '--benchmark_filter=-^(SceneLoad|RawParse|GameFrame|RawFrame|GameFrameExtra|RawFrameExtra)/' ${TAPJUMP_BENCH_ARGS:-} >"$work/headless.txt"
rows_of "$work/headless.txt" >"$work/rows.txt"

xvfb=()
if command -v xvfb-run >/dev/null; then
  xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
elif [[ -n "${DISPLAY:-}" ]]; then
  xvfb=(env)
fi

# Drawing level 5: the whole frame (sky, fog, far hills, blob shadows) against the same
# frame drawn flat, in one run.
if [[ -x "$build/tapjump_render_bench" && ${#xvfb[@]} -gt 0 ]]; then
  progress "window frame benchmark under Xvfb"
  if "${xvfb[@]}" "${pin[@]}" "$build/tapjump_render_bench" --benchmark_format=json \
      --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
      >"$work/render.json" 2>"$work/render.err"; then
    python3 - "$work/render.json" >>"$work/rows.txt" <<'EOF'
import json, re, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    depth = re.match(r"[^/]+/(\d+)", b["run_name"])
    if depth and b.get("aggregate_name", "median") == "median":
        # Wall time: the software rasteriser draws on threads of its own.
        runs[int(depth.group(1))] = b["real_time"] / {"ns": 1e6, "us": 1e3, "ms": 1.0, "s": 1e-3}[b["time_unit"]]
flat, full = runs.get(0), runs.get(3)
if flat and full:
    print("| window frame, level 5 at 540 x 960 with sky, fog, hills and shadows | "
          "the same frame drawn flat: %.2f ms | %.2f ms | %.2fx | - |" % (flat, full, full / flat))
EOF
  else
    progress "tapjump_render_bench failed: $(tail -1 "$work/render.err")"
  fi
fi

# Start to first present against a bare SDL2 + GL program of the same size, whole processes.
if [[ -x "$build/bare_window" && -f "$here/startup/first_present.py" && ${#xvfb[@]} -gt 0 ]]; then
  progress "window start-up against the bare program under Xvfb"
  if "${xvfb[@]}" "${pin[@]}" python3 "$here/startup/first_present.py" "$build" >"$work/startup.txt" \
      2>"$work/startup.err"; then
    rows_of "$work/startup.txt" >>"$work/rows.txt"
  else
    progress "first_present.py failed: $(tail -1 "$work/startup.err")"
  fi
fi

# The window frame's CPU time and peak memory against a bare GL program drawing the same draws,
# triangles and fragments, whole processes in turns.
if [[ -x "$build/window_frame_game" && -x "$build/window_frame_bare" && ${#xvfb[@]} -gt 0 ]]; then
  progress "window frame CPU and memory against the bare program under Xvfb (about a minute)"
  if "${xvfb[@]}" "${pin[@]}" python3 "$here/window_frame/window_frame.py" "$build" \
      >"$work/window_frame.txt" 2>"$work/window_frame.err"; then
    rows_of "$work/window_frame.txt" >>"$work/rows.txt"
  else
    progress "window_frame.py failed: $(tail -1 "$work/window_frame.err")"
  fi
fi

cpu="$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //' || true)"
os="$(. /etc/os-release 2>/dev/null && echo "$PRETTY_NAME" || uname -s)"
type="$(grep -m1 '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt" 2>/dev/null | sed 's/.*=//' || true)"
{
  echo "Made on $(date -u +%F) on ${cpu:-an unknown CPU}, $(nproc) cores ($os, ${type:-unknown} build," \
    "pinned to core $core)."
  echo
  echo "| what | baseline | the game | ratio | goal |"
  echo "|---|---|---|---|---|"
  cat "$work/rows.txt"
} >"$work/table.txt"
cat "$work/table.txt"
[[ -n "$readme" ]] || exit 0
python3 - "$readme" "$work/table.txt" <<'EOF'
import os, sys
path = sys.argv[1]
table = open(sys.argv[2], encoding="utf-8").read().rstrip("\n").split("\n")
lines = open(path, encoding="utf-8").read().split("\n")
section = lines.index("## Performance") if "## Performance" in lines else len(lines)
start = next((i for i in range(section, len(lines)) if lines[i].startswith("Made on ")), len(lines))
first = next((i for i in range(start, len(lines)) if lines[i].startswith("|")), None)
if first is None or any(line.startswith("#") for line in lines[section + 1:first]):
    sys.exit("run_all.sh: %s has no \"Made on\" line and table under \"## Performance\"; "
             "the table above is not in it" % path)
end = first
while end + 1 < len(lines) and lines[end + 1].startswith("|"):
    end += 1
lines[start:end + 1] = table
with open(path + ".new", "w", encoding="utf-8") as out:
    out.write("\n".join(lines))
os.replace(path + ".new", path)
EOF
progress "the table is in $readme"
