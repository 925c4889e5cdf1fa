#!/usr/bin/env bash
# Records a few seconds of each scene through the silent output (--record-audio)
# and measures them with sox, since nobody listens here: each recording has its
# length, is heard (RMS) and stays under the limiter's ceiling (no clipping).
# The boss room's own tune, heard only for the second before the boss comes in,
# is measured from its file. The recordings and their spectrograms stay in BUILD_DIR/sound-recordings/.
# Usage: sound_recordings.sh BUILD_DIR SOURCE_DIR
set -u
BUILD_DIR=${1:?build dir}
SRC=${2:?source dir}
BIN="$BUILD_DIR/runedeep"
OUT="$BUILD_DIR/sound-recordings"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
rm -rf "$OUT"
mkdir -p "$OUT"

if ! command -v sox >/dev/null; then
  echo "sound_recordings: sox is needed (tools/setup.sh installs it)" >&2
  exit 1
fi

# A whole run, recorded: NAME SECONDS OPTIONS...
record() {
  local name=$1 seconds=$2
  shift 2
  if ! "$BIN" --headless --data-dir "$TMP/$name" --seconds "$seconds" --record-audio "$TMP/$name.wav" "$@" \
    >"$TMP/$name.log" 2>&1; then
    cat "$TMP/$name.log" >&2
    echo "sound_recordings: the run $name failed" >&2
    exit 1
  fi
}

stat_of() { sox "$1" -n stat 2>&1 | awk -v k="$2" -F: '$1 ~ k {gsub(/ /, "", $2); print $2}'; }

failures=0
# NAME FILE LENGTH MIN_RMS: the length to a hundredth, heard, never past 0.9 of full scale.
check() {
  local name=$1 file=$2 length=$3 min_rms=$4
  local len max min rms
  len=$(stat_of "$file" "Length")
  max=$(stat_of "$file" "Maximum amplitude")
  min=$(stat_of "$file" "Minimum amplitude")
  rms=$(stat_of "$file" "RMS +amplitude")
  printf 'sound_recordings: %-10s %6.2f s  peak %+.3f / %+.3f  RMS %.3f\n' "$name" "$len" "$max" "$min" "$rms"
  if ! awk -v l="$len" -v L="$length" -v a="$max" -v b="$min" -v r="$rms" -v R="$min_rms" \
    'BEGIN { exit !((l - L < 0.01 && L - l < 0.01) && a <= 0.901 && b >= -0.901 && r >= R) }'; then
    echo "sound_recordings: $name is off (want $length s, peaks within 0.9, RMS at least $min_rms)" >&2
    failures=$((failures + 1))
  fi
  sox "$file" -n spectrogram -x 600 -y 257 -t "$name" -o "$OUT/$name.png" 2>/dev/null || true
}

cat >"$TMP/descent.txt" <<'EOF'
4.0 axis Horizontal 1
4.4 axis Horizontal 0
4.4 axis Vertical -1
7.75 axis Vertical 0
8.0 use
EOF

record menu 4 --seed 3
record descent 14 --seed 13 --play new --input "$TMP/descent.txt"
record fight 14 --seed 11 --play new --input "$SRC/tests/scenarios/fight_heard.txt"
# The arena by the herald's paid entry (about 5 s in), its first wave's gong 2 s later.
record arena 10.5 --seed 4 --play new --input "$SRC/tests/scenarios/arena_paid_entry_heard.txt"
# The boss room by the debug key (4 s in); a second later the boss comes in with its tune.
record bossfight 8.5 --seed 3 --play new --input "$SRC/tests/scenarios/boss_room_by_key.txt"

# Each scene once its tune has faded in: the menu, the village, a floor, a fight on it,
# the arena with its first wave, the boss room as the boss comes in and the boss tune.
sox "$TMP/menu.wav" "$OUT/menu.wav" trim 1.5 2.5
sox "$TMP/descent.wav" "$OUT/village.wav" trim 4 3.5
sox "$TMP/descent.wav" "$OUT/floors.wav" trim 11 3
sox "$TMP/fight.wav" "$OUT/fight.wav" trim 10.5 3.5
sox "$TMP/arena.wav" "$OUT/arena.wav" trim 6.5 3.5
sox "$TMP/bossfight.wav" "$OUT/bossfight.wav" trim 4.5 3.5
sox "$TMP/bossfight.wav" "$OUT/boss.wav" trim 6.5 2
check menu "$OUT/menu.wav" 2.5 0.02
check village "$OUT/village.wav" 3.5 0.02
check floors "$OUT/floors.wav" 3 0.02
check fight "$OUT/fight.wav" 3.5 0.05
check arena "$OUT/arena.wav" 3.5 0.05
check bossfight "$OUT/bossfight.wav" 3.5 0.05
check boss "$OUT/boss.wav" 2 0.05
for tune in bossroom; do
  file="$SRC/content/music/$tune.wav"
  sox "$file" -b 16 "$OUT/$tune.wav"
  check "$tune" "$OUT/$tune.wav" "$(stat_of "$file" "Length")" 0.05
done

[ "$failures" -eq 0 ] || exit 1
echo "sound_recordings: every recording has its length and level, nothing clips ($OUT)"
