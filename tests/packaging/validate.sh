#!/usr/bin/env bash
# Validates the desktop entry, the AppStream metainfo and the MIME type file,
# and checks that they agree with each other. Exits 77 (skipped) when the
# validators are not installed (Debian: desktop-file-utils, appstream).
#   validate.sh PACKAGING_DIR
set -euo pipefail
dir="$1"
desktop="$dir/org.example.zq707.desktop"
metainfo="$dir/org.example.zq707.metainfo.xml"
mime="$dir/zq707-mime.xml"

for tool in desktop-file-validate appstreamcli python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

status=0
desktop-file-validate "$desktop" || { echo "FAIL: desktop entry"; status=1; }
appstreamcli validate --no-net --pedantic "$metainfo" || { echo "FAIL: metainfo"; status=1; }

# The MIME file is well-formed, defines both types with their globs, and the
# desktop entry and the metainfo name exactly those types.
python3 - "$desktop" "$metainfo" "$mime" <<'PY' || status=1
import configparser, sys, xml.etree.ElementTree as ET
desktop, metainfo, mime = sys.argv[1:]
ns = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
types = {}
for t in ET.parse(mime).getroot().findall("m:mime-type", ns):
    types[t.get("type")] = [g.get("pattern") for g in t.findall("m:glob", ns)]
expected = {"application/x-zq707-config": ["*.cfg707"], "application/x-zq707-layout": ["*.lay707"]}
errors = []
if types != expected:
    errors.append("MIME types %s, expected %s" % (types, expected))
entry = configparser.RawConfigParser(strict=False)
entry.optionxform = str
entry.read(desktop, encoding="utf-8")
d = entry["Desktop Entry"]
if sorted(filter(None, d["MimeType"].split(";"))) != sorted(expected):
    errors.append("desktop MimeType %r" % d["MimeType"])
if d["Name"] != "Zq707 / Zq909":
    errors.append("desktop Name %r" % d["Name"])
if d["Exec"] != "zq707 %F":
    errors.append("desktop Exec %r" % d["Exec"])
root = ET.parse(metainfo).getroot()
if root.findtext("launchable") != "org.example.zq707.desktop":
    errors.append("metainfo launchable %r" % root.findtext("launchable"))
if sorted(e.text for e in root.iter("mediatype")) != sorted(expected):
    errors.append("metainfo media types")
if [r.get("version") for r in root.iter("release")][:1] != ["2.3.5"]:
    errors.append("metainfo release")
if not list(root.iter("screenshot")):
    errors.append("metainfo has no screenshot")
for e in errors:
    print("FAIL:", e)
sys.exit(1 if errors else 0)
PY
[ $status -eq 0 ] && echo "ok: desktop entry, metainfo and MIME types"
exit $status
