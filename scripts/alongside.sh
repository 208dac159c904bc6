#!/usr/bin/env bash
# Runs one command in the background, its output kept in a log, while
# another runs in the foreground; then shows the log. Fails when either
# failed. make test compiles the next build this way while the tests of the
# last one run: they spend much of their time waiting on child processes,
# timers and an X server, and a build uses what they leave of the processors.
# Usage: alongside.sh LOG BACKGROUND-COMMAND FOREGROUND-COMMAND
set -uo pipefail
log=$1
background=$2
foreground=$3

mkdir -p "$(dirname "$log")"
bash -c "$background" >"$log" 2>&1 &
background_pid=$!
bash -c "$foreground"
foreground_status=$?
wait "$background_pid"
background_status=$?

echo "=== meanwhile, $background (status $background_status):"
cat "$log"
((foreground_status == 0 && background_status == 0))
