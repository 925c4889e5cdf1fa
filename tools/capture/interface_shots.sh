#!/usr/bin/env bash
# The main menu, the pause window, the settings window, the layout editor in the
# middle of a drag and the restore window, each at 800 x 480 and at 480 x 800:
#   tools/capture/interface_shots.sh [BUILD_DIR] [OUT_DIR]
# Run it under a display (xvfb-run -a -s "-screen 0 1920x1920x24" ...); without one
# the game draws offscreen.
set -eu
BUILD_DIR=${1:-build}
OUT=${2:-docs/screenshots}
BIN="$BUILD_DIR/runedeep"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=offscreen
mkdir -p "$OUT"

# A few save sets for the restore window to list: the bot plays a while.
"$BIN" --headless --data-dir "$TMP/played" --play bot --seed 5 --seconds 240 >"$TMP/bot.log" 2>&1 || {
  cat "$TMP/bot.log" >&2
  exit 1
}

# shot NAME SIZE AT DATA OPTIONS... < INPUT: one screenshot, the input from stdin.
shot() {
  local name=$1 size=$2 at=$3 data=$4
  shift 4
  cat >"$TMP/$name-$size.txt"
  rm -rf "$TMP/data"
  if [ "$data" = played ]; then cp -r "$TMP/played" "$TMP/data"; else mkdir -p "$TMP/data"; fi
  "$BIN" --data-dir "$TMP/data" --window "$size" --input "$TMP/$name-$size.txt" --screenshot "$OUT/$name-$size.png" \
    --at "$at" "$@" >"$TMP/$name.log" 2>&1 || {
    cat "$TMP/$name.log" >&2
    exit 1
  }
}

for size in 800x480 480x800; do
  shot mainmenu "$size" 1 fresh </dev/null
  shot settings "$size" 1 fresh <<<"0.3 press MainMenu/settings"
  shot pause "$size" 4 fresh --play new <<<"3.5 key escape"
  shot restore "$size" 1 played <<<"0.3 press MainMenu/restore"
  # The walk stick in the bottom-left corner, held and dragged up and right.
  if [ "$size" = 800x480 ]; then from="105 105" to1="200 160" to2="300 200"; else from="62 62" to1="150 200" to2="200 300"; fi
  shot layout "$size" 1.2 fresh <<EOF
0.3 press MainMenu/settings
0.6 press settings(Clone)/panel/layout
0.8 pointer press $from
0.9 pointer move $to1
1.0 pointer move $to2
EOF
done
