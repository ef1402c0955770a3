#!/usr/bin/env bash
# Kill test: processes that write preferences and screenshots are killed with
# SIGKILL at random moments, again and again, on one data folder. After every
# kill the preference file must parse, every mark written before the kill must
# be in it, and no picture may stand half-written under its final name.
#   tools/kill_test.sh [KILLS]              (default 200 of each kind)
# Two kinds of victim:
#   1. sugarspoon_kill_writer: the game's preference store writing as fast as it can
#      (marks.txt lists each write that returned).
#   2. the game itself (sugarspoon, when built): headless, fixed step, autoplay
#      from the main menu with --trace; every pref_set in the trace before the kill
#      must be in the file, and the screenshots folder must hold only whole pictures.
# Build: $KILL_BUILD, default build-rel-monkey. Work folder: $KILL_DIR, default a temp folder.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-200}
build=${KILL_BUILD:-build-rel-monkey}
work=${KILL_DIR:-$(mktemp -d /tmp/sugarspoon-kill.XXXXXX)}

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUGARSPOON_BUILD_BENCH=OFF \
    -DCMAKE_PROJECT_INCLUDE="$PWD/tests/fuzz/attach.cmake" >/dev/null
fi
ninja -C "$build" sugarspoon_kill_writer sugarspoon_kill_check >/dev/null
ninja -C "$build" sugarspoon >/dev/null 2>&1 || true
check="$build/sugarspoon_kill_check"
game=$(find "$build" -name sugarspoon -type f -perm -u+x 2>/dev/null | head -1)

# A random pause of 0 to MAX milliseconds.
pause() { sleep "$(awk -v m="$1" -v r="$RANDOM$RANDOM" 'BEGIN { srand(r); printf "%.3f", rand() * m / 1000 }')"; }

failures=0
fail() { echo "kill test: FAIL: $*"; failures=$((failures + 1)); }

# --- 1. the preference store alone
dir="$work/store"
mkdir -p "$dir"
for ((i = 1; i <= kills; i++)); do
  "$build/sugarspoon_kill_writer" "$dir" & pid=$!
  pause 40
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  "$check" prefs "$dir/prefs.json" --marks "$dir/marks.txt" >"$work/check.txt" || fail "store, kill $i: $(grep FAIL "$work/check.txt" | head -3)"
  ls "$dir" | grep -q corrupt && { fail "store, kill $i: the store found its own file unreadable"; break; }
done
writes=$(wc -l <"$dir/marks.txt")
echo "kill test: preference store: $kills kills, $writes writes marked, $(tail -1 "$work/check.txt")"

# --- 2. the game
if [[ -z "$game" ]]; then
  echo "kill test: no sugarspoon executable in $build yet; the game's part is skipped"
else
  dir="$work/game"
  mkdir -p "$dir"
  ran=0
  for ((i = 1; i <= kills; i++)); do
    trace="$work/trace-$i.jsonl"
    "$game" --headless --fixed-step --data-dir "$dir" --autoplay --seed "$i" --trace "$trace" \
      >"$work/game-$i.log" 2>&1 & pid=$!
    pause 1500
    if kill -KILL "$pid" 2>/dev/null; then ran=$((ran + 1)); fi
    wait "$pid" 2>/dev/null || true
    "$check" prefs "$dir/prefs.json" --trace "$trace" >"$work/check.txt" || fail "game, kill $i: $(grep FAIL "$work/check.txt" | head -3)"
    "$check" screenshots "$dir/screenshots" >"$work/shots.txt" || fail "game, kill $i: $(grep FAIL "$work/shots.txt" | head -3)"
    ls "$dir" | grep -q corrupt && { fail "game, kill $i: the game found its preference file unreadable"; break; }
    rm -f "$trace" "$work/game-$i.log"
  done
  echo "kill test: game: $kills runs, $ran killed while running, $(tail -1 "$work/check.txt"); $(tail -1 "$work/shots.txt")"
fi

echo "kill test: failures $failures (work folder $work)"
[[ $failures -eq 0 ]]
