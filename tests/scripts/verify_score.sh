#!/usr/bin/env bash
# The local leaderboard keeps the replay of each score, and --verify-score plays it
# again: a true entry is confirmed; a changed score, a changed or damaged replay, a
# replay with a test aid in it are refused (exit 1, with the reason); an entry from
# before replays were kept says it cannot be verified. A continued game's recording
# carries the save files it started from, and never writes them over other saves.
# Usage: verify_score.sh BUILD_DIR SOURCE_DIR
set -u
BIN="${1:?build dir}/runedeep"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
fail() { echo "verify_score: $*" >&2; exit 1; }
# The replays' scratch folders go here, to be seen gone.
export TMPDIR="$TMP/scratch"
mkdir "$TMPDIR"

# The bot plays signed in to the local scores; each level it gains is submitted.
"$BIN" --headless --data-dir "$TMP/played" --seed 6 --play bot --seconds 200 --setting GPGState=1 > /dev/null 2>&1 ||
  fail "the bot's run failed"
BOARD=leaderboard_experience
top=$(ls "$TMP/played/replays")
[ "$(echo "$top" | wc -w)" -eq 1 ] || fail "not one replay file for the bot's run: $top"
[ "$(grep -c "\"replay\": \"$top\"" "$TMP/played/leaderboards.json")" -ge 2 ] || fail "the run's scores do not share its replay"

# verify CASE EXPECTED_EXIT EXPECTED_TEXT [ENTRY]: the entry of a copy changed by the
# function CASE.
verify() {
  local name=$1 want=$2 text=$3 entry=${4:-$BOARD:1}
  rm -rf "$TMP/$name"
  cp -r "$TMP/played" "$TMP/$name"
  "$name" "$TMP/$name"
  "$BIN" --data-dir "$TMP/$name" --verify-score "$entry" > "$TMP/$name.out" 2>&1
  local got=$?
  [ "$got" -eq "$want" ] || fail "$name: exit $got, not $want: $(cat "$TMP/$name.out")"
  grep -q -- "$text" "$TMP/$name.out" || fail "$name: \"$text\" is not said: $(cat "$TMP/$name.out")"
}
untouched() { :; }
score_raised() { sed -i -E '0,/"score": [0-9]+/s//"score": 40/' "$1/leaderboards.json"; }
aid_added() { sed -i '3i 2.000 set level 40' "$1/replays/$top"; }
# The sticks and the way out of the prologue are left out: the bot's presses find nothing.
input_cut() { sed -i -E '/^[0-9.]+ (axis|press PrologueUI)/d' "$1/replays/$top"; }
line_damaged() { sed -i '3i 2.000 fly away' "$1/replays/$top"; }
file_damaged() { sed -i '3i file Saves/save.kvf !!!!' "$1/replays/$top"; }
replay_gone() { rm "$1/replays/$top"; }
time_late() { sed -i -E '0,/"replayAt": [0-9.]+/s//"replayAt": 99999/' "$1/leaderboards.json"; }
time_early() { sed -i -E '0,/"replayAt": [0-9.]+/s//"replayAt": 1.5/' "$1/leaderboards.json"; }
from_before_replays() { echo '{"leaderboard_experience": [12, {"score": 7, "date": "2025-01-02"}]}' > "$1/leaderboards.json"; }

verify untouched 0 "is confirmed: its replay makes that score again"
verify untouched 0 "is confirmed" "$BOARD:2"
verify score_raised 1 "refused: its replay does not make a score of 40"
verify aid_added 1 "refused: its replay holds what no player can do (line 3: set level 40)"
verify input_cut 1 "refused: its replay could not be played through"
verify line_damaged 1 "refused: its replay is damaged"
verify file_damaged 1 "refused: its replay is damaged"
verify replay_gone 1 "refused: its replay .* is missing"
verify time_late 1 "refused: its replay ends before the time of the score"
verify time_early 1 "refused: its replay does not make a score"
verify from_before_replays 1 "(12) cannot be verified: it was kept without a replay"
verify from_before_replays 1 "(7, 2025-01-02) cannot be verified" "$BOARD:2"
verify untouched 1 "has no entry 99" "$BOARD:99"
"$BIN" --verify-score "$BOARD" > "$TMP/arg.out" 2>&1
[ $? -eq 2 ] && grep -q "needs BOARD:RANK" "$TMP/arg.out" || fail "an entry without its rank was not refused: $(head -1 "$TMP/arg.out")"
[ -z "$(ls "$TMPDIR")" ] || fail "a scratch folder was left behind: $(ls "$TMPDIR")"

# A continued game: the recording carries the saves it started from.
"$BIN" --headless --data-dir "$TMP/played" --seed 4 --play continue --seconds 8 --record "$TMP/cont.rec" --report \
  > "$TMP/cont-a.json" 2> "$TMP/cont-a.err" || fail "the continued run failed: $(cat "$TMP/cont-a.err")"
grep -q "^file Saves/save.kvf " "$TMP/cont.rec" || fail "the recording of a continued game carries no save"
"$BIN" --headless --data-dir "$TMP/cont-b" --input "$TMP/cont.rec" --report > "$TMP/cont-b.json" 2> "$TMP/cont-b.err" ||
  fail "the continued game's replay failed: $(cat "$TMP/cont-b.err")"
cmp -s "$TMP/cont-a.json" "$TMP/cont-b.json" || fail "the continued game's replay ends elsewhere"
# Into a folder with saves of its own: they stay.
"$BIN" --headless --data-dir "$TMP/other" --seed 8 --play new --seconds 8 > /dev/null 2>&1 || fail "the other run failed"
before=$(cat "$TMP/other/Saves/"*.kvf | cksum)
"$BIN" --headless --data-dir "$TMP/other" --input "$TMP/cont.rec" --seconds 1 > /dev/null 2> "$TMP/other.err"
grep -q "started from other save files" "$TMP/other.err" || fail "other saves were not told: $(cat "$TMP/other.err")"
[ "$(cat "$TMP/other/Saves/"*.kvf | cksum)" = "$before" ] || fail "a recording wrote over a folder's own saves"
echo "verify_score: true entries confirmed, changed ones refused"
