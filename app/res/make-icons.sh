#!/bin/bash
# Draws the application icon (zolvane) and the ".sim" document icon
# (application-x-zolvane) at the sizes the icon theme and the window use.
# The PNGs are committed; after changing a drawing, run this again through
# the build, which gives it the sizes: cmake --build build --target zolvane-icons
# Needs ImageMagick's convert.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 SIZE... (cmake --build BUILD --target zolvane-icons gives the sizes)" >&2
  exit 2
fi
cd "$(dirname "$0")/icons"

# Both drawings are laid out on a 64 x 64 grid and scaled to each size.
# The field is the world display's grey; food plants are its green discs,
# the two sexes of animals its blue and orange triangles.
field_scene() {
  cat <<'MVG'
fill #7F7F7F stroke #3F3F3F stroke-width 2
roundrectangle 4,4 59,59 8,8
stroke #000000 stroke-width 1
fill #7FFF00 circle 17,19 23,19
fill #7FFF00 circle 44,44 50,44
fill #7FFF00 circle 22,47 27,47
fill #007FFF polygon 33,13 51,21 36,28
fill #FF7F00 polygon 12,34 30,29 25,41
MVG
}

document_scene() {
  cat <<'MVG'
fill #FFFFFF stroke #000000 stroke-width 2
polygon 12,3 42,3 54,15 54,61 12,61 12,3
fill #D0D0D0 polygon 42,3 42,15 54,15
stroke #3F3F3F stroke-width 1
fill #7F7F7F rectangle 18,24 48,54
stroke #000000
fill #7FFF00 circle 25,31 29,31
fill #7FFF00 circle 41,47 45,47
fill #007FFF polygon 30,38 44,33 40,43
MVG
}

draw() { # name scene size
  local scale
  scale=$(awk "BEGIN { print $3 / 64 }")
  convert -size "$3x$3" xc:none -draw "scale $scale,$scale $($2 | tr '\n' ' ')" \
    -define png:exclude-chunks=date,time "$1-$3.png"
}

for size in "$@"; do
  draw zolvane field_scene "$size"
  draw application-x-zolvane document_scene "$size"
done
