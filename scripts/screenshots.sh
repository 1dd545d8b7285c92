#!/usr/bin/env bash
# Builds zq707-screenshots and zq707-sim and retakes the pictures of the
# manual, in English and in Polish, into docs/screenshots/<language>/.
# Runs offscreen (no display needed); the simulated dimmers live on
# 127.0.77.1-3 and nothing is sent beyond loopback.
#   scripts/screenshots.sh [BUILD_DIR]     (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build"
cmake --build "$build" -j2 --target zq707-screenshots zq707-sim
for lang in en pl; do
    QT_QPA_PLATFORM=offscreen timeout 300 \
        "$build/tools/screenshots/zq707-screenshots" \
        --sim "$build/sim/zq707-sim" \
        --output "$root/docs/screenshots/$lang" \
        --language "$lang"
done
echo "screenshots written under $root/docs/screenshots"
