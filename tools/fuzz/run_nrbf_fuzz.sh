#!/usr/bin/env bash
# Builds the libFuzzer target for the MS-NRBF reader and runs it for a
# bounded time on a seed corpus made by our own writer.
# Usage: tools/fuzz/run_nrbf_fuzz.sh [SECONDS=60] [BUILD_DIR=build-fuzz]
# Prints the executions reached; exits non-zero when the fuzzer finds a crash
# (the reproducer is left in BUILD_DIR/nrbf-fuzz/).
set -euo pipefail
SECONDS_TO_RUN=${1:-60}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${2:-$ROOT/build-fuzz}
command -v clang++ >/dev/null || { echo "run_nrbf_fuzz: clang++ is needed (apt-get install clang)" >&2; exit 1; }

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DRUNEDEEP_FUZZ=ON -DRUNEDEEP_TESTS=OFF -DRUNEDEEP_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target fuzz_nrbf_reader runedeep-save

WORK="$BUILD/nrbf-fuzz"
CORPUS="$WORK/corpus"
mkdir -p "$CORPUS"
# Seeds: our writer's files for each record kind, made from small JSON records.
SAVE="$BUILD/runedeep-save"
grid() {  # N x N grid of a few colours, a transparent pixel and a hole
    local n=$1
    python3 - "$n" <<'EOF' 2>/dev/null || { echo "[[[0,0,0,0]]]"; }
import json, sys
n = int(sys.argv[1])
g = [[[((x * 7 + y) % 5) / 4.0, y / n, x / n, 1.0] if (x + y) % 3 else [0, 0, 0, 0] for y in range(n)] for x in range(n)]
g[n - 1][n - 1] = None
print(json.dumps(g))
EOF
}
item() {
    cat <<EOF
{"isepic":true,"typeofitem":"weapon","name":"Blade $1","description":"desc $1","vanilla":false,"pickaxe":true,
 "lifesteal":false,"lifestealValue":3,"tripleshot":false,"fireresist":true,"dpreducer":false,"damagereducing":true,
 "damagereducingValue":-4,"evasion":false,"evasionValue":7,"bonusMana":20,"itemstr":12,"itemend":2,"itemagi":1,
 "itemlck":0,"isEquipped":$2,"translatedtexture":$(grid "$3")}
EOF
}
echo '{"class":"saveload","hp":100,"mp":100,"exp":3,"level":2,"remainingsp":1,"strength":5,"endurance":5,"agility":5,"luck":5,"gold":1000,"diamonds":0,"expgate":30,"dungeondifficulty":3,"mapAvailable":true,"nOfPotions":2,"nOfArrows":40,"levelName":"dungeon2"}' >"$WORK/s1.json"
echo '{"class":"saveload","hp":1,"mp":0,"exp":0,"level":1,"remainingsp":0,"strength":0,"endurance":0,"agility":0,"luck":0,"gold":0,"diamonds":0,"expgate":1,"dungeondifficulty":0,"mapAvailable":false,"nOfPotions":0,"nOfArrows":0,"levelName":null}' >"$WORK/s2.json"
echo "{\"class\":\"SaveLoadItems\",\"bplist\":[$(item 1 true 4),$(item 2 false 2),$(item 3 false 3)]}" >"$WORK/b1.json"
echo '{"class":"SaveLoadItemsDepo","bplist":[]}' >"$WORK/d1.json"
echo "{\"class\":\"SaveLoadItemsDepo\",\"bplist\":[$(item 9 false 16)]}" >"$WORK/d2.json"
echo "{\"class\":\"SaveLoadPlayerSkin\",\"defaultSkin\":false,\"playerSprites\":[{\"translatedtexture\":$(grid 3)},{\"translatedtexture\":$(grid 2)}]}" >"$WORK/k1.json"
for j in "$WORK"/*.json; do
    rm -f "$CORPUS/$(basename "$j" .json).kvf"
    "$SAVE" write "$j" "$CORPUS/$(basename "$j" .json).kvf"
done
rm -f "$CORPUS"/*.bak

cd "$WORK"
set +e
"$BUILD/fuzz_nrbf_reader" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$CORPUS" 2>&1 | tee "$WORK/fuzz.log" | grep -E "^#[0-9]+.*(INITED|DONE|pulse)|ERROR|SUMMARY|stat::"
rc=${PIPESTATUS[0]}
set -e
echo "executions: $(grep -E 'stat::number_of_executed_units' "$WORK/fuzz.log" | awk '{print $2}')"
exit "$rc"
