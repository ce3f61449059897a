#!/usr/bin/env bash
# Takes the README's pictures from fresh launches of the game in a real X window (Xvfb with
# openbox), tapped with xdotool. Usage: tools/take_screenshots.sh [BUILD_DIR] [OUT_DIR]
# Needs xvfb, openbox, xdotool and imagemagick (scripts/setup.sh installs the first and last).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build}/tapjump
out=${2:-$here/docs/screenshots}
mkdir -p "$out"
# shellcheck source=tools/x_session.sh
. "$here/tools/x_session.sh"
x_session take_screenshots 1280x1024

# launch NAME [game flags...]: a fresh game on an empty save folder (or $SAVE when set).
launch() {
  local save=${SAVE:-$work/$1}
  shift
  open_window "$save" "$@"
}
# Window coordinates are half the canvas's at the default 540 x 960 window.
tap() { xdotool mousemove --window "$win" "$1" "$2" click 1; }

# A balance for the rich screens, written as the game would save it.
rich=$work/rich
mkdir -p "$rich"
printf 'prefs set CoinAmount 2147483647\nquit\n' |
  "$bin" --headless --level 1 --save-dir "$rich" --script - >/dev/null

# 1. A first launch: the settings drop-down is open on the sound and shop buttons.
launch first
shot level.png
# 2. A tap on the play area: of the drop-down only the sound button stays, and it works.
tap 270 560
sleep 0.35
tap 54 130
sleep 0.5
shot playing.png
quit

# 3. The +500 advert once it is ready.
launch advert --level 2
sleep 6
tap 395 882
sleep 1.2
shot advert.png
quit

# Level 1 won as in assets/replays/level01.txt: the confetti.
win_level1() {
  tap 270 560
  sleep 2
  tap 270 560
  sleep 0.7
  tap 270 560
  sleep 2.5
  tap 270 560
  sleep 0.9
}

# 4. The win.
launch win
win_level1
shot win.png
quit

# 5. The largest balance beside the titles, in a level and in the shop.
SAVE=$rich launch rich --level 5
shot level-rich.png
quit
SAVE=$rich launch shop --scene MainMenuScene
shot shop.png
quit

# 6. The level, the win panel and the shop in German and in Russian.
for language in de ru; do
  launch "first-$language" --language "$language"
  shot "level-$language.png"
  quit
  launch "win-$language" --language "$language"
  win_level1
  shot "win-$language.png"
  quit
  SAVE=$rich launch "shop-$language" --scene MainMenuScene --language "$language"
  shot "shop-$language.png"
  quit
done

# 7. The first level of each world of five, its first second, on a day whose reward was taken.
day=2027-01-04
day_number=20822  # 2027-01-04 as a day number
for n in 1 6 11 16 21 26; do
  save=$work/world$n
  mkdir -p "$save"
  printf 'prefs set DailyLastDay %s\nquit\n' "$day_number" |
    "$bin" --headless --extras --today "$day" --level 1 --save-dir "$save" --script - >/dev/null
  "$bin" --save-dir "$save" --today "$day" --level "$n" --screenshot "$out/world-level$n.png" \
    --frames 60 >/dev/null 2>&1
  echo "wrote $out/world-level$n.png"
done
