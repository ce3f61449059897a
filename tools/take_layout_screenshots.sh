#!/usr/bin/env bash
# Takes the README's pictures of the end panels, the shut drop-down, the pause over an advert
# and fullscreen by F11, on a laptop-sized screen (Xvfb 1366x768 with openbox), from fresh
# launches tapped with xdotool. Usage: tools/take_layout_screenshots.sh [BUILD_DIR] [OUT_DIR]
# Needs xvfb, openbox, xdotool and imagemagick (scripts/setup.sh installs them).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build}/tapjump
out=${2:-$here/docs/screenshots}
mkdir -p "$out"
# shellcheck source=tools/x_session.sh
. "$here/tools/x_session.sh"
x_session take_layout_screenshots 1366x768

# launch NAME [game flags...]: a fresh game on an empty save folder.
launch() {
  local save=$work/$1
  shift
  SETTLE=2 open_window "$save" "$@"
}
# The window fits the screen's height, 414 x 736: canvas units times 414 / 1080.
at() { echo $(($1 * 414 / 1080)) $(((1920 - $2) * 736 / 1920)); }
tap() { xdotool mousemove --window "$win" $(at "$1" "$2") click 1; }
screen() { import -window root "$out/$1"; echo "wrote $out/$1"; }

# 1. The fall: a double jump from the start into the gap (assets/replays/level01-fall.txt).
# From a launch, as a player starts: "+500" is still loading, and says so.
launch fall
tap 540 820
sleep 0.7
tap 540 820
sleep 3
shot fall.png
quit

# 2. The win, once NEXT LEVEL is up: the bar full, the coins counted in.
launch win --level 1
tap 540 820
sleep 2
tap 540 820
sleep 0.7
tap 540 820
sleep 2.5
tap 540 820
sleep 4.5
shot win-full-bar.png
quit

# 3. The settings drop-down shut: the gear on its tile.
launch gear --level 1
tap 110 1810
sleep 1
shot gear-closed.png
quit

# 4. A level and the shop after F11 in a window: the whole screen, laid out again.
launch full-level --level 2
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
xdotool key F11
sleep 3
screen fullscreen-level.png
quit
launch full-shop --scene MainMenuScene
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
xdotool key F11
sleep 3
screen fullscreen-shop.png
quit

# 5. Escape over the +500 advert: the pause overlay hides it whole.
launch pause-advert --level 2
sleep 5
tap 790 150
sleep 1.2
xdotool key --window "$win" Escape
sleep 0.6
shot pause-advert.png
quit
