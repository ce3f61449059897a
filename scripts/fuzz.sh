#!/usr/bin/env bash
# Runs the fuzz targets for as long as one wants, in the ASan+UBSan build (made if needed).
# Usage: scripts/fuzz.sh [TARGET] [SECONDS]   TARGET: scene_loader, scene_play, save_reader,
#        script_parser, headless_run, replay_reader (default: each in turn); SECONDS default 600.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(scene_loader scene_play save_reader script_parser headless_run replay_reader)
[ $# -ge 1 ] && [ -n "$1" ] && targets=("$1")
seconds=${2:-600}
if [ ! -f build-asan/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAPJUMP_WINDOW=OFF -DTAPJUMP_WERROR=ON -DTAPJUMP_SANITIZE=address,undefined -DTAPJUMP_FUZZ=ON >/dev/null
fi
cmake --build build-asan --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"
status=0
for t in "${targets[@]}"; do
  case "$t" in
    scene_loader | scene_play) seeds=assets/scenes dict=json.dict ;;
    save_reader) seeds=tests/fuzz/seeds/save dict=save.dict ;;
    script_parser | headless_run | replay_reader) seeds=assets/replays dict=script.dict ;;
    *) echo "fuzz: unknown target $t" >&2; exit 2 ;;
  esac
  mkdir -p "build-asan/fuzz/corpus-$t"
  echo "== fuzz_$t for $seconds s (log: build-asan/fuzz/$t.log)"
  log="build-asan/fuzz/$t.log"
  if build-asan/tests/fuzz/fuzz_"$t" -max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=1 \
    -timeout=20 -rss_limit_mb=2048 -dict="tests/fuzz/$dict" -artifact_prefix="build-asan/fuzz/$t-" \
    "build-asan/fuzz/corpus-$t" "$seeds" >"$log" 2>&1; then
    grep -E "^(Done|stat::number_of_executed_units)" "$log"
  else
    tail -n 40 "$log"
    echo "fuzz: fuzz_$t found a fault; the input is build-asan/fuzz/$t-*" >&2
    status=1
  fi
done
exit $status
