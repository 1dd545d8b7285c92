#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, test and run zq707.
set -euo pipefail

packages=(
    build-essential cmake ccache
    qtbase5-dev qttools5-dev qttools5-dev-tools qt5-qmake qttranslations5-l10n
    iproute2          # network namespaces for the lab tests
    xvfb xauth        # a virtual display for running the app headless
    desktop-file-utils appstream  # validators of the desktop entry and the metainfo
    dpkg-dev file     # the Debian package: dpkg-shlibdeps finds its dependencies
    fonts-dejavu-core # the window's font; the manuals are set in it
    clang libfuzzer-14-dev libclang-rt-14-dev  # fuzzing and sanitizer builds
    libqt5sql5-sqlite # the show log's history store (QtSql with SQLite)
    libqwt-qt5-dev    # the show log's trend plots
    poppler-utils     # pdftotext: tests read back the printed patch sheets
)

missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
