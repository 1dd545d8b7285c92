#!/usr/bin/env bash
# The two manuals in the given folder are PDF files with at least one page
# and with the DejaVu fonts embedded (the Polish letters come from them).
#   manuals.sh MANUALS_DIR
set -euo pipefail
dir="$1"
status=0
for lang in en pl; do
    pdf="$dir/ZQ707_M_$lang.pdf"
    if [ ! -s "$pdf" ]; then
        echo "FAIL: $pdf is missing or empty"; status=1; continue
    fi
    if [ "$(head -c 5 "$pdf")" != "%PDF-" ]; then
        echo "FAIL: $pdf is not a PDF"; status=1; continue
    fi
    # Page objects, not the page tree ("/Type /Pages").
    pages=$(grep -a -o '/Type /Page\b' "$pdf" | wc -l)
    if [ "$pages" -lt 1 ]; then
        echo "FAIL: $pdf has no pages"; status=1; continue
    fi
    if ! grep -a -q '/BaseFont /DejaVuSans' "$pdf"; then
        echo "FAIL: $pdf does not embed the DejaVu Sans font"; status=1; continue
    fi
    echo "ok: $pdf, $pages pages"
done
exit $status
