#!/usr/bin/env bash
# Configures and builds into ${LM_BUILD_DIR:-build}.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bdir=${LM_BUILD_DIR:-build}
export CCACHE_BASEDIR="$top"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$bdir" -DCMAKE_BUILD_TYPE=${LM_BUILD_TYPE:-Release} "$@" >/dev/null
cmake --build "$bdir" -j"$jobs"
