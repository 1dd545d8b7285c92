#!/usr/bin/env bash
# Installs the build dependencies, configures, builds and runs every test;
# then runs the core, simulator and client tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, and every fuzz target for
# a few seconds on its seed corpus (two more build trees beside the first).
# Usage: scripts/test.sh [build-dir]   (default: build; the others get the
# suffixes -asan and -fuzz)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
(cd "$build" && ctest --output-on-failure -j"$(nproc)")

# Sanitized: the window is left out (its tests run in the first tree); the
# network lab too, it needs root and runs in the first tree.
asan="$build-asan"
cmake -S "$top" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQ707_SANITIZE=ON \
    -DZQ707_BUILD_UI=OFF
cmake --build "$asan" -j"$(nproc)"
(
    cd "$asan"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    export LSAN_OPTIONS="suppressions=$top/tests/fuzz/lsan.supp"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ctest --output-on-failure -j"$(nproc)" -LE lab
)

"$top/scripts/fuzz.sh" --seconds 5 "$build-fuzz"
