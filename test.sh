#!/usr/bin/env bash
# Set-up, build, then every test headless. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
tools/build.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)
cd "${LM_BUILD_DIR:-build}"
ctest --output-on-failure -j"$jobs" "$@"
