#!/bin/bash
# Builds the Debian package of Zolvane: the programs built with Debian's
# hardening flags in a folder of their own, installed by `cmake --install`
# into a staging root, completed with what Debian asks of every package
# (copyright, changelog, compressed manual pages, md5sums) and packed with
# dpkg-deb. The run-time dependencies come from the binaries (dpkg-shlibdeps)
# and from fontconfig, which names the font files the program's font
# families resolve to; dpkg says which packages hold them.
#
# Usage: build-deb.sh BUILD-DIR [JOBS]
# Leaves BUILD-DIR/zolvane_VERSION_ARCH.deb and prints its path.
set -euo pipefail
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${1:?usage: build-deb.sh BUILD-DIR [JOBS]}" && cd "$1" && pwd)
JOBS=${2:-$(nproc)}
PACKAGING=$SOURCE/packaging

# The families the program asks for by name: the dialog and diagram face,
# and the animals' energy labels ("Arial", which fontconfig maps to its
# metric twin).
FONT_FAMILIES=("Liberation Sans" "Arial")

fail() {
    echo "build-deb: $*" >&2
    exit 1
}

changelog_field() {
    dpkg-parsechangelog -l "$PACKAGING/changelog" -S "$1"
}

# --- One version everywhere ---------------------------------------------------
VERSION=$(changelog_field Version)
MAINTAINER=$(changelog_field Maintainer)
CMAKE_VERSION=$(sed -n 's/^project(Zolvane VERSION \([0-9]*\)\.\([0-9]*\).*/\1.\2/p' "$SOURCE/CMakeLists.txt")
METAINFO=$(ls "$SOURCE"/app/res/*.metainfo.xml)
RELEASE=$(grep -o '<release version="[^"]*"' "$METAINFO" | head -n1 | cut -d'"' -f2)
[ "$VERSION" = "$CMAKE_VERSION" ] || fail "packaging/changelog says $VERSION, CMakeLists.txt $CMAKE_VERSION"
[ "$VERSION" = "$RELEASE" ] || fail "packaging/changelog says $VERSION, $(basename "$METAINFO") $RELEASE"
ARCH=$(dpkg --print-architecture)

# --- Build and stage ------------------------------------------------------------
cd "$SOURCE"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
CXXFLAGS="$CXXFLAGS $CPPFLAGS" cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_INSTALL_PREFIX=/usr -DZOLVANE_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target zolvane zolvane-sim zolvane-sweep zolvane-man-pages

ROOT=$BUILD/deb-root
rm -rf "$ROOT"
DESTDIR=$ROOT cmake --install "$BUILD" --strip >/dev/null
# What cmake's strip keeps that a package has no use for: the compilers'
# version notes.
strip --remove-section=.comment --remove-section=.note "$ROOT"/usr/bin/*
DOC=$ROOT/usr/share/doc/zolvane
install -d "$DOC"
install -m 644 "$PACKAGING/copyright" "$DOC/copyright"
gzip -9n -c "$PACKAGING/changelog" >"$DOC/changelog.gz"
find "$ROOT/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +
[ -n "$(find "$ROOT/usr/share/man" -name '*.gz')" ] || fail "no manual pages in the staging root (is help2man installed?)"
# Installed with the build's umask; a package holds 644 files and 755 folders.
find "$ROOT" -type d -exec chmod 755 {} +
find "$ROOT" -type f ! -path "$ROOT/usr/bin/*" -exec chmod 644 {} +

# --- Dependencies -----------------------------------------------------------------
# dpkg-shlibdeps reads the name of the package from a control file.
SHLIBS=$BUILD/deb-shlibs
rm -rf "$SHLIBS" && mkdir -p "$SHLIBS/debian"
printf 'Source: zolvane\n\nPackage: zolvane\nArchitecture: any\n' >"$SHLIBS/debian/control"
LIBRARY_DEPENDS=$(cd "$SHLIBS" && dpkg-shlibdeps -O "$ROOT"/usr/bin/* 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$LIBRARY_DEPENDS" ] || fail "dpkg-shlibdeps found no library dependencies"

font_packages() {
    local family file
    for family in "${FONT_FAMILIES[@]}"; do
        file=$(fc-match -f '%{file}' "$family")
        [ -n "$file" ] || fail "fontconfig finds no font for \"$family\""
        dpkg -S "$(realpath "$file")" 2>/dev/null | cut -d: -f1 | head -n1 ||
            fail "no package holds $file, the font of \"$family\""
    done | sort -u | paste -sd, | sed 's/,/, /g'
}
FONT_DEPENDS=$(font_packages)
[ -n "$FONT_DEPENDS" ] || fail "no package found for the fonts ${FONT_FAMILIES[*]}"

# --- Control files and the package ----------------------------------------------
install -d "$ROOT/DEBIAN"
cat >"$ROOT/DEBIAN/control" <<CONTROL
Package: zolvane
Version: $VERSION
Architecture: $ARCH
Maintainer: $MAINTAINER
Installed-Size: $(du -sk --exclude=DEBIAN "$ROOT" | cut -f1)
Depends: $LIBRARY_DEPENDS, $FONT_DEPENDS
Suggests: parallel
Section: science
Priority: optional
Description: life simulation of food plants and animals
 On a field of 640 by 480 units food plants grow, split and are eaten;
 animals of two sexes wander, eat, mate, bear young and die. A run is
 seeded from two counts and stepped under four levels that can be tuned
 while it runs. The field is repainted 20 times a second beside a plot of
 both populations; the parameters are kept in small ".sim" files.
 .
 zolvane-sim runs the same simulation without a window, for scripts, and
 zolvane-sweep runs it over grids of parameters and seeds, on all
 processors or spread over many machines (GNU parallel, Slurm).
CONTROL
(cd "$ROOT" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$ROOT/DEBIAN/md5sums"
chmod 644 "$ROOT/DEBIAN/control" "$ROOT/DEBIAN/md5sums"

DEB=$BUILD/zolvane_${VERSION}_${ARCH}.deb
rm -f "$BUILD"/zolvane_*.deb
dpkg-deb --root-owner-group -Zxz --build "$ROOT" "$DEB" >/dev/null
echo "$DEB"
