#!/bin/bash
# Checks the files that tell desktops and software centres about the
# program: the AppStream metadata and both desktop entries pass their
# validators, and they agree on the names that tie them together (the
# desktop entry the metadata launches, the MIME type of ".sim" files).
# Usage: MetadataTest.sh [anything; ctest passes the program's path]
set -u
RES=$(cd "$(dirname "$0")/../../app/res" && pwd)
status=0
fail() {
    echo "MetadataTest: FAIL: $*" >&2
    status=1
}

for tool in appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "MetadataTest: $tool is not installed (see scripts/packages.txt)" >&2; exit 1; }
done

METAINFO=$(ls "$RES"/*.metainfo.xml)
out=$(appstreamcli validate --no-net "$METAINFO" 2>&1) || fail "appstreamcli validate: $out"
for entry in "$RES/zolvane.desktop" "$RES/templates/zolvane.desktop"; do
    out=$(desktop-file-validate "$entry" 2>&1)
    [ -z "$out" ] || fail "desktop-file-validate $entry: $out"
done

# The metadata's file is named after its id, as software centres look it up.
ID=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$METAINFO")
[ "$(basename "$METAINFO")" = "$ID.metainfo.xml" ] || fail "$(basename "$METAINFO") does not carry the id $ID"
LAUNCHABLE=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$METAINFO")
[ -f "$RES/$LAUNCHABLE" ] || fail "the metadata launches $LAUNCHABLE, which app/res does not hold"
MEDIATYPE=$(sed -n 's:.*<mediatype>\(.*\)</mediatype>.*:\1:p' "$METAINFO")
MIME_TYPE=$(sed -n 's:.*<mime-type type="\([^"]*\)".*:\1:p' "$RES/zolvane-mime.xml")
[ "$MEDIATYPE" = "$MIME_TYPE" ] || fail "the metadata names $MEDIATYPE, the MIME file $MIME_TYPE"
grep -qx "MimeType=$MIME_TYPE;" "$RES/zolvane.desktop" || fail "the desktop entry does not open $MIME_TYPE"
# The screenshot the metadata shows is kept with the source.
SHOT=$(sed -n 's:.*<image[^>]*>.*/\([^/<]*\)</image>.*:\1:p' "$METAINFO")
[ -f "$RES/screenshots/$SHOT" ] || fail "the screenshot $SHOT is not in app/res/screenshots"

[ "$status" -eq 0 ] && echo "MetadataTest: passed"
exit "$status"
