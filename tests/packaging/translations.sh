#!/usr/bin/env bash
# Every text of the sources has its Polish translation: lupdate reads the
# source folders into a copy of the merged catalogue, and lrelease on that
# copy must find nothing unfinished or untranslated. The catalogues in the
# tree are never written. Lists every text that lacks its translation.
#   translations.sh SOURCE_DIR LUPDATE LCONVERT LRELEASE
set -euo pipefail
source_dir="$1"
lupdate="$2"
lconvert="$3"
lrelease="$4"

# Folders that hold no interface texts of the product: the tests, the
# benchmarks, the simulator and the documentation's own sources.
excluded=" tests bench sim docs "

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Every top-level folder of the source tree that holds sources or forms, so
# that a new folder is read without being named here. Build trees (they hold
# generated sources) and hidden folders are not part of the source tree.
folders=()
for dir in "$source_dir"/*/; do
    dir="${dir%/}"
    name="$(basename "$dir")"
    case "$excluded" in *" $name "*) continue ;; esac
    [ -e "$dir/CMakeCache.txt" ] && continue
    if [ -n "$(find "$dir" \( -name '*.cpp' -o -name '*.h' -o -name '*.ui' \) -print -quit)" ]; then
        folders+=("$dir")
    fi
done
if [ "${#folders[@]}" -eq 0 ]; then
    echo "FAIL: no source folders found in $source_dir"
    exit 1
fi
echo "Source folders: ${folders[*]##*/}"

catalogues=("$source_dir"/resources/translations/*.ts)
merged="$scratch/polish.ts"
"$lconvert" -i "${catalogues[@]}" -o "$merged"
"$lupdate" -no-obsolete -locations none "${folders[@]}" -ts "$merged" > "$scratch/lupdate.log" 2>&1 || {
    cat "$scratch/lupdate.log"
    echo "FAIL: lupdate"
    exit 1
}
"$lrelease" "$merged" -qm "$scratch/polish.qm" > "$scratch/lrelease.log" 2>&1 || {
    cat "$scratch/lrelease.log"
    echo "FAIL: lrelease"
    exit 1
}
cat "$scratch/lrelease.log"

# Each message whose translation is unfinished or empty, as "Context: source"
# (the first line of a source of several lines).
missing="$(awk '
    function unescape(s) {
        gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
        gsub(/&apos;/, "\x27", s); gsub(/&amp;/, "\\&", s)
        return s
    }
    /<name>/ { context = $0; sub(/.*<name>/, "", context); sub(/<\/name>.*/, "", context) }
    /<source>/ {
        source = $0; sub(/.*<source>/, "", source)
        if (!sub(/<\/source>.*/, "", source)) source = source "…"
    }
    /<translation[ >\/]/ {
        if ($0 ~ /type="unfinished"/ || $0 ~ /<translation><\/translation>|<translation\/>/)
            print unescape(context) ": " unescape(source)
    }
' "$merged")"

status=0
if grep -Eq '[1-9][0-9]* unfinished|Ignored [0-9]+ untranslated' "$scratch/lrelease.log"; then
    status=1
fi
if [ -n "$missing" ]; then
    status=1
fi
if [ "$status" -ne 0 ]; then
    echo "FAIL: texts without their Polish translation:"
    if [ -n "$missing" ]; then
        printf '%s\n' "$missing" | sed 's/^/    /'
    fi
    exit 1
fi
echo "Every text has its Polish translation."
