#!/usr/bin/env bash
# Kill test: processes that write preferences and screenshots are killed with
# SIGKILL at random moments, again and again, on one data folder. After every
# kill the preference file must parse, every mark written before the kill must
# be in it, and no picture may stand half-written under its final name.
#   tools/kill_test.sh [KILLS]              (default 200 of each kind)
# Three kinds of victim:
#   1. sugarspoon_kill_writer: the game's preference store writing as fast as it can
#      (marks.txt lists each write that returned).
#   2. the game itself (sugarspoon, when built): headless, fixed step, autoplay
#      from the main menu with --trace (every third run as a new player); every
#      pref_set in the trace before the kill must be in the file.
#   3. the game taking a 6 MB picture: a copy of the game whose Demo scene has a
#      working camera button, tapped by a replay; the screenshots folder must hold
#      only whole pictures (each is removed after the check, so the disk stays free).
# Build: $KILL_BUILD, default build-rel-monkey. Work folder: $KILL_DIR, default a
# temporary folder, removed when every check held.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-200}
build=${KILL_BUILD:-build-rel-monkey}
work=${KILL_DIR:-}
own_work=0
[[ -n "$work" ]] || { work=$(mktemp -d /tmp/sugarspoon-kill.XXXXXX); own_work=1; }

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUGARSPOON_BUILD_BENCH=OFF \
    -DCMAKE_PROJECT_INCLUDE="$PWD/tests/fuzz/attach.cmake" >/dev/null
fi
ninja -C "$build" sugarspoon_kill_writer sugarspoon_kill_check >/dev/null
ninja -C "$build" sugarspoon >/dev/null 2>&1 || true
check=$(find "$build" -name sugarspoon_kill_check -type f -perm -u+x | head -1)
writer=$(find "$build" -name sugarspoon_kill_writer -type f -perm -u+x | head -1)
game=$(find "$build" -name sugarspoon -type f -perm -u+x 2>/dev/null | head -1)

# A random pause of 0 to MAX milliseconds.
pause() { sleep "$(awk -v m="$1" -v r="$RANDOM$RANDOM" 'BEGIN { srand(r); printf "%.3f", rand() * m / 1000 }')"; }
# How long a command takes to run to its end, in milliseconds.
duration_ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000000 ))
}

# Pictures under a final name in a folder that may not exist yet.
count_pictures() { (find "$1" -name 'screen_*' 2>/dev/null || true) | wc -l; }
drop_pictures() { find "$1" -name 'screen_*' -delete 2>/dev/null || true; }
# The number of marks a check looked at ("... N marks checked ...").
marks_in() { grep -o '[0-9]* marks checked' "$1" | grep -o '^[0-9]*' || echo 0; }

failures=0
fail() { echo "kill test: FAIL: $*"; failures=$((failures + 1)); }

# --- 1. the preference store alone
dir="$work/store"
mkdir -p "$dir"
for ((i = 1; i <= kills; i++)); do
  "$writer" "$dir" & pid=$!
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
    # Every third run is a new player (the store removed first), so that the
    # first-run marks are written again, at random moments of the kill window.
    (( i % 3 == 1 )) && rm -f "$dir/prefs.json"
    trace="$work/trace-$i.jsonl"
    "$game" --headless --fixed-step --data-dir "$dir" --autoplay --seed "$i" --trace "$trace" \
      >"$work/game-$i.log" 2>&1 & pid=$!
    pause 900  # a whole autoplayed first run takes under a second headless
    if kill -KILL "$pid" 2>/dev/null; then ran=$((ran + 1)); fi
    wait "$pid" 2>/dev/null || true
    "$check" prefs "$dir/prefs.json" --trace "$trace" >"$work/check.txt" || fail "game, kill $i: $(grep FAIL "$work/check.txt" | head -3)"
    "$check" screenshots "$dir/screenshots" >"$work/shots.txt" || fail "game, kill $i: $(grep FAIL "$work/shots.txt" | head -3)"
    ls "$dir" | grep -q corrupt && { fail "game, kill $i: the game found its preference file unreadable"; break; }
    marked=$(( ${marked:-0} + $(marks_in "$work/check.txt") ))
    pictures=$(( ${pictures:-0} + $(count_pictures "$dir/screenshots") ))
    drop_pictures "$dir/screenshots"
    rm -f "$trace" "$work/game-$i.log"
  done
  echo "kill test: game: $kills runs, $ran killed while running, ${marked:-0} traced preference writes checked after the kills; ${pictures:-0} whole pictures on the way, none broken unless listed"
fi

# --- 3. the game writing a screenshot
if [[ -n "$game" ]]; then
  mkdir -p "$work/bin" "$work/shots"
  cp "$game" "$work/bin/"
  rm -rf "$work/bin/assets" && cp -r assets "$work/bin/assets"
  python3 - "$work/bin/assets/scenes/Demo.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
for o in doc["objects"]:
    if o.get("name") == "CameraButton":
        o["script"] = {"class": "ScreenRecorder", "fields": {"hideGameObjects": [], "CameraPicClickSound": "camera_shutter"}}
json.dump(doc, open(sys.argv[1], "w"))
PY
  printf '30 down @CameraButton\n31 up\n' >"$work/shot.replay"
  shoot() { "$work/bin/sugarspoon" --headless --fixed-step --data-dir "$work/shots" --scene Demo --replay "$work/shot.replay" --frames 400; }
  # Kill anywhere in the time a whole run takes, the picture's write included.
  window=$(duration_ms shoot)
  drop_pictures "$work/shots/screenshots"
  whole=0 leftovers=0
  for ((i = 1; i <= kills; i++)); do
    shoot >/dev/null 2>&1 & pid=$!
    pause "$window"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    "$check" screenshots "$work/shots/screenshots" >"$work/shots.txt" || fail "screenshot, kill $i: $(grep FAIL "$work/shots.txt" | head -3)"
    whole=$((whole + $(count_pictures "$work/shots/screenshots")))
    drop_pictures "$work/shots/screenshots"
    leftovers=$( (find "$work/shots/screenshots" -type f 2>/dev/null || true) | wc -l)
  done
  echo "kill test: screenshots: $kills kills within ${window} ms of the start, $whole whole pictures found under final names, none broken unless listed; $leftovers temporary files left by kills mid-write"
fi

if [[ $failures -eq 0 && $own_work -eq 1 ]]; then
  rm -rf "$work"
  echo "kill test: failures 0"
else
  echo "kill test: failures $failures (work folder $work)"
fi
[[ $failures -eq 0 ]]
