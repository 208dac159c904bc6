#!/bin/bash
# Drives the program in a real X server, as a user would: starts zolvane
# under Xvfb on three screens (a large one, a laptop's 1366 x 768, and a
# large one at 200 % scale), presses "Start" from the keyboard, and checks
# from screenshots that the window lies on the screen, that the field shows
# lifeforms and that the diagram, scrolled into view where the screen cuts
# it off, shows its curves; at 200 % that the field is painted at the
# screen's resolution. Then starts it with a file that does not exist and
# checks that the error box appears and that confirming it ends the program
# with a failure status.
#
# Usage: XServerTest.sh PATH-TO-ZOLVANE
# The screenshots stay in the current folder (ctest: the build folder):
# x_server_<screen>_before.png and x_server_<screen>_running.png.
set -u

ZOLVANE=${1:?usage: XServerTest.sh PATH-TO-ZOLVANE}
SHOTS=$PWD

FIELD_GREY="rgb(127,127,127)"
DIAGRAM_FOOD_GREEN="rgb(0,191,0)"

fail() {
    echo "XServerTest: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb openbox xdotool xprop import convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (see scripts/packages.txt)"
done
[ -x "$ZOLVANE" ] || fail "no program at $ZOLVANE"

WORK=$(mktemp -d)
XVFB_PID=
WM_PID=
ZOLVANE_PID=
cleanup() {
    [ -n "$ZOLVANE_PID" ] && kill "$ZOLVANE_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Starts an X server with one screen of the given size ("WxH"); Xvfb picks
# a free display itself and writes its number to the given fd.
start_x() { # size
    stop_x
    rm -f "$WORK/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not report a display"
    export DISPLAY=:$(head -n1 "$WORK/display")
    # A window manager frames the windows, as on a desktop: the title bar
    # and borders must fit on the screen too.
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
}

stop_x() {
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
    WM_PID=
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
}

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
        -precision 16 -format "%[fx:round(mean*w*h)]" info:
}

# Whether the picture inside a region "WxH+X+Y" of a screenshot has detail
# finer than SCALE x SCALE blocks: the number of pixels that change when the
# region is reduced to one pixel per block and enlarged again.
finer_than_blocks() { # image region scale
    local percent=$((100 / $3)) back=$((100 * $3))
    convert "$1" -crop "$2" +repage \( +clone -sample "${percent}%" -sample "${back}%" \) \
        -compose difference -composite -fill white +opaque black \
        -precision 16 -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 0
}

# --- A run: start, press Start, look ------------------------------------------
run_on_screen() { # name size scale
    local name=$1 size=$2 scale=$3
    local screen_w=${size%x*} screen_h=${size#*x}
    local before="$SHOTS/x_server_${name}_before.png" running="$SHOTS/x_server_${name}_running.png"
    echo "--- $name: a screen of $size at scale $scale"
    start_x "$size"
    # Each session keeps its run apart: the one before was killed during a
    # run, and the offer to bring it back is not what this part looks at.
    XDG_STATE_HOME=$WORK/state-$name QT_SCALE_FACTOR=$scale "$ZOLVANE" >"$WORK/zolvane.log" 2>&1 &
    ZOLVANE_PID=$!
    local window
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Untitled - Zolvane$' | head -n1)
    [ -n "$window" ] || fail "$name: no window \"Untitled - Zolvane\" appeared; program said: $(cat "$WORK/zolvane.log")"
    sleep 2 # the window manager's placing and the first paint after mapping

    # The whole window, frame and status bar included, lies on the screen.
    local X Y WIDTH HEIGHT
    X=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
    Y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
    WIDTH=$(xwininfo -id "$window" | sed -n 's/^ *Width: *//p')
    HEIGHT=$(xwininfo -id "$window" | sed -n 's/^ *Height: *//p')
    local extents left right top bottom
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "window ${WIDTH}x${HEIGHT} at ($X, $Y), frame $left, $right, $top, $bottom"
    [ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] && [ $((X + WIDTH + right)) -le "$screen_w" ] &&
        [ $((Y + HEIGHT + bottom)) -le "$screen_h" ] ||
        fail "$name: the framed window ${WIDTH}x${HEIGHT}+$X+$Y does not lie on the $size screen"

    import -window root "$before" || fail "could not take a screenshot"
    local field
    field=$(large_area_of "$before" "$FIELD_GREY")
    [[ "$field" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] ||
        fail "$name: no grey field in $before (found '$field')"
    local field_w=${BASH_REMATCH[1]} field_h=${BASH_REMATCH[2]} field_x=${BASH_REMATCH[3]} field_y=${BASH_REMATCH[4]}
    local min_w=$((640 * scale)) min_h=$((480 * scale))
    [ "$field_w" -ge "$min_w" ] && [ "$field_h" -ge "$min_h" ] ||
        fail "$name: the grey field is ${field_w}x${field_h}, smaller than ${min_w}x${min_h}"
    echo "field ${field_w}x${field_h} at ($field_x, $field_y)"

    # Start is the first control of the form's tab order, so it has the
    # focus when the window gets it; the space bar presses it.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" space
    sleep 2

    import -window root "$running" || fail "could not take a screenshot"
    kill -0 "$ZOLVANE_PID" 2>/dev/null || fail "$name: zolvane ended after Start: $(cat "$WORK/zolvane.log")"

    local field_region="${field_w}x${field_h}+${field_x}+${field_y}" field_pixels=$((field_w * field_h))
    local grey_before grey_after
    grey_before=$(pixels_of "$before" "$field_region" "$FIELD_GREY")
    grey_after=$(pixels_of "$running" "$field_region" "$FIELD_GREY")
    echo "field: $((field_pixels - grey_before)) pixels not grey before Start, $((field_pixels - grey_after)) after"
    [ "$grey_before" -eq "$field_pixels" ] || fail "$name: the field was not plain grey before Start; see $before"
    # Lifeforms: animals are filled triangles with their energy beside them,
    # food plants discs; with the default (zero) food raise speed the plants
    # stay a few pixels across, so any drawing counts, not only their green.
    [ $((field_pixels - grey_after)) -ge 100 ] ||
        fail "$name: the field shows no lifeforms after Start; see $running"
    if [ "$scale" -gt 1 ]; then
        local finer
        finer=$(finer_than_blocks "$running" "$field_region" "$scale")
        echo "field: $finer pixels finer than ${scale}x${scale} blocks"
        [ "$finer" -ge 100 ] || fail "$name: the field is painted in enlarged pixels; see $running"
    fi

    # The diagram: where the screen cuts it off, the wheel scrolls it into view.
    if [ $((field_y + field_h + 200 * scale)) -gt $((Y + HEIGHT)) ]; then
        xdotool mousemove --sync $((field_x + field_w / 2)) $((field_y + field_h / 2))
        xdotool click --repeat 20 --delay 20 5
        sleep 0.5
        import -window root "$running" || fail "could not take a screenshot"
    fi
    local curve
    curve=$(pixels_of "$running" "${WIDTH}x${HEIGHT}+${X}+${Y}" "$DIAGRAM_FOOD_GREEN")
    echo "diagram: $curve pixels of the food curve"
    [ "$curve" -gt 0 ] || fail "$name: no food curve (RGB(0,191,0)) in the diagram after Start; see $running"

    kill "$ZOLVANE_PID"
    wait "$ZOLVANE_PID" 2>/dev/null
    ZOLVANE_PID=
}

run_on_screen large 1600x1200 1
run_on_screen laptop 1366x768 1
run_on_screen scale200 3840x2160 2

# --- A file that cannot be opened: the box, then the end ---------------------
start_x 1600x1200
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

echo "XServerTest: passed"
