#!/usr/bin/env bash
# Set-up, release build of the program alone (./test.sh builds the tests and benchmarks), then
# start Lumeroc with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
tools/build.sh --target lumeroc
exec "./${LM_BUILD_DIR:-build}/src/lumeroc" "$@"
