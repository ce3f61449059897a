#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh test
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"
