#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages) and builds tapjump into build/.
# Usage: scripts/setup.sh [play|test]
#   play: only what playing needs, and only the game (no GoogleTest, no benchmarks)
#   test: everything, tests and benchmarks included (the default)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-test}
case "$mode" in
  play | test) ;;
  *)
    echo "usage: scripts/setup.sh [play|test]" >&2
    exit 2
    ;;
esac

# To build and play.
packages=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libepoxy-dev
  libbox2d-dev libtweeny-dev nlohmann-json3-dev libglm-dev libcli11-dev
  fonts-dejavu-core libgl1-mesa-dri)
# To test: the test frameworks, a virtual X server with a window manager and the tools that
# look at its windows and pictures, the validators of the installed desktop files, and
# gettext's checker of the translators' PO files.
if [ "$mode" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils openbox imagemagick
    desktop-file-utils appstream gettext)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
testing=ON
target=()
if [ "$mode" = play ]; then
  testing=OFF
  target=(--target tapjump)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAPJUMP_WERROR="$werror" \
  -DBUILD_TESTING="$testing" >/dev/null
cmake --build build --parallel "$(nproc)" "${target[@]}"
