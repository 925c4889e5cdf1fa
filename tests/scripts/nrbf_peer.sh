#!/usr/bin/env bash
# Interoperability of our MS-NRBF save files with the .NET runtime's own
# BinaryFormatter (Mono), a peer that no one here wrote.
#   (a) files written by runedeep-save are read by the peer to the same values;
#   (b) files written by the peer are read by runedeep-save to the same values,
#       also those it writes without member types (TypesWhenNeeded);
#   (c) for graphs without shared string instances our bytes equal the peer's;
#   (d) the skin file the game writes in play is read by the peer.
# Usage: nrbf_peer.sh BUILD_DIR SOURCE_DIR   (CTest passes both)
set -u
BUILD_DIR=$(cd "${1:?usage: nrbf_peer.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: nrbf_peer.sh BUILD_DIR SOURCE_DIR}" && pwd)

die() { echo "nrbf_peer: FATAL: $*" >&2; exit 1; }
for tool in mcs mono; do
    command -v "$tool" >/dev/null 2>&1 || die "'$tool' is not installed; this test needs Mono (Debian: apt-get install mono-devel)"
done
if command -v jq >/dev/null 2>&1; then
    canon() { jq -S . "$1"; }
elif command -v python3 >/dev/null 2>&1; then
    canon() { python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])), sort_keys=True, indent=1))' "$1"; }
else
    die "needs jq or python3 to compare JSON (apt-get install jq)"
fi
SAVE="$BUILD_DIR/runedeep-save"
[ -x "$SAVE" ] || die "$SAVE not built (cmake --build $BUILD_DIR --target runedeep-save)"

OUT="$BUILD_DIR/nrbf_peer"
WORK="$OUT/work"
rm -rf "$WORK"
mkdir -p "$WORK"
mcs -nologo -out:"$OUT/peer.exe" "$SOURCE_DIR/tools/nrbf_peer/peer.cs" || die "mcs could not compile the peer"
PEER=(mono "$OUT/peer.exe")
PEER_LIB="peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"

passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok   - $*"; }
bad() { failed=$((failed + 1)); echo "FAIL - $*"; }

# Same values: both JSON documents parsed and printed canonically (numbers as
# doubles, keys sorted), so number spelling ("1" / "1.0") does not matter.
same_json() { diff <(canon "$1") <(canon "$2") >"$WORK/diff.txt" 2>&1; }

KINDS="stats stats-null backpack backpack3 backpack-empty depot skin shared"

# (b) the peer writes, we read.
for k in $KINDS; do
    f="$WORK/peer-$k.kvf"
    if ! "${PEER[@]}" write "$k" "$f"; then bad "peer writes $k"; continue; fi
    "${PEER[@]}" dump "$f" >"$WORK/peer-$k.peer.json" || { bad "peer reads its own $k"; continue; }
    if ! "$SAVE" dump "$f" >"$WORK/peer-$k.ours.json" 2>"$WORK/err.txt"; then
        bad "runedeep-save reads the peer's $k: $(cat "$WORK/err.txt")"
        continue
    fi
    if same_json "$WORK/peer-$k.peer.json" "$WORK/peer-$k.ours.json"; then
        ok "runedeep-save reads the peer's $k to the peer's values"
    else
        bad "runedeep-save reads the peer's $k to other values: $(head -c 600 "$WORK/diff.txt")"
    fi
    "$SAVE" check "$f" >/dev/null 2>&1 && ok "runedeep-save check accepts the peer's $k" || bad "runedeep-save check refuses the peer's $k"
done

# (b') the peer writes without member types (TypesWhenNeeded), we read.
for k in $KINDS; do
    f="$WORK/untyped-$k.kvf"
    if ! "${PEER[@]}" write-untyped "$k" "$f"; then bad "peer writes $k without types"; continue; fi
    "${PEER[@]}" dump "$f" >"$WORK/untyped-$k.peer.json" || { bad "peer reads its own untyped $k"; continue; }
    if ! "$SAVE" dump "$f" >"$WORK/untyped-$k.ours.json" 2>"$WORK/err.txt"; then
        bad "runedeep-save reads the peer's untyped $k: $(cat "$WORK/err.txt")"
        continue
    fi
    if same_json "$WORK/untyped-$k.peer.json" "$WORK/untyped-$k.ours.json"; then
        ok "runedeep-save reads the peer's untyped $k to the peer's values"
    else
        bad "runedeep-save reads the peer's untyped $k to other values: $(head -c 600 "$WORK/diff.txt")"
    fi
done

# More JSON cases of our own: an 8 x 8 skin frame, a grid hole (an element
# holding no list), a name with characters beyond ASCII.
python3 - "$WORK" <<'EOF' || die "cannot make the extra JSON cases"
import json, sys
w = sys.argv[1]
k = json.load(open(w + "/peer-skin.ours.json"))
k["playerSprites"][1]["translatedtexture"] = [col[:8] for col in k["playerSprites"][1]["translatedtexture"][:8]]
json.dump(k, open(w + "/extra-skin8.json", "w"))
b = json.load(open(w + "/peer-backpack3.ours.json"))
b["bplist"][1]["translatedtexture"][4][7] = None
b["bplist"][2]["name"] = "Ünïcødé ✓ 🗡"
json.dump(b, open(w + "/extra-hole.json", "w"), ensure_ascii=False)
EOF

# (a) we write, the peer reads.
for j in "$WORK"/peer-*.ours.json "$WORK"/extra-*.json; do
    name=$(basename "$j" .json)
    f="$WORK/ours-$name.kvf"
    if ! "$SAVE" write "$j" "$f" 2>"$WORK/err.txt"; then bad "runedeep-save writes $name: $(cat "$WORK/err.txt")"; continue; fi
    if ! "${PEER[@]}" dump "$f" >"$WORK/ours-$name.peer.json" 2>"$WORK/err.txt"; then
        bad "the peer's BinaryFormatter reads our $name: $(cat "$WORK/err.txt")"
        continue
    fi
    if same_json "$j" "$WORK/ours-$name.peer.json"; then
        ok "the peer's BinaryFormatter reads our $name to the values we wrote"
    else
        bad "the peer reads our $name to other values: $(head -c 600 "$WORK/diff.txt")"
    fi
done

# (c) byte for byte: our writer shapes the graph as the runtime does. (The
# 'backpack' and 'shared' samples share string instances in C#, which the
# runtime writes as member references: same values, other bytes.)
for k in stats stats-null backpack3 backpack-empty depot skin; do
    f="$WORK/bytes-$k.kvf"
    "$SAVE" write --library "$PEER_LIB" "$WORK/peer-$k.ours.json" "$f" 2>"$WORK/err.txt" || { bad "write $k: $(cat "$WORK/err.txt")"; continue; }
    if cmp -s "$f" "$WORK/peer-$k.kvf"; then
        ok "our $k file is byte-identical to the runtime's ($(stat -c %s "$f") bytes)"
    else
        bad "our $k file differs from the runtime's: $(cmp "$f" "$WORK/peer-$k.kvf")"
    fi
done

# (d) the skin file the game itself writes when the hero editor's frames are
# accepted (the road of tests/scenarios/hero_skin_painted.txt, played headless):
# the peer reads the painted frames to the values runedeep-save reads.
GAME="$BUILD_DIR/runedeep"
if [ -x "$GAME" ]; then
    rm -rf "$WORK/game"
    if "$GAME" --headless --data-dir "$WORK/game" --input "$SOURCE_DIR/tests/scenarios/hero_skin_painted.txt" \
        --seed 3 --play new --seconds 9.5 >"$WORK/game.log" 2>&1; then
        f="$WORK/game/Saves/pskinsave.kvf"
        if [ ! -f "$f" ]; then
            bad "the game wrote no skin file: $(tail -c 400 "$WORK/game.log")"
        elif ! "${PEER[@]}" dump "$f" >"$WORK/game-skin.peer.json" 2>"$WORK/err.txt"; then
            bad "the peer's BinaryFormatter reads the game's skin file: $(cat "$WORK/err.txt")"
        else
            "$SAVE" dump "$f" >"$WORK/game-skin.ours.json" 2>"$WORK/err.txt" || bad "runedeep-save reads the game's skin file"
            if same_json "$WORK/game-skin.ours.json" "$WORK/game-skin.peer.json"; then
                ok "the peer's BinaryFormatter reads the skin file the game wrote to the game's values"
            else
                bad "the peer reads the game's skin file to other values: $(head -c 600 "$WORK/diff.txt")"
            fi
            # The painted frames are there: not the default skin, and painted pixels.
            if python3 - "$WORK/game-skin.peer.json" <<'PY'
import json, sys
j = json.load(open(sys.argv[1]))
frames = [s["translatedtexture"] for s in j["playerSprites"]]
painted = [sum(1 for col in f for px in col if px and px[3] > 0) for f in frames]
sys.exit(0 if j["defaultSkin"] is False and len(frames) == 2 and all(painted) and painted[1] > painted[0] else 1)
PY
            then
                ok "the game's skin file holds the two painted frames and defaultSkin false"
            else
                bad "the game's skin file does not hold the painted frames"
            fi
        fi
    else
        bad "the game could not play the hero editor's road: $(tail -c 400 "$WORK/game.log")"
    fi
fi

# The peer's BinaryFormatter on the benchmark graph (21 items, 16 x 16), for
# comparison with bench_nrbf_backpack. Informational.
"${PEER[@]}" bench 20 >"$WORK/bench.json" 2>&1 && echo "peer BinaryFormatter, 21-item backpack: $(cat "$WORK/bench.json")"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
