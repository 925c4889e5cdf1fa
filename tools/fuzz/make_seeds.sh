#!/usr/bin/env bash
# Writes the fuzzer's seed corpus, tests/fuzz/seeds/: small valid save files
# of all four kinds from our writer, and files of the .NET formatter (typed,
# untyped, with shared objects) from the peer when Mono is there.
# Usage: tools/fuzz/make_seeds.sh BUILD_DIR   (needs BUILD_DIR/runedeep-save)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SAVE=${1:?usage: make_seeds.sh BUILD_DIR}/runedeep-save
OUT=$ROOT/tests/fuzz/seeds
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"

grid() {  # W x H grid: a few colours, transparent pixels, opaque black, and a hole when $3 is set
  local w=$1 h=$2 hole=${3:-} x y out="[" col
  for ((x = 0; x < w; x++)); do
    col="["
    for ((y = 0; y < h; y++)); do
      if [ -n "$hole" ] && ((x == w - 1 && y == h - 1)); then col+="null"
      elif (((x + y) % 3 == 0)); then col+="[0,0,0,0]"
      elif (((x + y) % 3 == 1)); then col+="[0,0,0,1]"
      else col+="[0.$((x % 10))5,0.5,0.$((y % 10)),1]"; fi
      ((y < h - 1)) && col+=","
    done
    out+="$col]"
    ((x < w - 1)) && out+=","
  done
  echo "$out]"
}
item() {  # item N EQUIPPED GRID
  cat <<JSON
{"isepic":true,"typeofitem":"weapon","name":"Blade $1","description":"desc $1","vanilla":false,"pickaxe":true,
 "lifesteal":true,"lifestealValue":12,"tripleshot":false,"fireresist":true,"dpreducer":false,"damagereducing":true,
 "damagereducingValue":4,"evasion":false,"evasionValue":7,"bonusMana":250,"itemstr":$((12 * $1)),"itemend":2,"itemagi":1,
 "itemlck":0,"isEquipped":$2,"translatedtexture":$3}
JSON
}
seed() {  # seed NAME JSON
  echo "$2" >"$WORK/$1.json"
  rm -f "$OUT/$1.kvf"
  "$SAVE" write "$WORK/$1.json" "$OUT/$1.kvf"
}
seed stats '{"class":"saveload","hp":100,"mp":100,"exp":3,"level":2,"remainingsp":1,"strength":5,"endurance":5,"agility":5,"luck":5,"gold":1000,"diamonds":0,"expgate":30,"dungeondifficulty":3,"mapAvailable":true,"nOfPotions":2,"nOfArrows":40,"levelName":"dungeon"}'
seed stats-edges '{"class":"saveload","hp":1,"mp":0,"exp":0,"level":25000,"remainingsp":0,"strength":10000000,"endurance":0,"agility":200,"luck":50,"gold":-1000000000,"diamonds":2000000000,"expgate":2147483647,"dungeondifficulty":100000,"mapAvailable":false,"nOfPotions":0,"nOfArrows":0,"levelName":null}'
seed backpack "{\"class\":\"SaveLoadItems\",\"bplist\":[$(item 1 true "$(grid 2 2)"),$(item 2 false "$(grid 3 1 hole)"),$(item 3 false "$(grid 4 4)")]}"
seed backpack-empty '{"class":"SaveLoadItems","bplist":[]}'
seed depot "{\"class\":\"SaveLoadItemsDepo\",\"bplist\":[$(item 9 false "$(grid 4 3 hole)")]}"
seed skin "{\"class\":\"SaveLoadPlayerSkin\",\"defaultSkin\":false,\"playerSprites\":[{\"translatedtexture\":$(grid 3 3)},{\"translatedtexture\":$(grid 2 2 hole)}]}"

if command -v mcs >/dev/null && command -v mono >/dev/null; then
  mcs -nologo -out:"$WORK/peer.exe" "$ROOT/tools/nrbf_peer/peer.cs"
  mono "$WORK/peer.exe" write stats-null "$OUT/net-stats.kvf"
  mono "$WORK/peer.exe" write-untyped stats "$OUT/net-untyped-stats.kvf"
  mono "$WORK/peer.exe" write-untyped skin "$OUT/net-untyped-skin.kvf"
  mono "$WORK/peer.exe" write shared "$OUT/net-shared-backpack.kvf"
else
  echo "make_seeds: no Mono; the .NET formatter's seeds are left as they are" >&2
fi
rm -f "$OUT"/*.bak "$OUT"/saveset.json "$OUT"/*.tmp
rm -rf "$OUT"/history
ls -l "$OUT"
