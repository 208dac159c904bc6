#!/usr/bin/env bash
# Runs the whole ctest suite of a sanitizer build (ZOLVANE_SANITIZE=ON) and
# fails on any AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer
# report. Reports go to files rather than to each test's output, so that a
# report from a child process whose exit status a test tolerates still fails
# the run; they are printed at the end.
# Usage: run-sanitized-tests.sh BUILD_DIR [JOBS]
set -uo pipefail
build_dir=$(cd "$1" && pwd)
jobs=${2:-2}
scripts=$(cd "$(dirname "$0")" && pwd)
log_dir="$build_dir/sanitizer-reports"

rm -rf "$log_dir"
mkdir -p "$log_dir"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$log_dir/asan"
export LSAN_OPTIONS="suppressions=$scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$log_dir/ubsan"

cd "$build_dir"
ctest --output-on-failure -j "$jobs"
ctest_status=$?

reports=("$log_dir"/*)
if [[ -e "${reports[0]}" ]]; then
  for report in "${reports[@]}"; do
    echo "=== sanitizer report: $(basename "$report")"
    cat "$report"
  done
  echo "FAILED: ${#reports[@]} sanitizer report(s), see above." >&2
  exit 1
fi
if ((ctest_status != 0)); then
  echo "FAILED: tests failed in the sanitizer build." >&2
  exit "$ctest_status"
fi
echo "Sanitizer build: every test passed, no sanitizer report."
