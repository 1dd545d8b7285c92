#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every target briefly on a copy of its
# seed corpus: a smoke run that fails on any crash, leak or broken invariant.
# Usage: scripts/fuzz.sh [--seconds N] [--build-only | --run-only] [build-dir]
#        (default: 5 seconds, build-fuzz; --run-only: targets built before)
# For long runs see "Fuzzing" in README.md.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=5
build_targets=1
run=1
build="$top/build-fuzz"
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --build-only) run=0; shift ;;
    --run-only) build_targets=0; shift ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
    esac
done

if [ "$build_targets" -eq 1 ]; then
    "$top/scripts/install-deps.sh"
    CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZQ707_FUZZ=ON -DZQ707_BUILD_UI=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)" --target fuzz
fi
[ "$run" -eq 1 ] || exit 0

export LSAN_OPTIONS="suppressions=$top/tests/fuzz/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
failed=0
for source in "$top"/tests/fuzz/fuzz_*.cpp; do
    target=$(basename "$source" .cpp)
    mkdir "$work/$target"
    cp "$top/tests/fuzz/corpus/$target/"* "$work/$target/"
    log="$work/$target.log"
    if "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=8192 \
        -artifact_prefix="$work/$target-" "$work/$target" >"$log" 2>&1; then
        runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1)
        echo "$target: ${runs:-done}"
    else
        failed=1
        mkdir -p "$artifacts"
        cp "$work/$target-"* "$artifacts/" 2>/dev/null || true
        echo "$target: FAILED (inputs kept in $artifacts)"
        grep -E 'ERROR|SUMMARY|check failed|runtime error' "$log" | head -5
    fi
done
exit "$failed"
