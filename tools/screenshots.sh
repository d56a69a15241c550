#!/usr/bin/env bash
# Pictures of the windows and dialogs for a look, taken under a virtual display:
#   tools/screenshots.sh [output folder]   (default /tmp/lumeroc-shots)
# The test suites take none; these programs exist only for this.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bdir=${LM_BUILD_DIR:-build}
out=$(realpath -m "${1:-/tmp/lumeroc-shots}")
mkdir -p "$out"
export CCACHE_BASEDIR="$top"
[ -f "$bdir/CMakeCache.txt" ] || cmake -S . -B "$bdir" -DCMAKE_BUILD_TYPE=${LM_BUILD_TYPE:-Release} >/dev/null
cmake --build "$bdir" -j"${LM_JOBS:-4}" --target windows_shots pages_shots devsettings_shots plotdialogs_showcase
export LUMEROC_TEST=1 LUMEROC_OFFLINE=1
unset QT_QPA_PLATFORM
display() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

display "$bdir/tests/windows/windows_shots" "$out"
display "$bdir/tests/devsettings_pages/pages_shots" dialog "$out"
display "$bdir/tests/devsettings/devsettings_shots" "$out"
display "$bdir/tests/plotdialogs/plotdialogs_showcase" "$out"
# These scenarios only show a window: the picture is of the whole screen, taken while it is up.
for scenario in pages wizard-mbar wizard-mtorr; do
    display bash -c '"$1" "$2" 6000 & app=$!; sleep 4; import -window root "$3"; wait $app' \
        _ "$bdir/tests/devsettings_pages/pages_shots" "$scenario" "$out/pages-$scenario.png"
done
echo "pictures in $out"
