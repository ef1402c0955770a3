#!/usr/bin/env bash
# The windowed soak: a release build of the game in a window under Xvfb, the whole
# game autoplayed again and again in one process (--autoplay-loops) for MINUTES
# minutes, its resident memory sampled every few seconds with the frame, the scene,
# the play and the photos taken so far. Writes OUT/rss.tsv and prints a summary
# (tools/soak_summary.py): the start, after the first photo, each play's peak, the
# end, and the slope over the last half.
#   tools/soak.sh [MINUTES] [INTERVAL_SECONDS]          (defaults 30 5)
# Environment: SOAK_BUILD (default build-rel-soak), SOAK_OUT (default BUILD/soak-out),
# SDL_RENDER_DRIVER (unset: the default renderer, GL on llvmpipe here; "software" for
# SDL's own), LP_NUM_THREADS (default 2, so llvmpipe does not take the whole machine),
# SOAK_SIZE (window size, default 1440x960).
# The image cache on disk starts empty in OUT/image-cache, as on a first start.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
interval=${2:-5}
build=${SOAK_BUILD:-build-rel-soak}
out=${SOAK_OUT:-$build/soak-out}
size=${SOAK_SIZE:-1440x960}
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUGARSPOON_BUILD_BENCH=OFF >/dev/null
fi
ninja -C "$build" sugarspoon >/dev/null
game=$PWD/$build/app/sugarspoon
[[ -x "$game" ]] || game=$(find "$PWD/$build" -name sugarspoon -type f -perm -u+x | head -1)

out=$(realpath -m "$out")
rm -rf "$out"
mkdir -p "$out/data" "$out/image-cache"
export SUGARSPOON_IMAGE_CACHE=$out/image-cache
tsv=$out/rss.tsv
frames=$out/frames.tsv
pidfile=$out/game.pid

# The game is exec'd by the shell xvfb-run starts, so the pid written is the game's.
xvfb-run -a -s "-screen 0 ${size}x24" sh -c 'echo $$ > "$1"; shift; exec "$@"' soak "$pidfile" \
  "$game" --autoplay-loops 1000000 --seed 1 --size "$size" --data-dir "$out/data" \
  --frame-times "$frames" >"$out/game.log" 2>&1 &
runner=$!
for _ in $(seq 100); do [[ -s $pidfile ]] && break; sleep 0.1; done
pid=$(cat "$pidfile")
# However this script ends, the game it started ends with it.
trap 'kill -TERM "$pid" 2>/dev/null || true' EXIT

printf 'seconds\trss_mb\thwm_mb\tframe\tscene\tplay\tphotos\n' >"$tsv"
start=$(date +%s.%N)
end=$(awk -v s="$start" -v m="$minutes" 'BEGIN { printf "%.0f", s + m * 60 }')
while kill -0 "$pid" 2>/dev/null; do
  now=$(date +%s.%N)
  rss=$(awk '/^VmRSS:/ { print $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || true)
  hwm=$(awk '/^VmHWM:/ { print $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || true)
  [[ -n $rss ]] || break
  # The last line may be half written: the one before it is whole.
  last=$(tail -n 2 "$frames" 2>/dev/null | head -n 1 | cut -f1,2 || true)
  if [[ $last == frame* || -z $last ]]; then last=$'0\t-'; fi
  play=$(( $(grep -c '^Autoplay: play [0-9]* of' "$out/game.log" || true) + 1 ))
  photos=$({ find "$out/data/screenshots" -type f 2>/dev/null || true; } | wc -l)
  printf '%.1f\t%.1f\t%.1f\t%s\t%s\t%s\n' "$(awk -v a="$now" -v b="$start" 'BEGIN { print a - b }')" \
    "$rss" "$hwm" "$last" "$play" "$photos" >>"$tsv"
  if [[ ${now%.*} -ge $end ]]; then break; fi
  sleep "$interval"
done
# SIGTERM reaches the game as a window close: it quits the way a player's does.
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$runner" || status=$?
python3 tools/soak_summary.py "$tsv"
if grep -q '^ERROR' "$out/game.log"; then
  echo "soak: errors in $out/game.log:"
  grep -m5 '^ERROR' "$out/game.log"
  status=1
fi
exit $status
