#!/usr/bin/env bash
# The browser test of the web build: builds it (scripts/build-web.sh), installs puppeteer-core
# from npm beside it (never a browser: Debian's chromium is the one used) and runs the test.
# Screenshots go to docs/screenshots/web-*.png. With TAPJUMP_BINARY set to a desktop build's
# tapjump, the level-1 replay must also end exactly where the headless runner ends it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
out="${TAPJUMP_WEB_OUT:-$root/build-web}"

packages=(chromium nodejs npm fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A Node.js from outside Debian brings its own npm.
if [ ${#missing[@]} -gt 0 ] && command -v node >/dev/null && command -v npm >/dev/null; then
  kept=()
  for p in "${missing[@]}"; do [ "$p" = nodejs ] || [ "$p" = npm ] || kept+=("$p"); done
  missing=("${kept[@]}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web test: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

scripts/build-web.sh

npm_dir="$out/deps/npm"
if ! cmp -s tests/web/package-lock.json "$npm_dir/package-lock.json" 2>/dev/null ||
  [ ! -d "$npm_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$npm_dir"
  cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
  # No install scripts: nothing may fetch a browser.
  (cd "$npm_dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi

mkdir -p docs/screenshots
TAPJUMP_NPM_DIR="$npm_dir" node tests/web/browser_test.mjs "$out" docs/screenshots
