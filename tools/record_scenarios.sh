#!/usr/bin/env bash
# Records the expected output of the extras' scenarios, tests/extras/scenarios/NAME.txt: each
# "#> FLAGS" line starts a run of `tapjump --headless --extras FLAGS` on one save folder shared
# by the scenario's runs; NAME.expected holds "== run FLAGS" and the run's whole output, run
# after run. Run it on purpose and review the diff.
#   tools/record_scenarios.sh build/tapjump [NAME...]
set -euo pipefail
if [[ $# -lt 1 ]]; then
  echo "usage: $0 path/to/tapjump [NAME...]" >&2
  exit 2
fi
bin=$(realpath "$1")
shift
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/tests/extras/scenarios"
names=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
  for f in "$dir"/*.txt; do names+=("$(basename "$f" .txt)"); done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in "${names[@]}"; do
  src="$dir/$name.txt"
  [[ -f $src ]] || { echo "$src: no such scenario" >&2; exit 1; }
  rm -rf "$work/save" "$work"/run*
  mkdir -p "$work/save"
  # Split the scenario into its runs.
  awk -v out="$work/run" 'BEGIN { n = -1 }
    /^#>/ { n++; print substr($0, 3) > (out n ".flags"); printf "" > (out n ".script"); next }
    n >= 0 { print >> (out n ".script") }' "$src"
  : >"$work/out"
  for flags in "$work"/run*.flags; do
    base=${flags%.flags}
    read -r -a f <"$flags" || true
    echo "== run${f[*]/#/ }" | sed 's/  */ /g' >>"$work/out"
    if ! "$bin" --headless --extras "${f[@]}" --assets "$root/assets" --save-dir "$work/save" \
        --script "$base.script" >>"$work/out" 2>"$work/err"; then
      echo "$name: the runner failed:" >&2
      cat "$work/err" >&2
      exit 1
    fi
    if [[ -s $work/err ]]; then
      echo "$name: the runner wrote to standard error:" >&2
      cat "$work/err" >&2
      exit 1
    fi
  done
  mv "$work/out" "$dir/$name.expected"
  echo "recorded $name"
done
