#!/usr/bin/env bash
# Takes the README's pictures of the extras from launches of the game in a real X window
# (Xvfb with openbox), tapped with xdotool: the win panel with the time and the stars, the map
# of the worlds, the daily reward and the shop's next-skin bar. The saves are made first with
# the headless runner, playing the shipped replays of levels 1 to 5 with the extras on.
# Usage: tools/take_extras_screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build}/tapjump
out=${2:-$here/docs/screenshots}
mkdir -p "$out"
day=2027-01-04
yesterday_number=20821  # 2027-01-03 as a day number

# shellcheck source=tools/x_session.sh
. "$here/tools/x_session.sh"
x_session take_extras_screenshots 1280x1024

headless() {  # headless SAVE FLAGS... < script
  local save=$1
  shift
  "$bin" --headless --extras --today "$day" --save-dir "$save" --script - "$@" >/dev/null
}

# A player who won levels 1 to 5 (some faster than others) and reached level 6.
progress=$work/progress
mkdir -p "$progress"
for n in 1 2 3 4 5; do
  name=$(printf 'level%02d' "$n")
  flags=(--level "$n")
  # Level 3 played slowly: fewer stars.
  if [ "$n" = 3 ]; then
    sed '0,/^wait \([0-9.]*\)$/s//wait 2.5/' "$here/assets/replays/$name.txt"
  else
    cat "$here/assets/replays/$name.txt"
  fi | { cat; printf 'wait 4\nclick Canvas/ContinueButton\nwait 0.5\nquit\n'; } | headless "$progress" "${flags[@]}"
done
printf 'prefs set CoinAmount 320\nprefs set DailyLastDay 20822\nquit\n' | headless "$progress" --level 1

launch() {  # launch SAVE [game flags...]
  local save=$1
  shift
  open_window "$save" --today "$day" "$@"
}
tap() { xdotool mousemove --window "$win" "$1" "$2" click 1; }

# 1. Level 1 won faster than before: the time, NEW BEST, three stars and the next-skin bar.
cp -r "$progress" "$work/win"
printf 'prefs set BestTime001 6500\nquit\n' | headless "$work/win" --level 1
launch "$work/win" --level 1
tap 270 560
sleep 2
tap 270 560
sleep 0.7
tap 270 560
sleep 2.5
tap 270 560
sleep 3.2
shot extras-win.png
quit

# 2. The map of the worlds.
launch "$progress" --scene WorldMap
shot extras-map.png
quit

# 3. The daily reward on the third day in a row.
cp -r "$progress" "$work/daily"
printf 'prefs set DailyLastDay %s\nprefs set DailyStreak 2\nquit\n' "$yesterday_number" |
  "$bin" --headless --level 1 --save-dir "$work/daily" --script - >/dev/null
launch "$work/daily" --level 2
sleep 0.3
shot extras-daily.png
quit

# 4. The shop with the bar toward the next skin.
launch "$progress" --scene MainMenuScene
shot extras-shop.png
quit
