#!/usr/bin/env bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer into its own build folder
# (${LM_BUILD_DIR:-build-asan}) and runs it headless. Not part of CI: it takes a while.
#   LM_JOBS       parallel compile and test jobs (default 4: the machine is shared)
#   LM_BUILD_TYPE CMake build type (default RelWithDebInfo)
#   LM_LEAKS=1    also report leaks at exit (off by default: Qt's own start-up allocations
#                 stay until exit and drown everything else)
# Test time limits are three times the usual: the instrumented build runs that much slower.
# Arguments go to ctest, e.g. tools/sanitize.sh -R test_documents
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bdir=${LM_BUILD_DIR:-build-asan}
jobs=${LM_JOBS:-4}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
export CCACHE_BASEDIR="$top"
cmake -S . -B "$bdir" -DCMAKE_BUILD_TYPE="${LM_BUILD_TYPE:-RelWithDebInfo}" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DLUMEROC_BENCH=OFF -DLUMEROC_FUZZ=OFF -DLUMEROC_TEST_TIMEOUT_SCALE=3 >/dev/null
cmake --build "$bdir" -j"$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=${LM_LEAKS:-0}:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$bdir"
ctest --output-on-failure -j"$jobs" "$@"
