#!/usr/bin/env bash
# Installs the build dependencies, configures, builds and runs every test.
# Then, in a second build tree (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, without the window), runs every fuzz target
# for a few seconds on its seed corpus and the core, simulator and client
# tests once more.
# Usage: scripts/test.sh [build-dir]   (default: build; the second tree is
# build-dir-checked)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
checked="$build-checked"

# Most suites wait on the dimmers' pauses, not on the processor: ctest runs
# four per processor, and no more suites marked CPU than there are processors
# (see tests/CMakeLists.txt).
run_suites() {
    ctest --output-on-failure -j"$((4 * $(nproc)))" \
        --resource-spec-file tests/processors.json "$@"
}

# While suites wait, the processors build or fuzz: a job in the background,
# its output shown when it ends.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
start_job() { # NAME COMMAND...
    "${@:2}" >"$logs/$1" 2>&1 &
    echo $! >"$logs/$1.pid"
}
end_job() { # NAME: waits for it and fails as it failed
    local status=0
    wait "$(cat "$logs/$1.pid")" || status=$?
    cat "$logs/$1"
    return "$status"
}
build_checked() {
    "$top/scripts/fuzz.sh" --build-only "$checked"
    # Only what the checked suites run: their programs, the simulator, the client.
    cmake --build "$checked" -j"$(nproc)" --target suites
}

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

start_job checked-build build_checked
status=0
(cd "$build" && run_suites) || status=$?
end_job checked-build
[ "$status" -eq 0 ] || exit "$status"

start_job fuzz "$top/scripts/fuzz.sh" --run-only --seconds 5 "$checked"
(
    cd "$checked"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    # The count of suppressed leaks would land on the standard error that the
    # client suites compare.
    export LSAN_OPTIONS="suppressions=$top/tests/fuzz/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # The network lab needs root and ran in the first tree.
    run_suites -LE lab
) || status=$?
end_job fuzz
exit "$status"
