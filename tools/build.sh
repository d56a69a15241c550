#!/usr/bin/env bash
# Configures and builds into ${LM_BUILD_DIR:-build}: every target, or only the ones named.
#   tools/build.sh [--target NAME]... [CMake configure options]
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bdir=${LM_BUILD_DIR:-build}
export CCACHE_BASEDIR="$top"
jobs=$(nproc 2>/dev/null || echo 2)
targets=()
options=()
while [ $# -gt 0 ]; do
    case $1 in
        --target)
            [ $# -ge 2 ] || { echo "tools/build.sh: --target needs a target name" >&2; exit 2; }
            targets+=(--target "$2")
            shift 2
            ;;
        --target=*)
            targets+=(--target "${1#--target=}")
            shift
            ;;
        *)
            options+=("$1")
            shift
            ;;
    esac
done
cmake -S . -B "$bdir" -DCMAKE_BUILD_TYPE=${LM_BUILD_TYPE:-Release} ${options[@]+"${options[@]}"} >/dev/null
cmake --build "$bdir" -j"$jobs" ${targets[@]+"${targets[@]}"}
