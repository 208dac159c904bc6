#!/usr/bin/env bash
# Runs the libFuzzer targets side by side for a bounded time, from the committed
# seed corpus. New inputs go to a working corpus in the build folder (the
# committed one is only read); an input that breaks a target is kept in
# BUILD_DIR/fuzz-artifacts and the run fails.
# libFuzzer first replays the whole working corpus and only then starts the
# clock, so a kept corpus lengthens later runs; "fresh" starts from the seeds
# alone, for a run whose length must stay put (the one in make test).
# Usage: run-fuzzers.sh BUILD_DIR SECONDS_PER_TARGET [fresh]
set -uo pipefail
build_dir=$(cd "$1" && pwd)
seconds=$2
fresh=${3:-}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

# Per target: the longest input worth trying. The record decoder takes any
# length; the step target reads only its first 40 bytes; a journal is
# short text; a state of a few dozen lifeforms takes a few kilobytes.
declare -A max_len=([record]=4096 [steps]=40 [journal]=4096 [state]=16384)

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# One target's run; prints its one-line result and returns its status.
fuzz_one() { # target
  local target=$1
  local binary="$build_dir/fuzz/zolvane-fuzz-$target"
  local work_corpus="$build_dir/fuzz-corpus/$target"
  [[ "$fresh" == fresh ]] && work_corpus="$build_dir/fuzz-corpus-fresh/$target" && rm -rf "$work_corpus"
  local artifacts="$build_dir/fuzz-artifacts"
  local log="$build_dir/fuzz-logs/$target.log"
  mkdir -p "$work_corpus" "$artifacts" "$(dirname "$log")"

  local start status elapsed runs coverage
  start=$(date +%s)
  "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len="${max_len[$target]}" -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" \
    "$work_corpus" "$source_dir/fuzz/corpus/$target" >"$log" 2>&1
  status=$?
  elapsed=$(($(date +%s) - start))

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  if ((status == 0)); then
    echo "zolvane-fuzz-$target: ${runs:-?} executions in ${elapsed} s (${coverage:-cov: ?}), no fault"
  else
    echo "zolvane-fuzz-$target: FAILED after ${elapsed} s (status $status); the end of $log:"
    tail -n 60 "$log"
  fi
  return "$status"
}

# The targets run side by side, each for the given time; their reports are
# shown in a fixed order once all have ended.
targets=(record steps journal state)
report_dir=$(mktemp -d)
trap 'rm -rf "$report_dir"' EXIT
pids=()
for target in "${targets[@]}"; do
  fuzz_one "$target" >"$report_dir/$target" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || failed=1
  cat "$report_dir/${targets[$i]}"
done
exit "$failed"
