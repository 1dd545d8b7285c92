#!/usr/bin/env bash
# Installs the build tree with `cmake --install` into a scratch prefix under a
# scratch DESTDIR and checks that every file of the product is there, that
# nothing was written outside the prefix, and that the installed programs run.
#   installtree.sh BUILD_DIR
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=/opt/zq707-installtest
stage="$work/stage"

DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$work/install.log"

status=0
# Everything below DESTDIR must sit inside the prefix: an absolute destination
# would have shown up elsewhere.
outside=$(cd "$stage" && find . -type f | grep -v "^\.$prefix/" || true)
if [ -n "$outside" ]; then
    echo "FAIL: installed outside the prefix:"; echo "$outside"; status=1
fi

root="$stage$prefix"
expected=(
    bin/zq707 bin/zq707ctl bin/zq707-sim
    share/zq707/manuals/ZQ707_M_en.pdf share/zq707/manuals/ZQ707_M_pl.pdf
    share/applications/org.example.zq707.desktop
    share/metainfo/org.example.zq707.metainfo.xml
    share/mime/packages/zq707.xml
    share/man/man1/zq707.1.gz share/man/man1/zq707ctl.1.gz share/man/man1/zq707-sim.1.gz
    share/doc/zq707/README.md share/doc/zq707/copyright
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/zq707.png")
done
for f in "${expected[@]}"; do
    if [ ! -s "$root/$f" ]; then
        echo "FAIL: missing $f"; status=1
    fi
done
for p in zq707 zq707ctl zq707-sim; do
    [ -x "$root/bin/$p" ] || { echo "FAIL: bin/$p is not executable"; status=1; }
done
for size in 16 22 24 32 48 64 128 256; do
    f="$root/share/icons/hicolor/${size}x${size}/apps/zq707.png"
    if [ -s "$f" ] && ! file "$f" | grep -q "PNG image data, $size x $size"; then
        echo "FAIL: $f is not a $size x $size PNG"; status=1
    fi
done
for page in zq707 zq707ctl zq707-sim; do
    f="$root/share/man/man1/$page.1.gz"
    if [ -s "$f" ] && ! gzip -dc "$f" | grep -q '^\.TH'; then
        echo "FAIL: $f is not a man page"; status=1
    fi
done

# The installed programs answer without a display.
if [ -x "$root/bin/zq707" ]; then
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/zq707" --version)
    [ "$version" = "zq707 2.3.5" ] || { echo "FAIL: zq707 --version said '$version'"; status=1; }
fi
if [ -x "$root/bin/zq707-sim" ]; then
    "$root/bin/zq707-sim" --help >/dev/null || { echo "FAIL: zq707-sim --help"; status=1; }
fi

[ $status -eq 0 ] && echo "ok: ${#expected[@]} files installed under the prefix"
exit $status
