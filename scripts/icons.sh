#!/usr/bin/env bash
# Renders the application icon packaging/icons/zq707.svg into the PNG sizes of
# the hicolor theme (packaging/icons/hicolor/NxN/apps/zq707.png) and the 64 px
# window icon. The PNGs are committed, so a build needs no SVG renderer; run
# this after changing the SVG. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
svg="$root/packaging/icons/zq707.svg"
command -v rsvg-convert >/dev/null || { echo "icons.sh: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
    dir="$root/packaging/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$dir/zq707.png"
done
# The window icon (":/graphics/zq707.png") is the same picture.
if [ "${1:-}" = "--window-icon" ]; then
    cp "$root/packaging/icons/hicolor/64x64/apps/zq707.png" "$root/resources/graphics/zq707.png"
fi
echo "icons written under $root/packaging/icons/hicolor"
