#!/usr/bin/env bash
# A recorded run replays to the very same end: --record writes an input file with
# the run's seed, window and settings, and --input of it alone gives the same report.
# Two runs: the bot (sticks, presses, sliders, floors) and held keys, gamepad
# buttons, a finger and a resized screen from an input file.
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

# A recording that cannot be written stops the run at once, with the reason.
"$BIN" --headless --data-dir "$TMP/bad" --seconds 1 --record "$TMP/no/such/folder/rec.txt" > "$TMP/bad.out" 2>&1
[ $? -eq 2 ] || fail "an unwritable recording did not exit with 2"
grep -q "cannot write the recording" "$TMP/bad.out" || fail "an unwritable recording was not told: $(cat "$TMP/bad.out")"
echo "record_replay: both recorded runs replayed to the same report"
