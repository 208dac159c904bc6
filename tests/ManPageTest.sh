#!/bin/sh
# Renders a manual page as man(1) would show it and fails on any warning of
# groff or man, or on a page without its NAME, SYNOPSIS and DESCRIPTION.
# Usage: ManPageTest.sh PAGE.1
page=${1:?usage: ManPageTest.sh PAGE.1}
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings=all -l "$page" >"$out" 2>"$err"
status=$?
if [ "$status" -ne 0 ] || [ -s "$err" ]; then
    echo "man -l $page: status $status" >&2
    cat "$err" >&2
    exit 1
fi
for section in NAME SYNOPSIS DESCRIPTION; do
    grep -q "^$section\$" "$out" || { echo "$page: no $section section" >&2; exit 1; }
done
