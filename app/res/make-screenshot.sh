#!/bin/bash
# Makes the screenshot that the AppStream metadata shows: the program under
# Xvfb, opened with a parameter file whose food grows, started with its
# "Start" button and photographed after some seconds of the run. The PNG is
# committed; run this again after changing what the window looks like.
# Needs Xvfb, xdotool and ImageMagick (scripts/packages.txt).
# Usage: make-screenshot.sh PATH-TO-ZOLVANE [SECONDS]
set -euo pipefail
ZOLVANE=$(realpath "${1:?usage: make-screenshot.sh PATH-TO-ZOLVANE [SECONDS]}")
SECONDS_RUNNING=${2:-20}
OUT=$(cd "$(dirname "$0")" && pwd)/screenshots/zolvane-running.png

# The Start button's centre from the top-left pixel of the grey field, as
# tests/app/XServerTest.sh measures it.
START_FROM_FIELD_X=735
START_FROM_FIELD_Y=403

WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$WORK/display")
export QT_QPA_PLATFORM=xcb HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config
export XDG_DATA_HOME=$WORK/home/data XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The record: food raise speed, hungry, reproduction and segmentation
# levels, steps per second, animals, food plants, randomize.
perl -e 'print pack("l<8", 30, 200, 200, 200, 25, 25, 60, 0)' >"$WORK/meadow.sim"
"$ZOLVANE" "$WORK/meadow.sim" >"$WORK/zolvane.log" 2>&1 &
WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name '^meadow.sim - Zolvane$' | head -n1)
sleep 1
import -window root "$WORK/before.png"
FIELD=$(convert "$WORK/before.png" -fill black +opaque "rgb(127,127,127)" -fill white \
    -opaque "rgb(127,127,127)" -morphology Erode Square:10 -format "%@" info:)
[[ "$FIELD" =~ ^[0-9]+x[0-9]+\+([0-9]+)\+([0-9]+)$ ]] || { echo "no field: $FIELD" >&2; exit 1; }
xdotool mousemove --sync $((BASH_REMATCH[1] - 10 + START_FROM_FIELD_X)) \
    $((BASH_REMATCH[2] - 10 + START_FROM_FIELD_Y)) click 1
xdotool mousemove 0 0
sleep "$SECONDS_RUNNING"
import -window "$WINDOW" -define png:exclude-chunks=date,time "$OUT"
identify -format "%f: %wx%h\n" "$OUT"
