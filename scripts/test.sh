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
# Most suites wait on the dimmers' pauses, not on the processor: ctest runs
# four per processor, and no more suites marked CPU than there are processors
# (see tests/CMakeLists.txt).
run_suites() {
    ctest --output-on-failure -j"$((4 * $(nproc)))" \
        --resource-spec-file tests/processors.json "$@"
}

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
(cd "$build" && run_suites)

checked="$build-checked"
"$top/scripts/fuzz.sh" --seconds 5 "$checked"
# Only what the checked suites run: their programs, the simulator, the client.
cmake --build "$checked" -j"$(nproc)" --target suites
(
    cd "$checked"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export LSAN_OPTIONS="suppressions=$top/tests/fuzz/lsan.supp"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # The network lab needs root and ran in the first tree.
    run_suites -LE lab
)
