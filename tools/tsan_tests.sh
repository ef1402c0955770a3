#!/usr/bin/env bash
# ThreadSanitizer over what involves threads: the ads SDK's event thread
# (ads_sdk_tests), the preference store's flushing thread (engine_tests' Prefs and
# AtomicFile cases), the screenshot writer (shell_tests' ScreenRecorder cases) and
# the image decoder's thread pool (headless runs of the game: with captures, which
# rasterises a whole scene's sprites on several threads, and drawn every frame
# through scene changes, which prepares the next scene's pictures and copies
# ahead). Any race report fails the run.
#   tools/tsan_tests.sh [-jN]                  (default -j2)
# Build folder: $SUGARSPOON_TSAN_BUILD, default build-tsan.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:--j2}
build=${SUGARSPOON_TSAN_BUILD:-build-tsan}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUGARSPOON_SANITIZE=thread \
    -DSUGARSPOON_BUILD_BENCH=OFF >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
fi
targets=()
for t in ads_sdk_tests engine_tests shell_tests sugarspoon; do
  ninja -C "$build" -t targets all 2>/dev/null | grep -q "^$t:" && targets+=("$t")
done
[[ ${#targets[@]} -gt 0 ]] || { echo "tsan: no threaded test suite in this tree yet"; exit 0; }
ninja -C "$build" "$jobs" "${targets[@]}"
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
status=0
for t in "${targets[@]}"; do
  exe=$(find "$build" -name "$t" -type f -perm -u+x | head -1)
  if [[ $t == sugarspoon ]]; then
    out=$(mktemp -d)
    "$exe" --headless --fixed-step --seed 1 --scene 4.PavlovaCakeMaking_4 --frames 130 --data-dir "$out/data" \
      --capture 1:"$out/a.png" --capture 60:"$out/b.jpg" --capture 120:"$out/c.png" || status=1
    # Drawn every frame through the first scene changes, twice: the second run
    # prepares each scene's pictures and copies on the workers from the first's notes.
    for run in 1 2; do
      SUGARSPOON_IMAGE_CACHE="$out/cache" "$exe" --headless --fixed-step --seed 1 --autoplay --frames 2400 \
        --data-dir "$out/data$run" --frame-times "$out/times$run.tsv" || status=1
    done
    rm -rf "$out"
    continue
  fi
  filter='*'
  [[ $t == shell_tests ]] && filter='*ScreenRecorder*'  # the shell's only thread: the screenshot writer
  [[ $t == engine_tests ]] && filter='PrefsTest.*:AtomicFileTest.*'  # the flushes of the saves
  "$exe" --gtest_filter="$filter" --gtest_brief=1 || status=1
done
exit $status
