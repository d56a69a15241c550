#!/usr/bin/env bash
# Builds a reader's fuzz target with clang in its own build folder and runs it briefly on the
# seed corpus. Exit 77 (skipped) when clang or its fuzzer runtime is not there.
#   run_fuzz_smoke.sh BUILD_FOLDER [SECONDS] [TARGET_SOURCE_FOLDER] [TARGET_NAME]
# The target folder holds a CMakeLists.txt that builds TARGET_NAME and a corpus/ folder;
# the defaults are the measurement file reader's, beside this script.
set -uo pipefail
work=${1:?build folder}
seconds=${2:-10}
here=$(cd "${3:-$(dirname "$0")}" && pwd)
target=${4:-fuzz_lmwreader}
CXX=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$CXX" ]; then echo "clang++ not found: skipped"; exit 77; fi
mkdir -p "$work"
probe="$work/probe.cpp"
printf '#include <cstdint>\n#include <cstddef>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t){return 0;}\n' >"$probe"
if ! "$CXX" -fsanitize=fuzzer,address "$probe" -o "$work/probe" >/dev/null 2>&1; then
  echo "clang has no libFuzzer runtime: skipped"; exit 77
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$work/build" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_BUILD_TYPE=None "${launcher[@]}" >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" -j2 >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; exit 1; }
# a scratch corpus, so the run never writes into the source tree
rm -rf "$work/corpus"; mkdir -p "$work/corpus"
cp "$here"/corpus/* "$work/corpus/"
cd "$work"
# libFuzzer's own exit code for a crash is 77, which ctest would take for "skipped": a crash,
# a hang or any other failure of the run exits 1
"$work/build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -error_exitcode=1 -timeout_exitcode=1 -print_final_stats=1 "$work/corpus" 2>&1 | tail -25
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit 1
