#!/usr/bin/env bash
# Contact sheets of every recipe from one whole-game autoplay, at fixed frames, so the
# art of two builds can be set side by side (docs/art.md, "Contact sheets").
#   tools/art_sheets.sh BINARY OUT_DIR TAG
# Writes OUT_DIR/<recipe>_<TAG>.jpg, one sheet a recipe, each picture labelled with its frame.
set -euo pipefail
bin=${1:?binary}
out=${2:?output folder}
tag=${3:?tag, e.g. before or after}
declare -A frames=(
  [pavlova]="2600 3125 3867 4254 4643 4900 5250 5531 5800 6100 6500 6950 7250"
  [sweet_mochi]="8158 8429 8696 9448 9986 10780 11000 11237 12500 13400 14500 17000 18500 19500 20000 20400"
  [gulab_jamun]="21320 21866 22749 23285 24155 24420 24914 25700 26500 27500 28250 28600 29200 29600"
  [baklava]="30519 30788 31060 31330 32054 32300 32968 33652 37800 39000 39400 39650"
  [creme_brulee]="40507 40767 41100 41536 42031 42357 42500 42784 43000 43250 43700 44100"
  [apple_pie]="45000 45400 46000 46544 47090 47700 48200 48500 49000 49250 49550"
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=()
for r in "${!frames[@]}"; do
  for f in ${frames[$r]}; do args+=(--capture "$f:$work/$r/$f.png"); done
done
"$bin" --headless --fixed-step --seed 1 --autoplay --data-dir "$work/data" --size 720x480 "${args[@]}" > "$work/run.log" 2>&1
mkdir -p "$out"
for r in "${!frames[@]}"; do
  pics=()
  for f in ${frames[$r]}; do pics+=(-label "frame $f" "$work/$r/$f.png"); done
  montage "${pics[@]}" -tile 4x -geometry 480x320+4+4 -pointsize 16 -background '#eadfce' \
    -quality 72 "$out/${r}_$tag.jpg"
done
