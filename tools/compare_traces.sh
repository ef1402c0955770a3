#!/usr/bin/env bash
# Plays the walkthroughs of some level scenes with two builds of the game and
# compares their traces record by record, real time left out.
#   tools/compare_traces.sh OLD_BINARY NEW_BINARY [SCENE...]
# Without scenes: the Pavlova and Baklava levels. Prints one line a scene and
# exits 1 when any trace differs (the traces stay in $OUT, default /tmp/traces).
# Left out of the comparison: real time; the data folder and the source tree in
# paths; and the frame, game time and place in the sequence of a screenshot's
# "written" records, which older builds gave whenever the disk was done (newer ones
# give them on a fixed frame under --fixed-step); and
# a stop of the loop while no loop sounds (older builds traced it with an empty clip,
# newer ones do not: it does nothing either way).
# Both runs also dump the whole scene state (every object, every script field)
# every $EVERY frames (default 50; 0: no dumps), and those must be the same too.
# UNTIL=SCENE compares only what comes before SCENE is first loaded (UNTIL=3.MapScene:
# the levels of the recipe, not the map the last one leads back to).
# PICTURES=1 is for an art change that swaps a sprite's picture in a scene file: the
# states are compared without the names of the pictures (every position, size, colour
# and field still counts), and the dumps' own sizes in the trace are left out.
set -u
old=${1:?old binary}
new=${2:?new binary}
shift 2
scenes=("$@")
if [ ${#scenes[@]} -eq 0 ]; then
  scenes=(4.PavlovaCakeMaking_1 4.PavlovaCakeMaking_2 4.PavlovaCakeMaking_3 4.PavlovaCakeMaking_4
          7.Baklava_1 7.Baklava_2 7.Baklava_3 7.Baklava_4)
fi
out=${OUT:-/tmp/traces}
frames=${FRAMES:-3000}
every=${EVERY:-50}
mkdir -p "$out"

run() {  # binary scene file
  local data tree
  data=$(mktemp -d)
  tree=$(dirname "$(dirname "$(dirname "$(readlink -f "$1")")")")
  rm -f "$3".*.json
  local dumps=()
  if [ "$every" -gt 0 ]; then
    for ((f = every; f < frames; f += every)); do dumps+=(--dump "$f:$3.$f.json"); done
  fi
  "$1" --headless --fixed-step --seed 1 --scene "$2" --autoplay --frames "$frames" \
    --data-dir "$data" --trace "$3" "${dumps[@]}" > "$3.log" 2>&1
  local rc=$?
  for d in "$3".*.json; do [ -e "$d" ] && sed -i -e "s#$data#DATA#g" -e "s#$tree/#TREE/#g" "$d"; done
  rm -rf "$data"
  # real time is the only field allowed to differ
  local pat='Wrote screenshot|"file_written".*screenshots/'
  local dumpsize='s/^(\{"bytes":)[0-9]+(,"event":"file_written".*"path":"TRACE\.[0-9]+\.json")/\1\2/'
  [ -n "${PICTURES:-}" ] || dumpsize='s/^$//'
  sed -E -e 's/"rt":[-0-9.eE+]+,?//' -e "s#$3#TRACE#g" -e "s#$data#DATA#g" -e "s#$tree/#TREE/#g" -e "$dumpsize" \
      -e "\\#$pat#"'s/"(frame|t)":[-0-9.eE+]+,?//g' "$3" > "$3.tmp"
  { grep -Ev "$pat" "$3.tmp"; grep -E "$pat" "$3.tmp" | sort; } |
    grep -Ev '^\{"clip":"","event":"sound",.*"kind":"stop_loop"' > "$3.cmp"
  rm -f "$3.tmp"
  return $rc
}

# Two states alike but for the names of the pictures (PICTURES=1).
same_state() {
  python3 -c 'import json,sys
def bare(o):
    if isinstance(o, dict): return {k: bare(v) for k, v in o.items() if not (k == "image" and isinstance(v, str))}
    if isinstance(o, list): return [bare(v) for v in o]
    return o
a, b = (bare(json.load(open(f))) for f in sys.argv[1:3])
sys.exit(0 if a == b else 1)' "$1" "$2"
}

status=0
for s in "${scenes[@]}"; do
  run "$old" "$s" "$out/$s.old.jsonl" & a=$!
  run "$new" "$s" "$out/$s.new.jsonl" & b=$!
  wait $a; ra=$?
  wait $b; rb=$?
  limit=$frames
  if [ -n "${UNTIL:-}" ]; then
    at=$(grep -m1 "\"event\":\"scene_loaded\".*\"name\":\"$UNTIL\"" "$out/$s.old.jsonl.cmp" |
         sed -E 's/.*"frame":([0-9]+).*/\1/')
    if [ -n "$at" ]; then
      limit=$at
      for side in old new; do
        python3 -c 'import json,sys
for l in open(sys.argv[1]):
    r = json.loads(l.replace(",}", "}"))
    if r.get("frame", 0) < int(sys.argv[2]): sys.stdout.write(l)' \
          "$out/$s.$side.jsonl.cmp" "$limit" > "$out/$s.$side.jsonl.cut" && mv "$out/$s.$side.jsonl.cut" "$out/$s.$side.jsonl.cmp"
      done
    fi
  fi
  n=$(wc -l < "$out/$s.new.jsonl.cmp")
  if [ "$n" -eq 0 ]; then
    echo "DIFFERENT $s: no trace (see $out/$s.new.jsonl.log)"
    status=1
    continue
  fi
  if ! diff -q "$out/$s.old.jsonl.cmp" "$out/$s.new.jsonl.cmp" > /dev/null; then
    echo "DIFFERENT $s (exit $ra/$rb): diff $out/$s.old.jsonl.cmp $out/$s.new.jsonl.cmp"
    status=1
    continue
  fi
  first=""
  ndumps=0
  if [ "$every" -gt 0 ]; then
    for ((f = every; f < limit; f += every)); do
      ndumps=$((ndumps + 1))
      if [ -n "${PICTURES:-}" ]; then
        same_state "$out/$s.old.jsonl.$f.json" "$out/$s.new.jsonl.$f.json" || { first=$f; break; }
      elif ! cmp -s "$out/$s.old.jsonl.$f.json" "$out/$s.new.jsonl.$f.json"; then first=$f; break; fi
    done
  fi
  if [ -n "$first" ]; then
    echo "DIFFERENT $s: state at frame $first: diff $out/$s.old.jsonl.$first.json $out/$s.new.jsonl.$first.json"
    status=1
  else
    echo "same      $s ($n records, $ndumps states, exit $ra/$rb)"
  fi
done
exit $status
