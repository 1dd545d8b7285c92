#!/usr/bin/env bash
# Draws the desktop icon of zq707 in the hicolor sizes 16 to 256 into
# packaging/icons/hicolor/NxN/apps/zq707.png, from the same drawing as the
# window icon (scripts/graphics/drawgraphics.cpp). The PNGs are committed;
# run this after changing the drawing. Needs qtbase5-dev.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -fPIC -O1 "$top/packaging/icons/drawicons.cpp" -o "$work/drawicons" \
    $(pkg-config --cflags --libs Qt5Gui)
QT_QPA_PLATFORM=offscreen "$work/drawicons" "$top/packaging/icons/hicolor"
echo "icons written under $top/packaging/icons/hicolor"
