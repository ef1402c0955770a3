#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer and runs it with ctest; any sanitizer report fails.
#   tools/sanitize_tests.sh [-jN] [ctest arguments...]      (default -j2)
#   tools/sanitize_tests.sh --configure-only
# Build folder: $SUGARSPOON_ASAN_BUILD, default build-asan.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=-j2
if [[ "${1:-}" == -j* ]]; then jobs=$1; shift; fi
build=${SUGARSPOON_ASAN_BUILD:-build-asan}

if [[ ! -f "$build/build.ninja" || "${1:-}" == --configure-only ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSUGARSPOON_SANITIZE=address,undefined -DSUGARSPOON_BUILD_BENCH=OFF \
    -DCMAKE_PROJECT_INCLUDE="$PWD/tests/fuzz/attach.cmake" >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
  [[ "${1:-}" == --configure-only ]] && exit 0
fi
ninja -C "$build" "$jobs"

# Reports stop the test at once and fail it; leaks are checked at every exit.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$build" --output-on-failure "$jobs" "$@"
