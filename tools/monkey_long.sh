#!/usr/bin/env bash
# The long monkey: 1,000 sessions x 5,000 frames across every scene that has a
# file (session i plays scene i mod n with seed i + 1), shared out over parallel
# processes, in a release build. Prints the figures; failing seeds leave their
# replay files in the output folder.
#   tools/monkey_long.sh [SESSIONS] [FRAMES] [JOBS]     (defaults 1000 5000 nproc)
# Build: $MONKEY_BUILD, default build-rel-monkey. Output folder: $MONKEY_OUT, default BUILD/monkey-out.
set -euo pipefail
cd "$(dirname "$0")/.."
sessions=${1:-1000}
frames=${2:-5000}
jobs=${3:-$(nproc)}
build=${MONKEY_BUILD:-build-rel-monkey}
out=${MONKEY_OUT:-$build/monkey-out}

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUGARSPOON_BUILD_BENCH=OFF \
    -DCMAKE_PROJECT_INCLUDE="$PWD/tests/fuzz/attach.cmake" >/dev/null
fi
ninja -C "$build" sugarspoon_monkey >/dev/null
monkey=$(find "$build" -name sugarspoon_monkey -type f -perm -u+x | head -1)
mkdir -p "$out"
rm -f "$out"/shard-*.log "$out"/*.replay "$out"/failures.txt

start=$(date +%s)
pids=()
for ((k = 0; k < jobs; k++)); do
  "$monkey" --sessions "$sessions" --frames "$frames" --seed 1 --shard "$k/$jobs" \
    --out "$out" >"$out/shard-$k.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
secs=$(( $(date +%s) - start ))

# Each shard ends with "monkey: sessions S, frames F, failures X, ..." and a line of counts.
awk -v secs="$secs" -v jobs="$jobs" '
  /^monkey: sessions/ { gsub(",", ""); s += $3; f += $5; x += $7; scenes = $9 }
  /^monkey: sounds played/ { gsub("[,;]", ""); snd += $4; fin += $10; on += $16; q += $18 }
  /^monkey: skipped/ { if (!seen[$3]++) skipped = skipped " " $3 }
  /^FAIL/ { print }
  END {
    printf "monkey long: sessions %d, frames %d, failures %d, scenes played %d, %d s on %d processes\n", s, f, x, scenes, secs, jobs
    printf "monkey long: sounds played %d; sessions that finished a level %d, went on to another scene %d, quit %d\n", snd, fin, on, q
    if (skipped != "") printf "monkey long: skipped (no scene file yet):%s\n", skipped
  }' "$out"/shard-*.log
exit $status
