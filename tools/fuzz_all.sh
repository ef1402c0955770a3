#!/usr/bin/env bash
# Fuzzes the file readers with libFuzzer (clang 14, AddressSanitizer and
# UndefinedBehaviorSanitizer): the scene loader, the preference file reader, the
# replay file reader, the walkthrough reader (and the walk through its blocks), the
# WAV reader and the sprite decoder (SVG, PNG, JPEG), 1,000,000 inputs each by
# default, all at once.
# Each starts from its small corpus of real files (tests/fuzz/corpus/<target>);
# what it finds new goes to build-fuzz/corpus/<target>, and any crashing,
# hanging or sanitizer-tripping input to build-fuzz/artifacts/<target>/. Copy
# those into tests/fuzz/regressions/<target>/ once fixed: the ordinary build
# replays them as ctest tests.
#   tools/fuzz_all.sh [RUNS] [MAX_SECONDS] [TARGET...]     (defaults 1000000 3600, all)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1000000}
max=${2:-3600}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(scene_loader prefs replay walkthrough wav mo image)
build=${FUZZ_BUILD:-build-fuzz}

# UndefinedBehaviorSanitizer's checks one by one: all of "undefined" but "function",
# which clang 14 cannot combine with coverage in code with coroutines ("Cannot
# represent a difference across sections"); the gcc sanitizer build keeps it.
ubsan=alignment,bool,builtin,bounds,enum,float-cast-overflow,integer-divide-by-zero,nonnull-attribute,null
ubsan=$ubsan,object-size,pointer-overflow,return,returns-nonnull-attribute,shift,signed-integer-overflow
ubsan=$ubsan,unreachable,vla-bound,vptr
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DSUGARSPOON_SANITIZE="address,$ubsan" \
    -DSUGARSPOON_FUZZ=ON -DSUGARSPOON_BUILD_BENCH=OFF \
    -DCMAKE_PROJECT_INCLUDE="$PWD/tests/fuzz/attach.cmake" >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
fi
ninja -C "$build" "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan.supp
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The scene loader is the slow one (it builds and runs whole scenes): it gets
# $FUZZ_SCENE_PROCS processes (default 4) sharing its corpus, each with its own
# seed and an equal share of the runs; the others get one process each.
procs_of() { [[ $1 == scene_loader ]] && echo "${FUZZ_SCENE_PROCS:-4}" || echo 1; }
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  rm -f "$build"/fuzz_"$t".*.log
  dict=()
  [[ -f tests/fuzz/$t.dict ]] && dict=(-dict="tests/fuzz/$t.dict")
  n=$(procs_of "$t")
  # The targets are built where their CMake folder puts them (build-fuzz/tests/fuzz/ or the top).
  exe=$(find "$build" -name "fuzz_$t" -type f -perm -u+x | head -n 1)
  [[ -n "$exe" ]] || { echo "fuzz_$t: not built in $build" >&2; exit 1; }
  for ((k = 0; k < n; k++)); do
    "$exe" -runs=$(( runs / n )) -seed=$(( k + 1 )) -max_total_time="$max" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" "${dict[@]}" \
      "$build/corpus/$t" "tests/fuzz/corpus/$t" >"$build/fuzz_$t.$k.log" 2>&1 &
    pids+=($!)
  done
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done

for t in "${targets[@]}"; do
  logs=("$build"/fuzz_"$t".*.log)
  execs=$(cat "${logs[@]}" | awk '/stat::number_of_executed_units/ { n += $2 } END { print n + 0 }')
  secs=$(cat "${logs[@]}" | awk '/^Done [0-9]+ runs in/ { if ($5 > s) s = $5 } END { print s + 0 }')
  cov=$(cat "${logs[@]}" | grep -o 'cov: [0-9]*' | awk '{ if ($2 > c) c = $2 } END { print c + 0 }')
  found=$(find "$build/artifacts/$t" -type f | wc -l)
  echo "fuzz $t: $execs inputs in ${secs}s on ${#logs[@]} process(es), coverage $cov edges, corpus $(ls "$build/corpus/$t" | wc -l) files, findings $found"
  [[ $found -eq 0 ]] || { cat "${logs[@]}" | grep -m3 -E 'ERROR|runtime error|SUMMARY|what\(\)' || true; ls "$build/artifacts/$t"; }
done
exit $status
