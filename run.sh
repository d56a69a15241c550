#!/usr/bin/env bash
# Set-up, release build, then start Lumeroc with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
tools/build.sh
exec "./${LM_BUILD_DIR:-build}/src/lumeroc" "$@"
