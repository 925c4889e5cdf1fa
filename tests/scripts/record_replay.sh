#!/usr/bin/env bash
# A recorded run replays to the very same end: --record writes an input file with
# the run's seed, window and settings, and --input of it alone gives the same report.
# Runs: the bot (sticks, presses, sliders, floors), held keys, gamepad buttons, a
# finger and a resized screen from an input file, and the bot in a window.
# Usage: record_replay.sh BUILD_DIR SOURCE_DIR
set -u
BIN="${1:?build dir}/runedeep"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
fail() { echo "record_replay: $*" >&2; exit 1; }

cat > "$TMP/hands.txt" <<'IN'
3.0 key-down d
3.4 key-up d
3.5 key-down s
3.9 button-down 0
4.0 button-up 0
4.2 key-up s
4.3 touch down 1 700 100
4.4 touch move 1 720 120
4.5 touch up 1 720 120
4.6 pointer press 400 240
4.7 pointer release 400 240
5.0 window 480 800
5.2 key i
6.0 key i
IN

check() {
  local name=$1
  shift
  "$BIN" --headless --data-dir "$TMP/$name-a" "$@" --record "$TMP/$name.rec" --report > "$TMP/$name-a.json" 2> "$TMP/$name-a.err" ||
    fail "$name: the recorded run failed: $(cat "$TMP/$name-a.err")"
  grep -q "^options --seed " "$TMP/$name.rec" || fail "$name: the recording names no seed"
  tail -1 "$TMP/$name.rec" | grep -q " end$" || fail "$name: the recording does not say where it ends"
  # No seed, no time limit and no driver on the command line: the recording holds them.
  "$BIN" --headless --data-dir "$TMP/$name-b" --input "$TMP/$name.rec" --report --record "$TMP/$name-again.rec" \
    > "$TMP/$name-b.json" 2> "$TMP/$name-b.err" || fail "$name: the replay failed: $(cat "$TMP/$name-b.err")"
  cmp -s "$TMP/$name-a.json" "$TMP/$name-b.json" || fail "$name: the replay ends elsewhere than the run"
  # Recording the replay gives the recording again.
  cmp -s "$TMP/$name.rec" "$TMP/$name-again.rec" || fail "$name: the replay records differently: $(diff "$TMP/$name.rec" "$TMP/$name-again.rec" | head -5)"
}

check bot --seed 5 --play bot --seconds 45
grep -q "press " "$TMP/bot.rec" || fail "bot: the bot's presses are not recorded"
grep -q "axis Horizontal" "$TMP/bot.rec" || fail "bot: the stick is not recorded"
grep -q '"levelName":"dungeon\|"levelName":"labirynth' "$TMP/bot-a.json" || fail "bot: the run never reached a floor"

check hands --seed 9 --play new --input "$TMP/hands.txt" --seconds 7 --setting cameraZoom=7
for line in "key-down d" "key-up d" "button-down 0" "button-up 0" "touch down 1 700 100" "window 480 800" "key i"; do
  grep -q "^[0-9.]* $line$" "$TMP/hands.rec" || fail "hands: \"$line\" is not recorded"
done
grep -q -- "--setting cameraZoom=7" "$TMP/hands.rec" || fail "hands: the setting is not recorded"

# In a window: paced to real time, the mouse where the window put it; the replay is
# headless, at the window's size.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # the display's libraries keep theirs
  timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN" --data-dir "$TMP/window-a" --seed 5 --play bot \
    --seconds 4 --mute --window 640x400 --record "$TMP/window.rec" --report > "$TMP/window-a.json" 2> "$TMP/window-a.err" ||
    fail "window: the recorded run failed: $(cat "$TMP/window-a.err")"
  grep -q -- "--window 640x400" "$TMP/window.rec" || fail "window: the window's size is not recorded"
  "$BIN" --headless --data-dir "$TMP/window-b" --input "$TMP/window.rec" --report > "$TMP/window-b.json" 2>&1 ||
    fail "window: the replay failed"
  cmp -s "$TMP/window-a.json" "$TMP/window-b.json" || fail "window: the headless replay ends elsewhere than the window's run"
else
  echo "record_replay: no X server to run under (xvfb-run); the windowed run is left out"
fi

# A recording that cannot be written stops the run at once, with the reason.
"$BIN" --headless --data-dir "$TMP/bad" --seconds 1 --record "$TMP/no/such/folder/rec.txt" > "$TMP/bad.out" 2>&1
[ $? -eq 2 ] || fail "an unwritable recording did not exit with 2"
grep -q "cannot write the recording" "$TMP/bad.out" || fail "an unwritable recording was not told: $(cat "$TMP/bad.out")"
echo "record_replay: the recorded runs replayed to the same report"
