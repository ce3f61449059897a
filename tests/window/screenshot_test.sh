#!/bin/sh
# The game in a real X window under Xvfb: level 1 renders a picture of the window's size, a
# SIGTERM quits cleanly and writes the save file, and with no display there is one line and 1.
# Usage: screenshot_test.sh PATH_TO_TAPJUMP
set -eu

bin=${1:?usage: screenshot_test.sh PATH_TO_TAPJUMP}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
show() {
  sed 's/^/  | /' "$1" >&2
}

for tool in xvfb-run identify convert; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool is missing; the project's setup script installs xvfb and imagemagick"
done

# The real X server path, not SDL's offscreen driver.
unset SDL_VIDEODRIVER
screen="-screen 0 1280x1024x24"

# 1. A screenshot of level 1 after 20 frames.
shot="$work/level.png"
if ! timeout 120 xvfb-run -a -s "$screen" "$bin" --level 1 --screenshot "$shot" --frames 20 \
  --save-dir "$work/save-shot" >"$work/shot.log" 2>&1; then
  show "$work/shot.log"
  fail "the screenshot run did not exit 0"
fi
[ -s "$shot" ] || fail "no PNG was written at $shot"
size=$(identify -format '%wx%h' "$shot")
[ "$size" = "540x960" ] || fail "the screenshot is $size, the window is 540x960"
colours=$(convert "$shot" -format '%k' info:)
[ "$colours" -gt 50 ] || fail "the screenshot has only $colours colours: nothing was drawn"
echo "ok: level 1 screenshot, $size, $colours colours"

# 2. SIGTERM while playing: exit 0, and the save file is written on the way out. The file is
# removed just before the signal, so only the quit can have written it.
save="$work/save-term"
if ! timeout 120 xvfb-run -a -s "$screen" sh -c '
  bin=$1 save=$2
  "$bin" --level 1 --save-dir "$save" &
  pid=$!
  if command -v xdotool >/dev/null 2>&1; then
    tries=0
    until xdotool search --name "^TapJump$" >/dev/null 2>&1; do
      tries=$((tries + 1))
      if [ "$tries" -gt 200 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "the window never appeared"
        kill "$pid" 2>/dev/null
        exit 3
      fi
      sleep 0.1
    done
  fi
  sleep 2
  kill -0 "$pid" || { echo "the game ended by itself"; exit 3; }
  rm -f "$save/progress.sav"
  kill -TERM "$pid"
  wait "$pid"
' term-test "$bin" "$save" >"$work/term.log" 2>&1; then
  show "$work/term.log"
  fail "the game did not exit 0 on SIGTERM"
fi
[ -s "$save/progress.sav" ] || {
  show "$work/term.log"
  fail "the save file was not written when the game quit"
}
echo "ok: SIGTERM quits with 0 and writes the save file"

# 3. No display at all: one clear line, exit 1, no hang. Without a runtime folder no Wayland
# compositor of the desktop running this test can be reached either.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR timeout 30 "$bin" --level 1 --save-dir "$work/save-none" \
  >"$work/none.log" 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] || {
  show "$work/none.log"
  fail "with no display the exit code is $rc, not 1"
}
lines=$(wc -l <"$work/none.log")
[ "$lines" -eq 1 ] || {
  show "$work/none.log"
  fail "with no display the game printed $lines lines, not one"
}
grep -q 'xvfb-run -a' "$work/none.log" && grep -q -- '--headless' "$work/none.log" || {
  show "$work/none.log"
  fail "the no-display line does not point to xvfb-run -a and --headless"
}
[ ! -e "$work/save-none" ] || fail "with no display a save folder was still made"
echo "ok: no display gives one line and exit 1"
