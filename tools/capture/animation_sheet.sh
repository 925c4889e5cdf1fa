#!/usr/bin/env bash
# Contact sheet of the game's animations and effects, each row a --frames
# sequence taken by the game itself in the village, cropped around its subject:
#   tools/capture/animation_sheet.sh [BUILD_DIR] [OUT.png]
# Needs ImageMagick (convert, montage). Without a display the game draws offscreen.
set -eu
BUILD_DIR=${1:-build}
OUT=${2:-docs/screenshots/animation.png}
BIN="$BUILD_DIR/runedeep"
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
FONT="$ROOT/content/fonts/DejaVuSans-Bold.ttf"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The hero stands on the village road at (1, -14) unless a row moves him; the
# camera keeps him in the middle of the 1280 x 768 window, 76.8 pixels to a unit.
HERO_X=1
HERO_Z=-14
# px X Z: the window pixel of a world point.
px() { awk -v x="$1" -v z="$2" -v hx="$HERO_X" -v hz="$HERO_Z" \
  'BEGIN { printf "%d %d", 640 + (x - hx) * 76.8, 384 - (z - hz) * 76.8 }'; }

# row NAME LABEL AT EVERY FRAMES CX CZ SIZE INPUT...: one row of the sheet.
row() {
  local name=$1 label=$2 at=$3 every=$4 frames=$5 cx=$6 cz=$7 size=$8
  shift 8
  printf '8.5 warp %s 3 %s\n' "$HERO_X" "$HERO_Z" >"$TMP/$name.txt"
  for line in "$@"; do printf '%s\n' "$line" >>"$TMP/$name.txt"; done
  "$BIN" --play new --seed 7 --data-dir "$TMP/data-$name" --input "$TMP/$name.txt" \
    --screenshot "$TMP/$name.png" --at "$at" --frames "$frames" --every "$every" >"$TMP/$name.log" 2>&1 || {
    cat "$TMP/$name.log" >&2
    exit 1
  }
  read -r x y <<<"$(px "$cx" "$cz")"
  local half=$((size / 2)) i=0 tiles=()
  for f in "$TMP/$name"-*.png; do
    convert "$f" -crop "${size}x${size}+$((x - half))+$((y - half))" +repage -filter point -resize 192x192 \
      "$TMP/tile-$name-$i.png"
    tiles+=("$TMP/tile-$name-$i.png")
    i=$((i + 1))
  done
  montage "${tiles[@]}" -tile "${#tiles[@]}x1" -geometry +3+3 -background '#1b1a22' "$TMP/strip-$name.png"
  convert "$TMP/strip-$name.png" -gravity west -background '#1b1a22' -splice 250x0 -fill '#e8e4f0' \
    -font "$FONT" -pointsize 17 -annotate +10+0 "$label" "$TMP/row-$name.png"
  ROWS+=("$TMP/row-$name.png")
}

ROWS=()
row walkright "hero walking right\n(0.05 s apart)" 9.2 0.05 8 $HERO_X $HERO_Z 200 "9.0 axis Horizontal 1"
row walkleft "left, then up:\nstill facing left" 9.2 0.1 8 $HERO_X $HERO_Z 200 "9.0 axis Horizontal -1" \
  "9.5 axis Horizontal 0" "9.5 axis Vertical 1"
row standing "standing still\n(0.1 s apart)" 9.2 0.1 8 $HERO_X $HERO_Z 200 "9.0 axis Horizontal 1" \
  "9.13 axis Horizontal 0"
row slime "a slime's loop\n(4 frames a second)" 9.1 0.125 8 4 -14 200 "9.0 open enemies/enemy_slime 4 2 -14"
row puff "blood puff\n(0.04 s apart)" 9.02 0.04 8 3.5 -14 200 "8.99 open effects/corpses/enemy_orc 3.5 2 -14"
row crumble "the body crumbling\n(2 s apart)" 10 2 8 3.5 -14 200 "9.0 open effects/corpses/enemy_orc 3.5 2 -14"
row pixels "flying pixels\n(0.1 s apart)" 9.0 0.1 8 4 -13.5 260 \
  "8.99 open bloodpixel 3.5 2 -14" "8.99 open bloodpixel 3.5 2 -14" "8.99 open bloodpixel 3.5 2 -14" \
  "8.99 open bloodpixel 3.5 2 -14" "8.99 open bloodpixel 3.5 2 -14" "8.99 open bloodpixel 3.5 2 -14"
row teleport "teleport sparks\n(0.04 s apart)" 9.02 0.04 8 3.5 -14 200 "8.99 open enemies/teleport_puff 3.5 2 -14"
row coins "a dropped coin,\nspinning (0.05 s)" 9.02 0.05 8 4 -14 300 "9.0 open goldcoin 4 2 -14"
row ripple "a ripple, shrinking\n(0.1 s apart)" 9.0 0.1 8 3.5 -14 200 "8.99 open wave 3.5 2 -13.5"
row fire "fire left by a blast\n(0.1 s apart)" 9.0 0.1 8 3.5 -14 200 "8.99 open debris/fire 3.5 2 -14"
row bomb "a bomb: fuse, blast,\nsmoke (0.3 s apart)" 9.8 0.3 8 4 -13 400 "9.0 open bomb 4 2 -14"
HERO_X=12
HERO_Z=6
row chimney "chimney smoke\n(0.4 s apart)" 9.0 0.4 8 12.6 9.6 320
mkdir -p "$(dirname "$OUT")"
convert "${ROWS[@]}" -append "$OUT"
echo "animation sheet: $OUT"
