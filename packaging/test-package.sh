#!/bin/bash
# Installs the Debian package into this machine with apt-get, as a user
# would, and checks that it works: the desktop learnt the ".sim" type
# (through the triggers of shared-mime-info and desktop-file-utils), the
# manual pages are found by man, zolvane-sim gives bit for bit the run of
# the build's, zolvane-sweep lists the installed zolvane-sim, and zolvane
# starts under Xvfb with a ".sim" file and opens it. Then removes it with
# apt-get purge and checks that it left nothing behind. Before that,
# lintian reviews the package (errors fail, warnings are printed) and
# appstreamcli validates the installed tree.
#
# Needs root (it installs) and scripts/packages-package.txt.
# Usage: test-package.sh PACKAGE.deb REFERENCE-ZOLVANE-SIM
set -euo pipefail
DEB=$(realpath "${1:?usage: test-package.sh PACKAGE.deb REFERENCE-ZOLVANE-SIM}")
REFERENCE_SIM=$(realpath "${2:?usage: test-package.sh PACKAGE.deb REFERENCE-ZOLVANE-SIM}")
export DEBIAN_FRONTEND=noninteractive
# Other package work on the machine may hold dpkg's lock for a while.
APT=(apt-get -y -qq -o DPkg::Lock::Timeout=600)

fail() {
    echo "test-package: FAIL: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root: it installs the package"
for tool in lintian appstreamcli Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (see scripts/packages-package.txt)"
done
if dpkg-query -W -f='${Status}' zolvane 2>/dev/null | grep -q "installed"; then
    fail "zolvane is installed already; remove it first (apt-get purge zolvane)"
fi

WORK=$(mktemp -d)
XVFB_PID=
ZOLVANE_PID=
INSTALLED=
cleanup() {
    [ -n "$ZOLVANE_PID" ] && kill "$ZOLVANE_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null || true
    # A failed check must not leave the package on the machine.
    [ -n "$INSTALLED" ] && "${APT[@]}" purge zolvane >/dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT

# --- The package as a file ------------------------------------------------------
echo "package: $(basename "$DEB"), $(stat -c %s "$DEB") bytes"
dpkg-deb -f "$DEB" Depends | sed 's/^/depends: /'
# Lintian's note that it runs as root goes to standard error, not with the tags.
lintian --tag-display-limit 0 "$DEB" >"$WORK/lintian.txt" 2>"$WORK/lintian-notes.txt" ||
    grep -q '^E: ' "$WORK/lintian.txt" || fail "lintian did not run: $(cat "$WORK/lintian-notes.txt")"
if [ -s "$WORK/lintian.txt" ]; then
    sed 's/^/lintian: /' "$WORK/lintian.txt"
else
    echo "lintian: no errors, no warnings"
fi
! grep -q '^E: ' "$WORK/lintian.txt" || fail "lintian reports errors"
dpkg-deb -x "$DEB" "$WORK/tree"
appstreamcli validate-tree --no-net "$WORK/tree" >"$WORK/appstream.txt" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$WORK/appstream.txt")"

# --- Installed --------------------------------------------------------------------
# Everything on the machine outside the package managers' own records, to
# find what the package leaves behind. Other work on the machine may add
# files meanwhile, so only what belongs to the package counts.
snapshot() {
    find /usr /etc /opt /var/lib -xdev \( -path /var/lib/dpkg -o -path /var/lib/apt \) -prune -o -print |
        sort
}
snapshot >"$WORK/before.txt"
INSTALLED=yes
"${APT[@]}" install "$DEB" >"$WORK/apt.txt" 2>&1 || fail "apt-get install: $(cat "$WORK/apt.txt")"
dpkg -L zolvane | sort >"$WORK/package-files.txt"

grep -q 'x-zolvane' /usr/share/mime/globs2 ||
    fail "the MIME database does not know application/x-zolvane"
grep -q '^application/x-zolvane=.*zolvane.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "the desktop database does not open application/x-zolvane with zolvane.desktop"
for program in zolvane zolvane-sim zolvane-sweep; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
    page=$(man -w "$program") || fail "man does not find the page of $program"
    [ "${page#/usr/share/man/}" != "$page" ] || fail "man finds $page for $program, not the installed page"
    MANWIDTH=80 man --warnings "$program" 2>&1 >/dev/null | grep . && fail "man $program warns"
done

# The packaged programs are built with other flags; the run must not change.
RUN=(--animals 30 --food 200 --food-raise-speed 20 --steps 300 --hash --quiet)
zolvane-sim "${RUN[@]}" >"$WORK/installed.csv" || fail "the installed zolvane-sim failed"
"$REFERENCE_SIM" "${RUN[@]}" >"$WORK/reference.csv"
cmp "$WORK/installed.csv" "$WORK/reference.csv" || fail "the installed zolvane-sim runs differently from the build's"
LISTED=$(zolvane-sweep --seeds 1:2 --out "$WORK/sweep" --list | head -n1)
[ "${LISTED%% *}" = "/usr/bin/zolvane-sim" ] || fail "zolvane-sweep lists \"$LISTED\""
zolvane-sim --plot "$WORK/plot.png" --steps 50 --quiet >/dev/null || fail "zolvane-sim --plot failed"

# --- The desktop program with a file --------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
mkdir -p "$WORK/home" "$WORK/runtime" && chmod 700 "$WORK/runtime"
perl -e 'print pack("l<8", 30, 200, 200, 200, 25, 25, 60, 0)' >"$WORK/meadow.sim"
env -i PATH=/usr/bin:/bin DISPLAY=:"$(head -n1 "$WORK/display")" HOME="$WORK/home" \
    XDG_RUNTIME_DIR="$WORK/runtime" zolvane "$WORK/meadow.sim" >"$WORK/zolvane.log" 2>&1 &
ZOLVANE_PID=$!
WINDOW=$(DISPLAY=:"$(head -n1 "$WORK/display")" timeout 30 \
    xdotool search --sync --onlyvisible --name '^meadow.sim - Zolvane$' | head -n1) || true
[ -n "$WINDOW" ] || fail "no window \"meadow.sim - Zolvane\"; zolvane said: $(cat "$WORK/zolvane.log")"
kill "$ZOLVANE_PID"
wait "$ZOLVANE_PID" 2>/dev/null || true
ZOLVANE_PID=

# --- Removed --------------------------------------------------------------------
"${APT[@]}" purge zolvane >"$WORK/apt.txt" 2>&1 || fail "apt-get purge: $(cat "$WORK/apt.txt")"
INSTALLED=
dpkg-query -W -f='${Status}' zolvane 2>/dev/null | grep -q "installed" && fail "zolvane is still installed"
snapshot >"$WORK/after.txt"
comm -13 "$WORK/before.txt" "$WORK/after.txt" >"$WORK/new.txt"
LEFT=$( (grep -i zolvane "$WORK/new.txt" || true; comm -12 "$WORK/new.txt" "$WORK/package-files.txt") | sort -u)
[ -z "$LEFT" ] || fail "left behind after purge: $LEFT"
echo "test-package: passed"
