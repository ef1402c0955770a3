#!/usr/bin/env bash
# The short monkey of CI: a few sessions of a few seconds on every scene that has
# a file (tests/monkey/monkey_test.cpp), in the sanitizer build, so memory and
# undefined-behaviour faults the monkey provokes are caught as well.
# tools/sanitize_tests.sh runs these tests too, with the rest of the suite; call
# this one alone when only the monkey is wanted.
#   tools/monkey_short.sh [-jN]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:--j2}
build=${SUGARSPOON_ASAN_BUILD:-build-asan}
[[ -f "$build/build.ninja" ]] || tools/sanitize_tests.sh --configure-only
ninja -C "$build" "$jobs" monkey_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$build" --output-on-failure "$jobs" -L monkey
