#!/usr/bin/env bash
# Takes a short sequence of screenshots of the hero walking in the village
# (--frames N --every S) and checks that every numbered picture is written and
# that they are not all the same picture.
# Usage: screenshot_sequence.sh BUILD_DIR SOURCE_DIR
set -u
BUILD_DIR=${1:?build dir}
BIN="$BUILD_DIR/runedeep"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
printf '7.0 axis Horizontal 1\n' >"$TMP/walk.txt"

args=(--play new --seed 7 --data-dir "$TMP/data" --input "$TMP/walk.txt"
      --screenshot "$TMP/walk.png" --at 7.5 --frames 6 --every 0.05)
if [ -n "${DISPLAY:-}" ]; then
  timeout 180 "$BIN" "${args[@]}" >"$TMP/log.txt" 2>&1
else
  SDL_VIDEODRIVER=offscreen timeout 180 "$BIN" "${args[@]}" >"$TMP/log.txt" 2>&1
fi
rc=$?
if [ $rc -ne 0 ]; then
  echo "screenshot_sequence: the game failed (exit $rc)" >&2
  cat "$TMP/log.txt" >&2
  exit 1
fi
for i in 000 001 002 003 004 005; do
  f="$TMP/walk-$i.png"
  if [ ! -s "$f" ] || [ "$(head -c 4 "$f" | tail -c 3)" != "PNG" ]; then
    echo "screenshot_sequence: picture $i is missing or not a PNG" >&2
    exit 1
  fi
done
if [ -e "$TMP/walk-006.png" ] || [ -e "$TMP/walk.png" ]; then
  echo "screenshot_sequence: more pictures than asked for" >&2
  exit 1
fi
distinct=$(md5sum "$TMP"/walk-*.png | cut -d' ' -f1 | sort -u | wc -l)
echo "screenshot_sequence: 6 pictures, $distinct distinct"
if [ "$distinct" -lt 2 ]; then
  echo "screenshot_sequence: every picture is the same" >&2
  exit 1
fi
