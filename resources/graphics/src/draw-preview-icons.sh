#!/bin/sh
# Redraws the pictures of the stage layout page (toolbar and navigation) into
# resources/graphics/. Needs a C++ compiler and the Qt 5 GUI development files.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++17 -fPIC -O1 -o "$work/drawpreviewicons" "$here/drawpreviewicons.cpp" \
    $(pkg-config --cflags --libs Qt5Gui)
QT_QPA_PLATFORM=offscreen "$work/drawpreviewicons" "$here/.."
