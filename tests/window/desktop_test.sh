#!/bin/sh
# The game under a window manager on a laptop-sized screen (Xvfb 1366x768 with openbox): the
# first window lies wholly inside the screen, title bar included, at 9:16; and a mute change
# made just before the window is minimised survives a SIGKILL right after; keys typed on the
# X server reach the game (Ctrl+Q quits it); and F11 lays the screen out as a start in
# fullscreen does, picture for picture.
# Usage: desktop_test.sh PATH_TO_TAPJUMP
set -eu

bin=${1:?usage: desktop_test.sh PATH_TO_TAPJUMP}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in xvfb-run openbox xdotool xprop xwininfo import compare; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool is missing; the project's setup script installs it"
done
unset SDL_VIDEODRIVER

timeout 120 xvfb-run -a -s "-screen 0 1366x768x24" sh -c '
  bin=$1 work=$2
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  # Starts level 1 saving into folder $1, logging to $2, with any further flags: sets pid and
  # win, the game window.
  start_game() {
    save=$1 log=$2
    shift 2
    SDL_AUDIODRIVER=dummy "$bin" --level 1 --save-dir "$save" "$@" >"$log" 2>&1 &
    pid=$!
    tries=0
    until win=$(xdotool search --name "^TapJump$" 2>/dev/null | head -1) && [ -n "$win" ]; do
      tries=$((tries + 1))
      if [ "$tries" -gt 200 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "the window never appeared"; cat "$log"; kill "$pid" "$wm" 2>/dev/null; exit 3
      fi
      sleep 0.1
    done
    sleep 1.5
    # On a software rasteriser the game opens its window a second time, without
    # multisampling: the window to look at is the one there now.
    win=$(xdotool search --name "^TapJump$" | tail -1)
  }
  start_game "$work/save" "$work/game.log"
  # xwininfo gives the client area on the root window; xdotool adds the frame in once more.
  info=$(xwininfo -id "$win")
  X=$(echo "$info" | sed -n "s/.*Absolute upper-left X: *//p")
  Y=$(echo "$info" | sed -n "s/.*Absolute upper-left Y: *//p")
  WIDTH=$(echo "$info" | sed -n "s/^ *Width: *//p")
  HEIGHT=$(echo "$info" | sed -n "s/^ *Height: *//p")
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed "s/.*= //; s/,//g")
  set -- $extents
  left=${1:-0} right=${2:-0} top=${3:-0} bottom=${4:-0}
  echo "window ${WIDTH}x${HEIGHT} at ${X},${Y}, frame $left $right $top $bottom"
  status=0
  [ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] &&
    [ $((X + WIDTH + right)) -le 1366 ] && [ $((Y + HEIGHT + bottom)) -le 768 ] || {
    echo "the framed window does not lie inside the 1366x768 screen"; status=4; }
  [ "$top" -gt 0 ] || { echo "no title bar was reported: is the window manager running?"; status=4; }
  diff=$((WIDTH * 16 - HEIGHT * 9))
  [ "${diff#-}" -le 16 ] || { echo "the window is not 9:16"; status=4; }

  # The sound button: 110 by 260 canvas units from the top-left corner, 1080 to the width.
  # A click and a minimise in one poll would pause the game before the click reached it, so
  # the game is given time to play it first, even on a busy machine.
  xdotool mousemove --window "$win" $((WIDTH * 110 / 1080)) $((WIDTH * 260 / 1080)) click 1
  sleep 1.5
  if grep -q "^SoundIconOn 1" "$work/save/progress.sav" 2>/dev/null; then
    echo "the mute change was on disk before the minimise: this proves nothing"; status=4
  fi
  xdotool windowminimize "$win"
  sleep 1
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null

  # Keys as a keyboard types them (XTEST, through the X input method) into the focused window.
  start_game "$work/keys" "$work/keys.log"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  xdotool key ctrl+q
  tries=0
  while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      echo "Ctrl+Q typed on the X server did not quit the game"; kill "$pid"; status=4; break
    fi
    sleep 0.1
  done
  if [ "$tries" -le 100 ]; then
    if wait "$pid"; then
      echo "keys: Ctrl+Q quit the game"
    else
      echo "the game ended with an error after Ctrl+Q"; cat "$work/keys.log"; status=4
    fi
  fi

  # The whole screen into $1 once it holds still: what a start sets going (coins counted up
  # and flown in) takes a few seconds, and is over when two pictures half a second apart are
  # the same.
  settled_shot() {
    sleep 3
    import -window root "$1"
    tries=0
    while [ "$tries" -lt 20 ]; do
      sleep 0.5
      import -window root "$1.next"
      moved=$(compare -metric AE -fuzz 8% "$1" "$1.next" null: 2>&1)
      mv "$1.next" "$1"
      [ "${moved%%[!0-9]*}" -le 50 ] 2>/dev/null && return 0
      tries=$((tries + 1))
    done
  }
  # The whole screen at a start in fullscreen, then after F11 in a window: the same picture.
  start_game "$work/full" "$work/full.log" --fullscreen
  settled_shot "$work/started-full.png"
  kill "$pid"; wait "$pid" 2>/dev/null
  start_game "$work/f11" "$work/f11.log"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  xdotool key F11
  settled_shot "$work/after-f11.png"
  kill "$pid"; wait "$pid" 2>/dev/null
  # Pixels that differ by more than a little; a HUD left in a column differs by most of them.
  differ=$(compare -metric AE -fuzz 8% "$work/started-full.png" "$work/after-f11.png" null: 2>&1)
  echo "F11: $differ pixels differ from a start in fullscreen"
  [ "${differ%%[!0-9]*}" -le 2000 ] 2>/dev/null ||
    { echo "F11 does not lay the screen out as a start in fullscreen"; status=4; }
  kill "$wm" 2>/dev/null
  exit $status
' desktop-test "$bin" "$work" >"$work/run.log" 2>&1 || {
  sed 's/^/  | /' "$work/run.log" >&2
  fail "the desktop run failed"
}
grep '^window ' "$work/run.log"
echo "ok: the first window lies inside the screen, title bar included, at 9:16"
grep -q '^SoundIconOn 1' "$work/save/progress.sav" 2>/dev/null || {
  sed 's/^/  | /' "$work/run.log" >&2
  fail "the mute change made before minimising was lost to the kill"
}
echo "ok: minimise then SIGKILL keeps the mute change"

grep -q '^keys: Ctrl+Q quit the game' "$work/run.log" || {
  sed 's/^/  | /' "$work/run.log" >&2
  fail "keys typed on the X server"
}
echo "ok: Ctrl+Q typed on the X server quits the game"

grep '^F11: ' "$work/run.log"
grep -q '^F11 does not' "$work/run.log" && {
  sed 's/^/  | /' "$work/run.log" >&2
  fail "F11 in a window"
}
echo "ok: F11 lays the screen out as a start in fullscreen does"
