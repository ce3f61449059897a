# Sourced by the screenshot tools: a real X screen (Xvfb with openbox) that is torn down on exit,
# a scratch folder, and the game launched in a window on it.
# x_session NAME WxH: checks the tools, starts the screen and sets $work; NAME prefixes messages.
# Then: open_window SAVE [game flags...], quit, shot FILE (of the window, into $out).
x_session() {
  x_name=$1
  local tool
  for tool in Xvfb openbox xdotool import; do
    command -v "$tool" >/dev/null || { echo "$x_name: $tool is missing" >&2; exit 1; }
  done
  display=:$((90 + RANDOM % 200))
  Xvfb "$display" -screen 0 "$2x24" >/dev/null 2>&1 &
  xvfb=$!
  game=""
  wm=""
  work=$(mktemp -d)
  trap x_session_end EXIT
  sleep 1
  DISPLAY=$display openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  export DISPLAY=$display
}
x_session_end() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill $wm "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
# A fresh game on the save folder SAVE; waits for its window and settles $win on it.
open_window() {
  local save=$1
  shift
  mkdir -p "$save"
  "$bin" --save-dir "$save" "$@" >/dev/null 2>&1 &
  game=$!
  win=""
  for _ in $(seq 50); do
    win=$(xdotool search --pid "$game" --onlyvisible 2>/dev/null | tail -1 || true)
    [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || { echo "$x_name: no game window" >&2; exit 1; }
  sleep "${SETTLE:-1.5}"
  # A software rasteriser opens the window a second time: the one to drive is the last.
  win=$(xdotool search --pid "$game" --onlyvisible | tail -1)
}
quit() { kill "$game"; wait "$game" 2>/dev/null || true; game=""; }
shot() { import -window "$win" "$out/$1"; echo "wrote $out/$1"; }
