#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Extra arguments go to tapjump.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh play
exec build/tapjump "$@"
