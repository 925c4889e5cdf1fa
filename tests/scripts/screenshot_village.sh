#!/usr/bin/env bash
# Plays a new game to the village in the desktop front end and checks that the
# picture it draws is a real picture: many colours, and the middle of the
# screen (the play field) not one flat colour.
# Usage: screenshot_village.sh BUILD_DIR SOURCE_DIR
set -u
BUILD_DIR=${1:?build dir}
BIN="$BUILD_DIR/runedeep"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
OUT="$TMP/out.png"

if ! command -v identify >/dev/null || ! command -v convert >/dev/null; then
  echo "screenshot_village: ImageMagick (identify, convert) is needed" >&2
  exit 1
fi

# The display's own libraries (X, dbus, GL drivers) keep allocations until
# exit; a sanitizer build must not count those as the game's leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

run() {
  "$BIN" --play new --screenshot "$OUT" --at 8 --data-dir "$TMP/data" --seed 7 "$@"
}
LOG="$TMP/log.txt"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  timeout 180 xvfb-run -a -s "-screen 0 1280x800x24" "$BIN" --play new --screenshot "$OUT" --at 8 \
    --data-dir "$TMP/data" --seed 7 >"$LOG" 2>&1
elif [ -n "${DISPLAY:-}" ]; then
  timeout 180 bash -c "$(declare -f run); BIN='$BIN' OUT='$OUT' TMP='$TMP' run" >"$LOG" 2>&1
else
  SDL_VIDEODRIVER=offscreen timeout 180 bash -c "$(declare -f run); BIN='$BIN' OUT='$OUT' TMP='$TMP' run" >"$LOG" 2>&1
fi
rc=$?
if grep -q "has no desktop front end" "$LOG"; then
  echo "SKIP: this build's command line has no desktop backend yet"
  exit 0
fi
if [ $rc -ne 0 ] || [ ! -s "$OUT" ]; then
  echo "screenshot_village: the game did not write a screenshot (exit $rc)" >&2
  cat "$LOG" >&2
  exit 1
fi

colours=$(identify -format '%k' "$OUT")
size=$(identify -format '%wx%h' "$OUT")
w=${size%x*}
h=${size#*x}
# The middle half of the screen is the play field around the hero.
middle=$(convert "$OUT" -gravity center -crop "$((w / 2))x$((h / 2))+0+0" +repage -format '%k' info:)
echo "screenshot_village: ${size}, ${colours} colours, ${middle} in the middle"
if [ "$colours" -lt 16 ]; then
  echo "screenshot_village: the picture is nearly blank (${colours} colours)" >&2
  exit 1
fi
if [ "$middle" -lt 4 ]; then
  echo "screenshot_village: the play field is one flat colour" >&2
  exit 1
fi
