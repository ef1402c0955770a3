#!/usr/bin/env bash
# Bad environments for the whole game process: no audio device, no sound library, a read-only data
# folder, a full disk for screenshots and for every output file, a missing scene at start, an unknown scene
# name at start, a pipe in place of the preference file, a number beyond a double in it, a data
# folder that cannot be made or that another game holds, outputs over inputs, an image cache
# pointed at someone's files, a photo folder linked out of the data folder, hang-up and quit
# signals, a photo's temporary left by a killed run; broken walkthroughs (nested too deep, a
# step of two kinds, rounds that play nothing, a pipe) and broken asset files (a 3 GB sprite, an
# empty or damaged font, a WAV without samples, a scene without objects). Each must give one clear
# log line and the game must keep running to its last frame (exit 0), or, where it cannot start
# or an output cannot be written, say so and exit 1 (2 for a wrong command line).
# (Missing and truncated asset files and unknown scenes from navigation are
# GoogleTests: tests/monkey/bad_environment_test.cpp.)
#   tools/bad_environment.sh            needs root for the tmpfs mounts; without
#                                       mount, the disk cases use a file-size limit
# Build: $BAD_ENV_BUILD, default build-rel-monkey.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BAD_ENV_BUILD:-build-rel-monkey}
[[ -f "$build/build.ninja" ]] || cmake -S . -B "$build" -G Ninja -DSUGARSPOON_BUILD_BENCH=OFF \
  -DCMAKE_PROJECT_INCLUDE="$PWD/tests/fuzz/attach.cmake" >/dev/null
ninja -C "$build" sugarspoon sugarspoon_kill_check >/dev/null || { echo "bad environment: the game does not build"; exit 1; }
game=$(find "$build" -name sugarspoon -type f -perm -u+x | head -1)
work=$(mktemp -d /tmp/sugarspoon-badenv.XXXXXX)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
can_mount() { mkdir -p "$work/probe" && mount -t tmpfs -o size=64k tmpfs "$work/probe" 2>/dev/null && umount "$work/probe"; }

cases=0 failures=0
# check NAME EXPECTED_STATUS PATTERN -- command...: the run's status and exactly one log line matching PATTERN.
check() {
  local name=$1 want=$2 pattern=$3
  shift 4
  cases=$((cases + 1))
  "$@" >"$work/$name.log" 2>&1
  local status=$? lines
  lines=$(grep -cE -e "$pattern" "$work/$name.log")
  if [[ $status -ne $want || $lines -ne 1 ]]; then
    failures=$((failures + 1))
    echo "bad environment: FAIL $name: status $status (want $want), $lines lines matching /$pattern/ (want 1)"
    sed 's/^/    /' "$work/$name.log" | grep -v '^    Autoplay' | head -8
  else
    echo "bad environment: ok   $name: $(grep -m1 -E -e "$pattern" "$work/$name.log")"
  fi
}
run() { "$game" --headless --fixed-step --seed 1 "$@"; }

# A copy of the game whose Demo scene has a working camera button (the recorder
# of the recipes' last levels), so that a replay can take pictures.
mkdir -p "$work/bin"
cp "$game" "$work/bin/"
cp -r assets "$work/bin/assets"
python3 - "$work/bin/assets/scenes/Demo.json" <<'EOF'
import json, sys
doc = json.load(open(sys.argv[1]))
for o in doc["objects"]:
    if o.get("name") == "CameraButton":
        o["script"] = {"class": "ScreenRecorder", "fields": {"hideGameObjects": [], "CameraPicClickSound": "camera_shutter"}}
json.dump(doc, open(sys.argv[1], "w"))
EOF
printf '30 down @CameraButton\n31 up\n' >"$work/shot.replay"
shoot() { "$work/bin/sugarspoon" --headless --fixed-step --scene Demo --replay "$work/shot.replay" --frames 240 "$@"; }

# No audio device: a window on the dummy video driver, with an audio driver that does not exist.
check no_audio_device 0 "Audio: no sound device" -- env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver \
  "$game" --fixed-step --data-dir "$work/d-audio" --scene 7.Baklava_1 --frames 120
# No sound library: SDL2_mixer is loaded when sound opens; here a file that is not there.
check no_sound_library 0 "Audio: no sound library" -- env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  SUGARSPOON_MIXER_LIBRARY="$work/no-such-libSDL2_mixer.so" \
  "$game" --fixed-step --data-dir "$work/d-mixer" --scene 7.Baklava_1 --frames 120

# A scene of the list whose file is not there: one still to be made, or else one
# taken away from the game copy.
missing=$(python3 -c '
import json, os, sys
names = json.load(open("assets/scenes/scenes.json"))["scenes"]
print(next((n for n in names if not os.path.exists("assets/scenes/" + n + ".json")), ""))')
if [[ -n "$missing" ]]; then
  check missing_scene_at_start 1 "$missing\.json: no such scene file" -- \
    run --data-dir "$work/d-missing" --scene "$missing" --frames 600
else
  mv "$work/bin/assets/scenes/7.Baklava_1.json" "$work/bin/assets/scenes/7.Baklava_1.json.away"
  check missing_scene_at_start 1 "7\.Baklava_1\.json: no such scene file" -- \
    "$work/bin/sugarspoon" --headless --fixed-step --data-dir "$work/d-missing" --scene 7.Baklava_1 --frames 600
  mv "$work/bin/assets/scenes/7.Baklava_1.json.away" "$work/bin/assets/scenes/7.Baklava_1.json"
fi
# A pipe where the preference file should be: the start must not wait on it.
mkdir -p "$work/d-pipe" && mkfifo "$work/d-pipe/prefs.json"
check prefs_is_a_pipe 0 "prefs\.json cannot be read \(a pipe\)" -- \
  timeout 60 "$game" --headless --fixed-step --seed 1 --data-dir "$work/d-pipe" --scene Demo --frames 120
[[ -p "$work/d-pipe/prefs.json" ]] || { failures=$((failures + 1)); echo "bad environment: FAIL prefs_is_a_pipe: the pipe was moved"; }
check unknown_scene_at_start 1 "no scene \"NoSuchScene\"" -- run --data-dir "$work/d-unknown" --scene NoSuchScene --frames 600

# A number beyond a double in the preferences: that value dropped, the rest kept.
mkdir -p "$work/d-huge" && printf '{"Level1": 1, "Level5": 1e400}' >"$work/d-huge/prefs.json"
check huge_number_in_prefs 0 'dropped "Level5" \(not an integer in range\); kept 1 other keys' -- \
  run --data-dir "$work/d-huge" --scene Demo --frames 30
grep -q '"Level1": 1' "$work/d-huge/prefs.json" || { failures=$((failures + 1)); echo "bad environment: FAIL huge_number_in_prefs: Level1 lost"; }
# The per-user data folder cannot be made (XDG_DATA_HOME names a file): no fallback to a shared one.
touch "$work/not-a-folder"
check data_folder_cannot_be_made 1 "cannot make the data folder" -- \
  env XDG_DATA_HOME="$work/not-a-folder" "$game" --headless --fixed-step --scene Demo --frames 30
# Empty file names, and a replay that is not there.
check empty_trace_name 2 "--trace: must not be empty" -- run --data-dir "$work/d-empty" --trace "" --frames 30
check missing_replay 1 "replay file \(no such file\)" -- run --data-dir "$work/d-empty" --replay "$work/no-such.txt" --frames 30
# Outputs over the run's inputs or the saved data: refused before anything is written.
printf '1 down 0 0\n2 up\n' >"$work/r.txt"
check trace_over_replay 2 "is the replay file" -- run --data-dir "$work/d-out" --replay "$work/r.txt" --trace "$work/r.txt" --frames 30
mkdir -p "$work/d-out" && printf '{"Level1": 1}' >"$work/d-out/prefs.json" && ln "$work/d-out/prefs.json" "$work/prefs-link.json"
check trace_over_prefs_hard_link 2 "is the game's saved data" -- run --data-dir "$work/d-out" --trace "$work/prefs-link.json" --frames 30
grep -q 'down' "$work/r.txt" && grep -q Level1 "$work/d-out/prefs.json" ||
  { failures=$((failures + 1)); echo "bad environment: FAIL outputs over inputs: a file was written"; }
# Two games on one data folder: the second says the first is running and touches nothing.
mkdir -p "$work/d-two"
"$game" --headless --seed 1 --data-dir "$work/d-two" --scene Demo --frames 100000 >"$work/first.log" 2>&1 & first=$!
for _ in $(seq 100); do [[ -s "$work/d-two/sugarspoon.lock" ]] && break; sleep 0.1; done
check second_game_same_folder 1 "the game is already running on the data folder .* \(process $first\)" -- \
  run --data-dir "$work/d-two" --scene Demo --frames 30
kill -TERM "$first"; wait "$first"
# Hang-up and quit signals end the game as SIGTERM does: exit 0, the trace ends with its quit record.
for sig in HUP QUIT; do
  env --default-signal=HUP,QUIT "$game" --headless --seed 1 --data-dir "$work/d-$sig" --scene Demo --frames 100000 \
    --trace "$work/$sig.jsonl" >"$work/$sig.log" 2>&1 & pid=$!
  for _ in $(seq 100); do [[ -s "$work/$sig.jsonl" ]] && break; sleep 0.1; done
  sleep 0.2
  kill -"$sig" "$pid"; wait "$pid"; status=$?
  cases=$((cases + 1))
  if [[ $status -ne 0 ]] || ! tail -1 "$work/$sig.jsonl" | grep -q '"event":"quit"'; then
    failures=$((failures + 1)); echo "bad environment: FAIL sig$sig: status $status, last record $(tail -1 "$work/$sig.jsonl")"
  else
    echo "bad environment: ok   sig$sig: exit 0, $(tail -1 "$work/$sig.jsonl")"
  fi
done
# The image cache pointed at a folder of someone's files, larger than the cache and old: nothing of theirs goes.
mkdir -p "$work/mine" && truncate -s 600M "$work/mine/thesis.pdf" && touch -d '30 days ago' "$work/mine/thesis.pdf"
check image_cache_other_files 0 "Image cache: .*/mine holds 1 other file" -- \
  env SUGARSPOON_IMAGE_CACHE="$work/mine" "$game" --headless --fixed-step --data-dir "$work/d-cache" --scene Demo \
  --frames 30 --capture 1:"$work/cache-shot.png"
[[ $(stat -c %s "$work/mine/thesis.pdf") -eq $((600 << 20)) ]] ||
  { failures=$((failures + 1)); echo "bad environment: FAIL image_cache_other_files: the thesis was removed"; }
# The default photo folder a link leading out of the data folder: not followed.
mkdir -p "$work/d-link" "$work/outside" && ln -s "$work/outside" "$work/d-link/screenshots"
check screenshots_link_out 0 "screenshots leads outside the data folder" -- shoot --data-dir "$work/d-link"
[[ -z $(ls -A "$work/outside") ]] || { failures=$((failures + 1)); echo "bad environment: FAIL screenshots_link_out: written outside"; }

# Every output on a full disk: one line naming it, exit 1 (the file cut short, or none left).
full_outputs() {  # DIR [wrapper...]: the four outputs into DIR, each in a run of its own
  local dir=$1
  shift
  check full_disk_frame_times 1 "frame times \((No space left on device|File too large)\); the file is cut short" -- \
    "$@" "$game" --headless --fixed-step --data-dir "$work/d-fullout" --scene 7.Baklava_1 --frames 3000 --frame-times "$dir/t.tsv"
  rm -f "$dir/t.tsv"
  # (the menu, the story and the first levels played: some 23 KB of trace)
  check full_disk_trace 1 "trace file \((No space left on device|File too large)\); the file is cut short" -- \
    "$@" "$game" --headless --fixed-step --data-dir "$work/d-fullout" --autoplay --frames 6000 --trace "$dir/t.jsonl"
  rm -f "$dir/t.jsonl"
  check full_disk_dump 1 "state.json: cannot write the temporary file" -- \
    "$@" "$game" --headless --fixed-step --data-dir "$work/d-fullout" --scene 7.Baklava_1 --frames 3 --dump 1:"$dir/state.json"
  check full_disk_capture 1 "shot.png: cannot write the temporary file" -- \
    "$@" "$game" --headless --fixed-step --data-dir "$work/d-fullout" --scene 7.Baklava_1 --frames 3 --size 1920x1200 \
    --capture 1:"$dir/shot.png"
  left=$(ls -A "$dir" | wc -l)
  [[ $left -eq 0 ]] || { failures=$((failures + 1)); echo "bad environment: FAIL full_disk outputs left $left files"; }
}

if can_mount; then
  mkdir -p "$work/fullout" && mount -t tmpfs -o size=16k tmpfs "$work/fullout" && mounts+=("$work/fullout")
  full_outputs "$work/fullout"
  # A read-only data folder: the first run writes its first-run marks and cannot keep them.
  mkdir -p "$work/ro" && mount -t tmpfs -o ro,size=64k tmpfs "$work/ro" && mounts+=("$work/ro")
  cases=$((cases + 1))
  run --data-dir "$work/ro" --autoplay --frames 3000 >"$work/read_only.log" 2>&1
  status=$? n=$(grep -c "Cannot write preferences" "$work/read_only.log")
  sets=$(grep -c . <(grep -E "Cannot write preferences" "$work/read_only.log" | sort -u))
  if [[ $status -ne 0 || $n -lt 1 || $sets -ne 1 ]]; then
    failures=$((failures + 1)); echo "bad environment: FAIL read_only_data: status $status, $n write errors"
  else
    echo "bad environment: ok   read_only_data: $n preference writes refused, one line each: $(grep -m1 'Cannot write' "$work/read_only.log")"
  fi
  # A full disk for screenshots: a 1 MB tmpfs under the screenshots folder, a 6 MB picture.
  mkdir -p "$work/full/screenshots" && mount -t tmpfs -o size=1m tmpfs "$work/full/screenshots" &&
    mounts+=("$work/full/screenshots")
  check full_disk_screenshot 0 "Could not write screenshot|[Ss]creenshot.*(No space|space left)" -- \
    shoot --data-dir "$work/full"
  left=$(ls -A "$work/full/screenshots" | wc -l)
  [[ $left -eq 0 ]] || { failures=$((failures + 1)); echo "bad environment: FAIL full_disk_screenshot left $left files"; }
else
  # No mount here: a file-size limit stands in for the full disk (SIGXFSZ is ignored so writes fail with EFBIG).
  echo "bad environment: mount not permitted; disk cases use ulimit -f"
  mkdir -p "$work/fullout"
  full_outputs "$work/fullout" bash -c 'trap "" XFSZ; ulimit -f 16; exec "$@"' _
  check full_disk_screenshot 0 "Could not write screenshot" -- \
    bash -c 'trap "" XFSZ; ulimit -f 1024; exec "$@"' _ "$work/bin/sugarspoon" --headless --fixed-step --scene Demo \
    --replay "$work/shot.replay" --frames 240 --data-dir "$work/full"
fi

# And the same picture where there is room: one whole file.
check screenshot_with_room 0 "Wrote screenshot" -- shoot --data-dir "$work/room"
cases=$((cases + 1))
kill_check=$(find "$build" -name sugarspoon_kill_check -type f -perm -u+x | head -1)
if ! "$kill_check" screenshots "$work/room/screenshots" >"$work/room.txt"; then
  failures=$((failures + 1)); echo "bad environment: FAIL screenshot_with_room: $(grep FAIL "$work/room.txt")"
else
  echo "bad environment: ok   screenshot_whole: $(cat "$work/room.txt")"
fi

# --- Broken walkthroughs and asset files: each is one line, and no crash, spin or wait. ---
# A copy of the game of its own, whose files these cases break one at a time.
mkdir -p "$work/assets-bin"
cp "$game" "$work/assets-bin/"
cp -r assets "$work/assets-bin/assets"
abin=$work/assets-bin
agame=("$abin/sugarspoon" --headless --fixed-step --seed 1 --data-dir "$work/d-assets")
walk=$abin/assets/walkthroughs/Demo.json
# Blocks nested 10,000 deep (the checker and the player overflowed the stack at about 8,000).
python3 -c 'n = 10000; print("{\"steps\": [" + "{\"repeat\": 1, \"steps\": [" * n + "{\"tap\": \"0 0\"}" + "]}" * n + "]}")' >"$walk"
check walkthrough_nested_10000 0 "Demo\.json: nested too deep" -- timeout 60 "${agame[@]}" --scene Demo --autoplay --frames 60
# A step of two kinds (the checker took one, the player another, and aborted on a type_error).
echo '{"steps": [{"tap": "@Pan", "finish": "yes"}]}' >"$walk"
check walkthrough_two_kinds 0 'Demo\.json: step 1: field "finish": a step has one kind' -- \
  timeout 60 "${agame[@]}" --scene Demo --autoplay --frames 60
# A block's max_seconds bounds the whole block: a huge repeat of a wait of nothing ends after 2 s.
echo '{"steps": [{"repeat": 1000000000000000000, "max_seconds": 2, "steps": [{"wait_seconds": 0}]}]}' >"$walk"
check walkthrough_block_max_seconds 0 "Demo: step 1, round [0-9]+/1000000000000000000, step 1: a block ran past its max_seconds \(2\.0 s\)" -- \
  timeout 60 "${agame[@]}" --scene Demo --autoplay --frames 600
# Rounds that play nothing (skipped steps, empty blocks) spun inside one frame, deaf to SIGTERM:
# the run must go on frame by frame and end within a second of a SIGTERM, with its quit record.
echo '{"steps": [{"repeat": 1000000000000000000, "steps": [{"tap": "0 0", "if_pref": "NoSuchKey"},
  {"repeat": 0, "steps": [{"tap": "0 0"}]}]}, {"wait_seconds": 1e9}]}' >"$walk"
cases=$((cases + 1))
"${agame[@]}" --scene Demo --autoplay --trace "$work/spin.jsonl" >"$work/walkthrough_empty_rounds.log" 2>&1 &
spin=$!
sleep 3
termed=$(date +%s%N)
kill -TERM "$spin" 2>/dev/null
for _ in $(seq 50); do kill -0 "$spin" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$spin" 2>/dev/null; then
  kill -KILL "$spin"; wait "$spin" 2>/dev/null
  failures=$((failures + 1)); echo "bad environment: FAIL walkthrough_empty_rounds: still running 5 s after SIGTERM"
else
  wait "$spin"; status=$?
  ms=$(( ($(date +%s%N) - termed) / 1000000 ))
  frames=$(tail -n 1 "$work/spin.jsonl" | python3 -c 'import json, sys; r = json.loads(sys.stdin.read()); print(r["frame"] if r["event"] == "quit" else -1)')
  if [[ $status -ne 0 || $ms -gt 1000 || $frames -lt 60 ]]; then
    failures=$((failures + 1))
    echo "bad environment: FAIL walkthrough_empty_rounds: status $status, ended $ms ms after SIGTERM, quit record at frame $frames"
  else
    echo "bad environment: ok   walkthrough_empty_rounds: $frames frames in 3 s, ended $ms ms after SIGTERM with its quit record"
  fi
fi
# A pipe in place of the walkthrough: the start waited for a writer for ever.
rm -f "$walk" && mkfifo "$walk"
check walkthrough_is_a_pipe 0 "Demo\.json: cannot read .*Demo\.json \(a pipe\)" -- timeout 60 "${agame[@]}" --scene Demo --autoplay --frames 60
rm -f "$walk"

# A 3 GB sprite (sparse: no disk used) was read whole before its size was looked at.
sprite=$abin/assets/sprites/common/pan.svg
cp "$sprite" "$work/pan.svg" && truncate -s 3G "$sprite"
check sprite_3gb 0 "common/pan\.svg: cannot read the image \(larger than" -- \
  timeout 60 "${agame[@]}" --scene Demo --frames 10 --capture "5:$work/sprite_3gb.png"
cp "$work/pan.svg" "$sprite"
# Font files next to the assets, one empty, one damaged: each one line, and the system's font
# draws the texts (the damaged one used to draw nothing, without a word).
if [[ -f /usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf ]]; then
  mkdir -p "$abin/fonts"
  : >"$abin/fonts/ComicNeue-Regular.otf"
  check font_empty 0 "ComicNeue-Regular\.otf is empty; using /usr/share/fonts/" -- "${agame[@]}" --scene 1.MainMenu --frames 10
  rm "$abin/fonts/ComicNeue-Regular.otf"
  head -c 4096 /usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf >"$abin/fonts/ComicNeue-Bold.otf"
  check font_damaged 0 "ComicNeue-Bold\.otf is not a font SDL_ttf can read .*; using /usr/share/fonts/" -- \
    "${agame[@]}" --scene 1.MainMenu --frames 10
  rm -r "$abin/fonts"
else
  echo "bad environment: fonts-comic-neue not installed; the font cases are skipped"
fi
# A WAV with no samples as the menu's music loop (it restarted every frame): refused, the scene named.
music=$abin/assets/sounds/menu_music.wav
cp "$music" "$work/menu_music.wav"
python3 - "$music" <<'PY'
import struct, sys
fmt = struct.pack("<HHIIHH", 1, 1, 22050, 44100, 2, 16)
body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", 0)
open(sys.argv[1], "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
PY
check wav_no_samples 1 '1\.MainMenu\.json: object "BgMusic": audio\.clip: .*menu_music\.wav: no samples' -- \
  "${agame[@]}" --scene 1.MainMenu --frames 120
cp "$work/menu_music.wav" "$music"
# A scene file without "objects" loaded as an empty scene.
scene=$abin/assets/scenes/Demo.json
cp "$scene" "$work/Demo.json"
python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); d.pop("objects"); json.dump(d, open(sys.argv[1], "w"))' "$scene"
check scene_without_objects 1 'Demo\.json: objects: missing' -- "${agame[@]}" --scene Demo --frames 60
cp "$work/Demo.json" "$scene"

# A photo's temporary that a killed run left (its process gone): the next start removes it, one line.
mkdir -p "$work/stale/screenshots"
( exit 0 ) & gone=$!; wait $gone
printf 'half a picture' >"$work/stale/screenshots/.screen_1920x1080_0.ppm.$gone-1.part"
check stale_photo_temporary 0 "removed 1 unfinished picture" -- run --data-dir "$work/stale" --scene Demo --frames 2
if ls -A "$work/stale/screenshots" | grep -q '\.part$'; then
  failures=$((failures + 1)); echo "bad environment: FAIL stale_photo_temporary: the temporary is still there"
fi

echo "bad environment: $cases cases, $failures failures"
[[ $failures -eq 0 ]]
