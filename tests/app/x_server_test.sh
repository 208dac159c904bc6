#!/bin/bash
# Drives the program in a real X server, as a user would: starts zolvane
# under Xvfb, clicks "Start", and checks from a screenshot that the field
# shows lifeforms and the diagram its curves. Then starts it with a file
# that does not exist and checks that the error box appears and that
# confirming it ends the program with a failure status.
#
# Usage: x_server_test.sh PATH-TO-ZOLVANE
# The screenshots stay in the current folder (ctest: the build folder):
# x_server_before.png and x_server_running.png.
set -u

ZOLVANE=${1:?usage: x_server_test.sh PATH-TO-ZOLVANE}
SHOTS=$PWD
SCREEN_SIZE=1600x1200x24

# Where the Start button's centre lies from the top-left pixel of the world
# display's grey field, by the form's dialog units (6 x 13 base units): the
# field's client area begins at (6, 6) units plus the one-pixel border, the
# button is (444, 246) 102 x 18 units, and everything right of the field
# moved right by the 3 pixels the field grew to be 640 wide.
START_FROM_FIELD_X=735
START_FROM_FIELD_Y=403

FIELD_GREY="rgb(127,127,127)"
DIAGRAM_FOOD_GREEN="rgb(0,191,0)"

fail() {
    echo "x_server_test: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (see scripts/packages.txt)"
done
[ -x "$ZOLVANE" ] || fail "no program at $ZOLVANE"

WORK=$(mktemp -d)
XVFB_PID=
ZOLVANE_PID=
cleanup() {
    [ -n "$ZOLVANE_PID" ] && kill "$ZOLVANE_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the given fd.
Xvfb -displayfd 3 -screen 0 "$SCREEN_SIZE" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    sleep 0.1
done
[ -s "$WORK/display" ] || fail "Xvfb did not report a display"
export DISPLAY=:$(head -n1 "$WORK/display")

# The program runs on X, in a user account of its own.
export QT_QPA_PLATFORM=xcb
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_DATA_HOME=$WORK/home/data
export XDG_RUNTIME_DIR=$WORK/runtime
unset XDG_TEMPLATES_DIR
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The bounding box "WxH+X+Y" of the large areas of one colour in a
# screenshot: the colour's mask is eroded by a 21 x 21 square, which drops
# lines and text of that colour elsewhere in the window, and the box found
# grown back by the 10 pixels the erosion took from each side.
large_area_of() { # image colour
    local box
    box=$(convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" \
        -morphology Erode Square:10 -format "%@" info: 2>/dev/null)
    [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    echo "$((BASH_REMATCH[1] + 20))x$((BASH_REMATCH[2] + 20))+$((BASH_REMATCH[3] - 10))+$((BASH_REMATCH[4] - 10))"
}

# How many pixels of one colour lie in a region "WxH+X+Y" of a screenshot.
pixels_of() { # image region colour
    convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
        -format "%[fx:round(mean*w*h)]" info:
}

# --- A run: start, press Start, look ---------------------------------------
"$ZOLVANE" >"$WORK/zolvane.log" 2>&1 &
ZOLVANE_PID=$!
WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name '^Untitled - Zolvane$' | head -n1)
[ -n "$WINDOW" ] || fail "no window \"Untitled - Zolvane\" appeared; program said: $(cat "$WORK/zolvane.log")"
sleep 1 # the first paint after mapping

import -window root "$SHOTS/x_server_before.png" || fail "could not take a screenshot"
FIELD=$(large_area_of "$SHOTS/x_server_before.png" "$FIELD_GREY")
[[ "$FIELD" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] ||
    fail "no grey field in x_server_before.png (found '$FIELD')"
FIELD_W=${BASH_REMATCH[1]} FIELD_H=${BASH_REMATCH[2]} FIELD_X=${BASH_REMATCH[3]} FIELD_Y=${BASH_REMATCH[4]}
[ "$FIELD_W" -ge 640 ] && [ "$FIELD_H" -ge 480 ] ||
    fail "the grey field is ${FIELD_W}x${FIELD_H}, smaller than 640x480"
echo "field ${FIELD_W}x${FIELD_H} at ($FIELD_X, $FIELD_Y)"

START_X=$((FIELD_X + START_FROM_FIELD_X))
START_Y=$((FIELD_Y + START_FROM_FIELD_Y))
echo "clicking Start at ($START_X, $START_Y)"
xdotool mousemove --sync "$START_X" "$START_Y" click 1
sleep 2

import -window root "$SHOTS/x_server_running.png" || fail "could not take a screenshot"
kill -0 "$ZOLVANE_PID" 2>/dev/null || fail "zolvane ended after Start: $(cat "$WORK/zolvane.log")"

FIELD_REGION="${FIELD_W}x${FIELD_H}+${FIELD_X}+${FIELD_Y}"
FIELD_PIXELS=$((FIELD_W * FIELD_H))
GREY_BEFORE=$(pixels_of "$SHOTS/x_server_before.png" "$FIELD_REGION" "$FIELD_GREY")
GREY_AFTER=$(pixels_of "$SHOTS/x_server_running.png" "$FIELD_REGION" "$FIELD_GREY")
echo "field: $((FIELD_PIXELS - GREY_BEFORE)) pixels not grey before Start, $((FIELD_PIXELS - GREY_AFTER)) after"
[ "$GREY_BEFORE" -eq "$FIELD_PIXELS" ] || fail "the field was not plain grey before Start; see x_server_before.png"
# Lifeforms: animals are filled triangles with their energy beside them,
# food plants discs; with the default (zero) food raise speed the plants
# stay a few pixels across, so any drawing counts, not only their green.
[ $((FIELD_PIXELS - GREY_AFTER)) -ge 100 ] ||
    fail "the field shows no lifeforms after Start; see x_server_running.png"

# The diagram is the strip below the field, as wide as the window's form.
DIAGRAM_Y=$((FIELD_Y + FIELD_H))
DIAGRAM_REGION="$((FIELD_X + START_FROM_FIELD_X + 100))x300+0+${DIAGRAM_Y}"
CURVE=$(pixels_of "$SHOTS/x_server_running.png" "$DIAGRAM_REGION" "$DIAGRAM_FOOD_GREEN")
echo "diagram: $CURVE pixels of the food curve"
[ "$CURVE" -gt 0 ] || fail "no food curve (RGB(0,191,0)) in the diagram after Start; see x_server_running.png"

kill "$ZOLVANE_PID"
wait "$ZOLVANE_PID" 2>/dev/null
ZOLVANE_PID=

# --- A file that cannot be opened: the box, then the end ---------------------
"$ZOLVANE" "$WORK/missing.sim" >"$WORK/zolvane.log" 2>&1 &
ZOLVANE_PID=$!
BOX=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zolvane$' | head -n1)
[ -n "$BOX" ] || fail "no error box for a missing file; program said: $(cat "$WORK/zolvane.log")"
# Focus by the X server itself: there is no window manager to give it.
xdotool windowfocus --sync "$BOX" 2>/dev/null || true
xdotool key Return
for _ in $(seq 100); do
    kill -0 "$ZOLVANE_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$ZOLVANE_PID" 2>/dev/null && fail "the program went on after the error box was confirmed"
wait "$ZOLVANE_PID"
STATUS=$?
ZOLVANE_PID=
[ "$STATUS" -ne 0 ] || fail "the program ended with status 0 after failing to open its file"
grep -q "missing.sim" "$WORK/zolvane.log" || fail "the error did not name the file: $(cat "$WORK/zolvane.log")"

echo "x_server_test: passed"
