#!/bin/bash
# Installs the build into a staging root with `cmake --install`, as the
# Debian package does, and checks what desktops and users find there: every
# drawn icon in the hicolor theme under its size and name, a manual page for
# every program, the "New" menu link pointing at its empty document, and an
# AppStream tree that validates with the desktop entry and icon it names.
# Usage: InstallTest.sh BUILD-DIR
set -u
BUILD=${1:?usage: InstallTest.sh BUILD-DIR}
RES=$(cd "$(dirname "$0")/../app/res" && pwd)
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
status=0
fail() {
    echo "InstallTest: FAIL: $*" >&2
    status=1
}

DESTDIR=$ROOT cmake --install "$BUILD" --prefix /usr >"$ROOT.log" 2>&1 || { cat "$ROOT.log" >&2; rm -f "$ROOT.log"; exit 1; }
rm -f "$ROOT.log"
SHARE=$ROOT/usr/share

for icon in "$RES"/icons/*.png; do
    name=$(basename "$icon" .png)
    size=${name##*-}
    name=${name%-*}
    context=apps
    [[ "$name" == application-* ]] && context=mimetypes
    installed=$SHARE/icons/hicolor/${size}x${size}/$context/$name.png
    cmp -s "$icon" "$installed" || fail "$(basename "$icon") is not installed as $installed"
done

for program in "$ROOT"/usr/bin/*; do
    page=$SHARE/man/man1/$(basename "$program").1
    [ -s "$page" ] || fail "no manual page for $(basename "$program")"
done
[ -n "$(ls "$ROOT"/usr/bin)" ] || fail "no programs installed"

LINK=$SHARE/templates/zolvane.desktop
TARGET=$(sed -n 's/^URL=//p' "$LINK" 2>/dev/null)
[ -n "$TARGET" ] && [ -f "$SHARE/templates/$TARGET" ] && [ ! -s "$SHARE/templates/$TARGET" ] ||
    fail "the New-menu link $LINK does not point at an empty document (URL=$TARGET)"

out=$(appstreamcli validate-tree --no-net "$ROOT" 2>&1) || fail "appstreamcli validate-tree: $out"

[ "$status" -eq 0 ] && echo "InstallTest: passed"
exit "$status"
