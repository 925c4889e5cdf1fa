#!/usr/bin/env bash
# Builds the libFuzzer target for the MS-NRBF reader and runs it for a
# bounded time on a seed corpus made by our own writer.
#
# Usage: tools/fuzz/run_nrbf_fuzz.sh [SECONDS=60] [WORK_DIR=build-fuzz/nrbf-fuzz]
#
# The CMake target fuzz_nrbf_reader (-DRUNEDEEP_FUZZ=ON with clang) gives
# -fsanitize=fuzzer to the target's own file only, so the codec inside
# the libraries would run without coverage feedback. This script therefore
# compiles the same target file together with the persistence sources (they
# need only the standard library and nlohmann-json) with
# -fsanitize=fuzzer,address,undefined on all of them. Set RUNEDEEP_FUZZ_CMAKE=1
# to also build the CMake target as a check that it builds.
#
# Prints the executions reached; exits non-zero when the fuzzer finds a crash
# (the reproducer is left in WORK_DIR).
set -euo pipefail
SECONDS_TO_RUN=${1:-60}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=${2:-$ROOT/build-fuzz/nrbf-fuzz}
command -v clang++ >/dev/null || { echo "run_nrbf_fuzz: clang++ is needed (apt-get install clang)" >&2; exit 1; }
mkdir -p "$WORK"

if [ "${RUNEDEEP_FUZZ_CMAKE:-0}" = 1 ]; then
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja -DRUNEDEEP_FUZZ=ON -DRUNEDEEP_TESTS=OFF \
        -DRUNEDEEP_BENCH=OFF >/dev/null
    cmake --build "$ROOT/build-fuzz" --target fuzz_nrbf_reader
fi

SRC="$ROOT/src"
CODEC=("$SRC"/platform/nrbf/reader.cpp "$SRC"/platform/nrbf/writer.cpp
       "$SRC"/persistence/records/codec.cpp "$SRC"/persistence/records/texture.cpp)
FLAGS=(-std=c++20 -O1 -g -fno-omit-frame-pointer -I"$SRC" -Wall -Wextra -Werror -Wno-unused-parameter)
echo "building $WORK/fuzz_nrbf_reader"
clang++ "${FLAGS[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    "$ROOT/tests/fuzz/nrbf_reader.cpp" "${CODEC[@]}" -o "$WORK/fuzz_nrbf_reader"
# The save tool, to write the seeds.
clang++ -std=c++20 -O1 -I"$SRC" "$SRC/tools/save/main.cpp" "${CODEC[@]}" "$SRC"/persistence/records/json.cpp \
    "$SRC"/persistence/records/save_files.cpp "$SRC"/platform/safe_file.cpp -o "$WORK/runedeep-save"
SAVE="$WORK/runedeep-save"

# Seeds: our writer's files for each record kind, from small JSON records.
CORPUS="$WORK/corpus"
mkdir -p "$CORPUS"
grid() {  # N x N grid: a few colours, transparent pixels, opaque black, one hole
    local n=$1 x y out="[" col
    for ((x = 0; x < n; x++)); do
        col="["
        for ((y = 0; y < n; y++)); do
            if ((x == n - 1 && y == n - 1)); then col+="null"
            elif (((x + y) % 3 == 0)); then col+="[0,0,0,0]"
            elif (((x + y) % 3 == 1)); then col+="[0,0,0,1]"
            else col+="[0.$((x % 10))5,0.5,0.$((y % 10)),1]"; fi
            ((y < n - 1)) && col+=","
        done
        out+="$col]"
        ((x < n - 1)) && out+=","
    done
    echo "$out]"
}
item() {
    cat <<EOF
{"isepic":true,"typeofitem":"weapon","name":"Blade $1","description":"desc $1","vanilla":false,"pickaxe":true,
 "lifesteal":false,"lifestealValue":3,"tripleshot":false,"fireresist":true,"dpreducer":false,"damagereducing":true,
 "damagereducingValue":-4,"evasion":false,"evasionValue":7,"bonusMana":20,"itemstr":12,"itemend":2,"itemagi":1,
 "itemlck":0,"isEquipped":$2,"translatedtexture":$(grid "$3")}
EOF
}
SEEDS="$WORK/seeds"
mkdir -p "$SEEDS"
echo '{"class":"saveload","hp":100,"mp":100,"exp":3,"level":2,"remainingsp":1,"strength":5,"endurance":5,"agility":5,"luck":5,"gold":1000,"diamonds":0,"expgate":30,"dungeondifficulty":3,"mapAvailable":true,"nOfPotions":2,"nOfArrows":40,"levelName":"dungeon2"}' >"$SEEDS/s1.json"
echo '{"class":"saveload","hp":1,"mp":0,"exp":0,"level":1,"remainingsp":0,"strength":0,"endurance":0,"agility":0,"luck":0,"gold":0,"diamonds":0,"expgate":1,"dungeondifficulty":0,"mapAvailable":false,"nOfPotions":0,"nOfArrows":0,"levelName":null}' >"$SEEDS/s2.json"
echo "{\"class\":\"SaveLoadItems\",\"bplist\":[$(item 1 true 4),$(item 2 false 2),$(item 3 false 3)]}" >"$SEEDS/b1.json"
echo '{"class":"SaveLoadItemsDepo","bplist":[]}' >"$SEEDS/d1.json"
echo "{\"class\":\"SaveLoadItemsDepo\",\"bplist\":[$(item 9 false 16)]}" >"$SEEDS/d2.json"
echo "{\"class\":\"SaveLoadPlayerSkin\",\"defaultSkin\":false,\"playerSprites\":[{\"translatedtexture\":$(grid 3)},{\"translatedtexture\":$(grid 2)}]}" >"$SEEDS/k1.json"
for j in "$SEEDS"/*.json; do
    rm -f "$CORPUS/$(basename "$j" .json).kvf"
    "$SAVE" write "$j" "$CORPUS/$(basename "$j" .json).kvf"
done
rm -f "$CORPUS"/*.bak
echo "seed corpus: $(ls "$CORPUS" | wc -l) files"

cd "$WORK"
set +e
"$WORK/fuzz_nrbf_reader" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$CORPUS" >"$WORK/fuzz.log" 2>&1
rc=$?
set -e
grep -E "INITED|DONE|ERROR|SUMMARY|stat::" "$WORK/fuzz.log" || true
echo "executions: $(grep -E 'stat::number_of_executed_units' "$WORK/fuzz.log" | awk '{print $2}'), exit code $rc"
exit "$rc"
