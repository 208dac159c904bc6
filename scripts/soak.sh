#!/usr/bin/env bash
# Long runs of zolvane-sim from the sanitizer build, each under LeakSanitizer:
# for every step count given, one run of that many steps. Prints each run's
# peak resident set, its final population and its time, so that runs of
# different lengths show whether memory stays flat; fails on a leak or any
# other sanitizer report.
# Usage: soak.sh ZOLVANE_SIM "STEPS..." [zolvane-sim options]
set -uo pipefail
sim=$1
steps_list=$2
shift 2

if [[ ! -x /usr/bin/time ]]; then
  echo "soak: GNU time (/usr/bin/time) is missing; install the Debian package \"time\"" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
echo "soak: $sim $*"
for steps in $steps_list; do
  csv="$work/counts-$steps.csv"
  /usr/bin/time -f "%M %e" -o "$work/time" "$sim" --quiet --steps "$steps" --output "$csv" "$@"
  run_status=$?
  # GNU time puts a line about a failed command's status before its figures.
  read -r peak_kib seconds < <(tail -n 1 "$work/time")
  # The last line of the counts: step, animals, food.
  IFS=, read -r last_step animals food < <(tail -n 1 "$csv" 2>/dev/null)
  printf '%7s steps: peak resident set %6s KiB, final population %s (%s animals, %s food plants) at step %s, %ss\n' \
    "$steps" "$peak_kib" "$((animals + food))" "$animals" "$food" "$last_step" "$seconds"
  if ((run_status != 0)); then
    echo "soak: the run of $steps steps ended with status $run_status" >&2
    status=1
  fi
done
exit $status
