#!/bin/sh
# `cmake --install` into a fresh prefix gives a game that runs from anywhere: the headless
# level-1 replay wins from an unrelated folder, a moved prefix reads its own assets (not the
# source tree's), the window renders under Xvfb, and the desktop entry, AppStream metainfo,
# icons and man page are where a desktop looks and pass their validators.
# Usage: install_test.sh BUILD_DIR CMAKE
set -eu

build=${1:?usage: install_test.sh BUILD_DIR CMAKE}
cmake=${2:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
show() {
  sed 's/^/  | /' "$1" >&2
}

for tool in desktop-file-validate appstreamcli xvfb-run identify; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool is missing; the project's setup script installs it"
done

prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
  show "$work/install.log"
  fail "cmake --install failed"
}

for f in bin/tapjump libexec/tapjump/tapjump-window share/tapjump/scenes/build.json share/tapjump/replays/level01.txt \
  share/tapjump/LICENSE share/applications/org.tapjump.TapJump.desktop \
  share/metainfo/org.tapjump.TapJump.metainfo.xml share/man/man6/tapjump.6; do
  [ -s "$prefix/$f" ] || fail "$f was not installed"
done
for size in 48 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tapjump.png"
  [ -s "$icon" ] || fail "no ${size}px icon"
  got=$(identify -format '%wx%h' "$icon")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}px icon is $got"
done
echo "ok: installed files and icons in place"

desktop-file-validate "$prefix/share/applications/org.tapjump.TapJump.desktop" >"$work/desktop.log" 2>&1 || {
  show "$work/desktop.log"
  fail "desktop-file-validate refused the desktop entry"
}
appstreamcli validate --no-net "$prefix/share/metainfo/org.tapjump.TapJump.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || {
  show "$work/appstream.log"
  fail "appstreamcli refused the metainfo"
}
grep -q '^\.TH TAPJUMP 6' "$prefix/share/man/man6/tapjump.6" &&
  grep -q -- 'fullscreen' "$prefix/share/man/man6/tapjump.6" ||
  fail "the man page is not the --help text"
echo "ok: desktop entry, metainfo and man page pass"

# From an unrelated folder, with no hint where the assets are.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
env -u TAPJUMP_ASSETS "$prefix/bin/tapjump" --headless --level 1 \
  --script "$prefix/share/tapjump/replays/level01.txt" --save-dir "$work/save" \
  >"$work/replay.log" 2>&1 || {
  show "$work/replay.log"
  fail "the installed headless replay did not exit 0"
}
grep -q 'Hit Finish Line' "$work/replay.log" || {
  show "$work/replay.log"
  fail "the installed level-1 replay did not win"
}
echo "ok: the installed level-1 replay wins from another folder"

# A moved prefix reads its own assets: with a scene taken out of the copy, the copy says so,
# naming its own path; the source tree still has the scene, so a fallback to it would pass.
mv "$prefix" "$work/moved"
rm "$work/moved/share/tapjump/scenes/Level02.json"
set +e
env -u TAPJUMP_ASSETS "$work/moved/bin/tapjump" --headless --level 2 --save-dir "$work/save2" \
  </dev/null >"$work/moved.log" 2>&1
rc=$?
set -e
[ "$rc" -ne 0 ] && grep -q "$work/moved/share/tapjump/scenes/Level02.json" "$work/moved.log" || {
  show "$work/moved.log"
  fail "the moved prefix did not read its own assets (exit $rc)"
}
echo "ok: a moved prefix reads its own assets"

unset SDL_VIDEODRIVER
shot="$work/shot.png"
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" env -u TAPJUMP_ASSETS \
  "$work/moved/bin/tapjump" --level 1 --screenshot "$shot" --frames 30 --save-dir "$work/save3" \
  >"$work/shot.log" 2>&1 || {
  show "$work/shot.log"
  fail "the installed game's screenshot run did not exit 0"
}
[ -s "$shot" ] || fail "no screenshot was written"
echo "ok: the installed game renders a screenshot from another folder"
