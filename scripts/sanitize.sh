#!/usr/bin/env bash
# Sanitizer passes of CI, each in a build folder of its own with clang and no window, with
# warnings as errors (so a warning only clang gives cannot slip in), building only the targets
# the pass runs (tests of other executables show as _NOT_BUILT and are skipped):
#   address  ASan+UBSan build of the whole test suite and the fuzz targets; runs the tests,
#            then each fuzz target for TAPJUMP_FUZZ_SECONDS (default 10) from its seeds. The
#            removal sweep runs here on level 3, the main menu and the sample only: level 3
#            has every component and every field that any level has, and under ASan a level's
#            sweep takes about six times as long as in the plain pass, which sweeps them all.
#   thread   TSan build of the advert and runtime tests (the advert network has a thread).
# Usage: scripts/sanitize.sh [address|thread]...   (no argument: both)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "sanitize: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
fuzz_seconds=${TAPJUMP_FUZZ_SECONDS:-10}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

configure() {  # folder, extra cmake arguments...
  local dir=$1
  shift
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAPJUMP_WINDOW=OFF -DTAPJUMP_WERROR=ON "$@" >/dev/null
}

pass_address() {
  echo "== sanitize: ASan+UBSan tests and fuzz targets"
  configure build-asan -DTAPJUMP_SANITIZE=address,undefined -DTAPJUMP_FUZZ=ON \
    -DTAPJUMP_FUZZ_SECONDS="$fuzz_seconds"
  local fuzz_targets
  fuzz_targets=$(cd tests/fuzz && ls ./*_fuzz.cpp | sed 's|^\./|fuzz_|; s|_fuzz\.cpp$||')
  # shellcheck disable=SC2086
  cmake --build build-asan --parallel "$jobs" --target tapjump tapjump_tests $fuzz_targets
  (cd build-asan && ctest --output-on-failure --parallel "$jobs" -LE fuzz \
    -E "_NOT_BUILT$|RemovalSweep\..*/(Level(0[124-9]|[1-9][0-9])|WorldMap)")
  local status=0
  (cd build-asan && ctest --output-on-failure --parallel "$jobs" -L fuzz) || status=1
  # Executions per target, from libFuzzer's final statistics.
  awk '/Testing: fuzz_/ { name = $3 } /^stat::number_of_executed_units:/ { print "  " name ": " $2 " executions in '"$fuzz_seconds"' s" }' \
    build-asan/Testing/Temporary/LastTest.log
  [ $status -eq 0 ] || { echo "sanitize: a fuzz target failed; its input is in build-asan/fuzz/" >&2; exit 1; }
}

pass_thread() {
  echo "== sanitize: TSan advert and runtime tests"
  configure build-tsan -DTAPJUMP_SANITIZE=thread \
    "-DTAPJUMP_TEST_GLOB=tests/ads/*.cpp;tests/platform/ads/*.cpp;tests/platform/load/scene_loader_test.cpp;tests/platform/runtime_test.cpp;tests/platform/scene/*.cpp;tests/platform/time/*.cpp;tests/app/headless/headless_runner_test.cpp"
  cmake --build build-tsan --parallel "$jobs" --target tapjump tapjump_tests
  (cd build-tsan && ctest --output-on-failure --parallel "$jobs" -E "_NOT_BUILT$")
}

passes=("$@")
[ ${#passes[@]} -eq 0 ] && passes=(address thread)
for p in "${passes[@]}"; do
  case "$p" in
    address) pass_address ;;
    thread) pass_thread ;;
    *) echo "usage: scripts/sanitize.sh [address|thread]..." >&2; exit 2 ;;
  esac
done
