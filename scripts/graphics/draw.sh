#!/usr/bin/env bash
# Builds drawgraphics.cpp and draws the window icon, the logo and the password
# icons into resources/graphics/. The PNGs are committed; run this only after
# changing the drawing. Needs the Qt 5 development package (qtbase5-dev).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -fPIC -O1 "$here/drawgraphics.cpp" -o "$work/drawgraphics" \
    $(pkg-config --cflags --libs Qt5Gui)
QT_QPA_PLATFORM=offscreen "$work/drawgraphics" "$top/resources/graphics"
