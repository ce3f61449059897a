#!/usr/bin/env bash
# Records the expected output of each replay listed in assets/replays/replays.list:
# the replay with after-each.script appended, run headless from an empty save folder, its whole
# standard output written to assets/replays/NAME.expected. Run it on purpose, after a change
# that is meant to change what a replay prints, and review the diff.
#   tools/record_replays.sh build/tapjump [NAME...]
set -euo pipefail
if [[ $# -lt 1 ]]; then
  echo "usage: $0 path/to/tapjump [NAME...]" >&2
  exit 2
fi
bin=$(realpath "$1")
shift
root=$(cd "$(dirname "$0")/.." && pwd)
replays="$root/assets/replays"
only=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wanted() {
  [[ ${#only[@]} -eq 0 ]] && return 0
  local n
  for n in "${only[@]}"; do [[ $n == "$1" ]] && return 0; done
  return 1
}

recorded=0
lineno=0
while IFS= read -r line || [[ -n $line ]]; do
  lineno=$((lineno + 1))
  line=${line%%#*}
  read -r -a row <<<"$line" || true
  [[ ${#row[@]} -eq 0 ]] && continue
  name=${row[0]}
  case "${row[1]:-}/${#row[@]}" in
    boot/2) start=(--boot) ;;
    level/3) start=(--level "${row[2]}") ;;
    scene/3) start=(--scene "${row[2]}") ;;
    *) echo "$replays/replays.list:$lineno: expected NAME boot, NAME level N or NAME scene NAME" >&2
       exit 2 ;;
  esac
  wanted "$name" || continue
  [[ -f $replays/$name.txt ]] || { echo "$replays/$name.txt: no such replay" >&2; exit 1; }
  save="$work/$name.save"
  mkdir -p "$save"
  cat "$replays/$name.txt" "$replays/after-each.script" >"$work/$name.script"
  echo "recording $name (${start[*]})"
  if ! "$bin" --headless "${start[@]}" --assets "$root/assets" --save-dir "$save" \
      --script "$work/$name.script" >"$work/$name.out" 2>"$work/$name.err"; then
    echo "$name: the runner failed:" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  if [[ -s $work/$name.err ]]; then
    echo "$name: the runner wrote to standard error (not recorded):" >&2
    cat "$work/$name.err" >&2
  fi
  mv "$work/$name.out" "$replays/$name.expected"
  recorded=$((recorded + 1))
done <"$replays/replays.list"
echo "recorded $recorded replay(s) in $replays"
