#!/usr/bin/env bash
# ./run.sh builds the program alone before it starts it, ./test.sh builds everything, and
# tools/build.sh builds the targets it is given. The scripts run in a copy of the tree with
# cmake, ctest, the set-up and the program replaced by stand-ins that note how they were called.
#   test_buildscripts.sh SOURCE_FOLDER
set -uo pipefail
src=$(cd "${1:?source folder}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
passed=0
check() {  # check NAME CONDITION...
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $name"
        echo "  calls:"
        sed 's/^/    /' "$work/calls" 2>/dev/null
    fi
}

tree=$work/tree
mkdir -p "$tree/tools" "$work/bin"
cp "$src/run.sh" "$src/test.sh" "$tree/"
cp "$src/tools/build.sh" "$tree/tools/"
printf '#!/bin/sh\nexit 0\n' >"$tree/tools/setup.sh"
for tool in cmake ctest; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
done
chmod +x "$tree/tools/setup.sh" "$work/bin/cmake" "$work/bin/ctest"
export PATH="$work/bin:$PATH"
program() {  # a stand-in program in build folder $1
    mkdir -p "$tree/$1/src"
    printf '#!/bin/sh\necho "started $*"\n' >"$tree/$1/src/lumeroc"
    chmod +x "$tree/$1/src/lumeroc"
}
program build
program other-build

# the build calls (not the configure call) of the last run
builds() { grep '^cmake --build ' "$work/calls"; }

: >"$work/calls"
out=$(cd "$work" && env -u LM_BUILD_DIR "$tree/run.sh" a.orv 2>&1)
check "run.sh starts the program with its arguments" [ "$out" = "started a.orv" ]
check "run.sh builds the program alone" [ "$(builds)" = "cmake --build build -j$(nproc) --target lumeroc" ]

: >"$work/calls"
out=$(LM_BUILD_DIR=other-build "$tree/run.sh" 2>&1)
check "run.sh starts the program in LM_BUILD_DIR" [ "$out" = "started " ]
check "run.sh builds in LM_BUILD_DIR" [ "$(builds)" = "cmake --build other-build -j$(nproc) --target lumeroc" ]

: >"$work/calls"
(cd "$work" && env -u LM_BUILD_DIR "$tree/test.sh" -R some_test >/dev/null 2>&1)
check "test.sh builds everything" [ "$(builds)" = "cmake --build build -j$(nproc)" ]
check "test.sh runs the tests" grep -q '^ctest .*-R some_test' "$work/calls"

: >"$work/calls"
env -u LM_BUILD_DIR "$tree/tools/build.sh" --target a --target=b -DX=1 >/dev/null 2>&1
check "build.sh builds the targets named" [ "$(builds)" = "cmake --build build -j$(nproc) --target a --target b" ]
check "build.sh hands the other arguments to the configure step" \
    grep -q '^cmake -S \. -B build -DCMAKE_BUILD_TYPE=Release -DX=1$' "$work/calls"

: >"$work/calls"
env -u LM_BUILD_DIR "$tree/tools/build.sh" --target >/dev/null 2>&1
status=$?
check "build.sh refuses --target without a name" [ "$status" -ne 0 ]
check "build.sh builds nothing after a refused call" [ -z "$(builds)" ]

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
