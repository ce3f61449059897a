#!/usr/bin/env bash
# Builds tapjump for the browser (WebAssembly, WebGL 2) into build-web/: tapjump.html, .js,
# .wasm and .data (the packed assets).
#
# Debian 12 packages Emscripten but no SDL2 for it, so the libraries the game links are built
# here for wasm from Debian's own source packages (apt-get source, through a deb-src list and
# an apt state of this script's own under build-web/deps/apt; the system's apt lists are not
# touched). Each library is built once and kept under build-web/deps until its Debian version
# or its recipe below changes. Header-only libraries come from their Debian packages as they
# are. Nothing else is downloaded.
#
# Environment: JOBS (parallel jobs, default nproc), TAPJUMP_WEB_OUT (output folder, default
# build-web), TAPJUMP_DEBIAN_MIRROR (default http://deb.debian.org/debian).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${TAPJUMP_WEB_OUT:-$root/build-web}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
deps="$out/deps"
prefix="$deps/prefix"
jobs="${JOBS:-$(nproc)}"
mirror="${TAPJUMP_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

say() { echo "build-web: $*"; }
die() {
  echo "build-web: $*" >&2
  exit 1
}

# --- Packages from Debian: the compiler and the header-only libraries -------------------------
packages=(emscripten binaryen cmake ninja-build dpkg-dev xz-utils bzip2 debian-archive-keyring
  nlohmann-json3-dev libglm-dev libtweeny-dev libcli11-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- An apt of our own, for source packages only ----------------------------------------------
# shellcheck disable=SC1091
suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$suite" ] || die "cannot tell the Debian suite from /etc/os-release"
aptdir="$deps/apt"
apt_opts=(-o "Dir::Etc::SourceList=$aptdir/sources.list" -o "Dir::Etc::SourceParts=$aptdir/sources.list.d"
  -o "Dir::State::Lists=$aptdir/lists" -o "Dir::Cache=$aptdir/cache" -o "Debug::NoLocking=false")
apt_ready=false
own_apt() {
  $apt_ready && return 0
  mkdir -p "$aptdir/sources.list.d" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
  echo "deb-src [signed-by=$keyring] $mirror $suite main" >"$aptdir/sources.list"
  # apt downloads as its unprivileged user when run as root; let it write where it downloads.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chown -R _apt "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
  fi
  say "reading the $suite source lists"
  apt-get "${apt_opts[@]}" update -qq
  apt_ready=true
}

# Unpacks Debian's source package $1 (with Debian's patches applied) under deps/src into
# the folder named by $src_dir. The version is whatever the suite has now; the folder is reused after.
fetch_source() {
  local pkg="$1" dsc
  dsc="$(ls "$deps/src/$pkg/"*.dsc 2>/dev/null | head -n 1 || true)"
  if [ -z "$dsc" ]; then
    own_apt
    rm -rf "$deps/src/$pkg.part"
    mkdir -p "$deps/src/$pkg.part"
    [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1 && chown _apt "$deps/src/$pkg.part"
    (cd "$deps/src/$pkg.part" && apt-get "${apt_opts[@]}" source -qq --download-only "$pkg")
    rm -rf "$deps/src/$pkg"
    mv "$deps/src/$pkg.part" "$deps/src/$pkg"
    dsc="$(ls "$deps/src/$pkg/"*.dsc | head -n 1)"
  fi
  src_dir="$deps/src/$pkg/tree"
  if [ ! -f "$src_dir/.unpacked" ]; then
    rm -rf "$src_dir"
    dpkg-source --no-check -x "$dsc" "$src_dir" >/dev/null
    touch "$src_dir/.unpacked"
  fi
}

dsc_version() {
  sed -n 's/^Version: //p' "$(ls "$deps/src/$1/"*.dsc | head -n 1)"
}

# --- The libraries, for wasm ------------------------------------------------------------------
common_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  "-DCMAKE_INSTALL_PREFIX=$prefix" "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix"
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -Wno-dev)

# build_lib NAME SOURCE-PACKAGE [cmake options...]: configure, build and install into the
# prefix, unless the stamp says this version was built with these options already.
build_lib() {
  local name="$1" pkg="$2"
  shift 2
  local src version stamp want
  fetch_source "$pkg"
  src="$src_dir"
  version="$(dsc_version "$pkg")"
  stamp="$deps/stamps/$name"
  want="$version $*"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    say "$name $version: cached"
    return 0
  fi
  say "$name $version: building for wasm"
  local started=$SECONDS
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$src" -B "$deps/build/$name" "${common_cmake[@]}" "$@" >"$deps/build-$name.log" 2>&1 ||
    die "$name: configure failed, see $deps/build-$name.log"
  cmake --build "$deps/build/$name" --parallel "$jobs" >>"$deps/build-$name.log" 2>&1 ||
    die "$name: build failed, see $deps/build-$name.log"
  cmake --install "$deps/build/$name" >>"$deps/build-$name.log" 2>&1 ||
    die "$name: install failed, see $deps/build-$name.log"
  mkdir -p "$deps/stamps"
  echo "$want" >"$stamp"
  say "$name: built in $((SECONDS - started)) s"
}

# Header-only packages go into the prefix as Debian installs them: the wasm compiler must not
# see /usr/include, where the host's C library lives. Their times are kept, so a copy made
# afresh rebuilds nothing.
copy_headers() {
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  local d
  for d in nlohmann glm CLI tweeny; do
    rm -rf "$prefix/include/$d"
    cp -a "/usr/include/$d" "$prefix/include/$d"
  done
  for d in nlohmann_json glm CLI11; do
    rm -rf "$prefix/share/cmake/$d"
    cp -a "/usr/share/cmake/$d" "$prefix/share/cmake/$d"
  done
}

libs_started=$SECONDS
mkdir -p "$deps/src" "$deps/build"
copy_headers

build_lib box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# SDL2 itself: video, events, touch and audio through Emscripten's browser bindings. The
# wasm is single-threaded, so no threads; no dynamic loading either.
build_lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
  -DSDL_THREADS=OFF -DSDL_LOADSO=OFF -DSDL_ATOMIC=OFF -DSDL_CPUINFO=OFF

# FreeType with no optional codecs: the game's one font is a plain TrueType file.
build_lib freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

build_lib sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_INSTALL=ON

# PNG through the stb_image decoder that SDL2_image carries, so no libpng or zlib is needed.
img_off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do img_off+=("-DSDL2IMAGE_$f=OFF"); done
build_lib sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON "${img_off[@]}"

# WAV only: the game's sounds are WAV files.
mix_off=()
for f in CMD FLAC MOD MP3 MIDI OPUS VORBIS; do mix_off+=("-DSDL2MIXER_$f=OFF"); done
build_lib sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_WAVE=ON "${mix_off[@]}"
say "libraries ready in $((SECONDS - libs_started)) s"

# Emscripten's JavaScript tools need Debian's node modules (node-acorn), which a Node.js from
# outside Debian does not look for by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# --- The game ---------------------------------------------------------------------------------
game_started=$SECONDS
emcmake cmake -S "$root" -B "$deps/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" \
  -DTAPJUMP_WERROR="${TAPJUMP_WERROR:-OFF}" "-DTAPJUMP_WEB_OUT=$out" >"$deps/build-game.log" 2>&1 ||
  die "game: configure failed, see $deps/build-game.log"
cmake --build "$deps/game" --parallel "$jobs" --target tapjump ||
  die "game: build failed"
say "game built in $((SECONDS - game_started)) s"
for f in tapjump.html tapjump.js tapjump.wasm tapjump.data; do
  [ -f "$out/$f" ] || die "missing $out/$f"
done

# --- The page's own files: icons, manifest and the service worker -----------------------------
# The icons are drawn by tools/make_sprites with the desktop's (assets/icons). The worker's
# build name is the hash of every file it keeps, so any change makes a new worker.
cp "$root/assets/icons/tapjump-192.png" "$out/icon-192.png"
cp "$root/assets/icons/tapjump-512.png" "$out/icon-512.png"
cp "$root/app/web/manifest.webmanifest" "$out/manifest.webmanifest"
kept=(tapjump.html tapjump.js tapjump.wasm tapjump.data manifest.webmanifest icon-192.png icon-512.png)
build_id="$(cd "$out" && cat "${kept[@]}" "$root/app/web/sw.js" | sha256sum | cut -c1-16)"
file_list="[$(printf '"%s",' "${kept[@]}" | sed 's/,$//')]"
sed -e "s/@BUILD@/$build_id/" -e "s/@FILES@/$file_list/" "$root/app/web/sw.js" >"$out/sw.js.part"
mv "$out/sw.js.part" "$out/sw.js"
say "page files: build $build_id"
say "done: $out/tapjump.html (serve it with: node scripts/serve-web.mjs)"
