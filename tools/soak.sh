#!/usr/bin/env bash
# The bot plays for MINUTES of wall time in the AddressSanitizer + UndefinedBehavior-
# Sanitizer build, headless at the fastest clock (fixed 1/60 s frames, no waiting).
# The game checks its state every game minute (--soak); this script then checks that
# no sanitizer spoke, that live entities and resident memory did not keep growing,
# and that every save set written on the way passes runedeep-save check. It prints
# the faults it found and one summary line; exit 1 on any fault.
# Usage: tools/soak.sh MINUTES [SEED]              MINUTES of wall time
#        tools/soak.sh --game-minutes N [SEED]     N minutes of game time (CI)
# (BUILD_DIR=... for another sanitizer build)
set -uo pipefail
cd "$(dirname "$0")/.."
usage="usage: tools/soak.sh MINUTES [SEED] | tools/soak.sh --game-minutes N [SEED]"
if [ "${1:-}" = "--game-minutes" ]; then
  limit=(--seconds "$(( ${2:?$usage} * 60 ))")
  shift 2
else
  limit=(--wall-seconds "$(( ${1:?$usage} * 60 ))")
  shift
fi
SEED=${1:-5}
BUILD_DIR=${BUILD_DIR:-build-asan}
if [ ! -x "$BUILD_DIR/runedeep" ] || [ ! -x "$BUILD_DIR/runedeep-save" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRUNEDEEP_SANITIZE=ON -DRUNEDEEP_BENCH=OFF >/dev/null
  cmake --build "$BUILD_DIR" --target runedeep runedeep-save >/dev/null || { echo "soak: build failed" >&2; exit 1; }
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/runedeep-soak.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# A small quarantine keeps freed memory from passing for growth; leaks are looked
# for at the end of the run.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=32:log_path=$WORK/sanitizer"
export UBSAN_OPTIONS="print_stacktrace=1:log_path=$WORK/sanitizer"
start=$(date +%s)
"$BUILD_DIR/runedeep" --headless --data-dir "$WORK/data" --seed "$SEED" --play bot --soak "${limit[@]}" \
  > "$WORK/out.txt" 2> "$WORK/err.txt"
rc=$?
wall=$(( $(date +%s) - start ))

python3 - "$WORK" "$BUILD_DIR/runedeep-save" "$rc" "$wall" <<'PY'
import glob, os, re, subprocess, sys
work, save_tool, rc, wall = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
out = open(os.path.join(work, "out.txt"), errors="replace").read().splitlines()
faults = []
if rc not in (0, 4):
    faults.append("the game exited with code %d" % rc)
for path in sorted(glob.glob(os.path.join(work, "sanitizer*"))):
    text = open(path, errors="replace").read()
    if text.strip():
        faults.append("sanitizer report %s:\n%s" % (os.path.basename(path), "\n".join(text.splitlines()[:40])))
err = open(os.path.join(work, "err.txt"), errors="replace").read()
for m in re.finditer(r"^.*(runtime error|AddressSanitizer|LeakSanitizer).*$", err, re.M):
    faults.append("sanitizer: " + m.group(0))
for line in out:
    if line.startswith("soak-fault: "):
        faults.append(line[len("soak-fault: "):])
minutes = []
for line in out:
    if line.startswith("soak: "):
        f = dict(kv.split("=", 1) for kv in line[6:].split() if "=" in kv)
        minutes.append((int(f["minute"]), int(f["entities"]), float(f["rss_mb"])))
# Growth without bound: the later half of the run must not stand well above the first.
if len(minutes) >= 4:
    half = len(minutes) // 2
    first, last = minutes[:half], minutes[half:]
    e1, e2 = max(m[1] for m in first), max(m[1] for m in last)
    r1, r2 = max(m[2] for m in first), max(m[2] for m in last)
    if e2 > e1 * 1.5 + 300:
        faults.append("live entities grew from at most %d in the first half to %d" % (e1, e2))
    if r2 > r1 * 1.3 + 40:
        faults.append("resident memory grew from at most %.0f MB in the first half to %.0f MB" % (r1, r2))
# Every save set the game wrote on the way, and the last one.
sets = sorted(glob.glob(os.path.join(work, "data", "soak-saves", "*")), key=lambda p: int(os.path.basename(p)))
sets.append(os.path.join(work, "data", "Saves"))
checked = 0
for d in sets:
    for f in sorted(glob.glob(os.path.join(d, "*.kvf"))):
        checked += 1
        r = subprocess.run([save_tool, "check", f], capture_output=True, text=True)
        if r.returncode != 0:
            faults.append("save %s: %s" % (os.path.relpath(f, work), (r.stdout + r.stderr).strip()))
summary = [l for l in out if l.startswith("soak-summary: ")]
if not summary:
    faults.append("the game printed no summary")
for f in faults:
    print("soak: FAULT: " + f)
line = summary[-1][len("soak-summary: "):] if summary else ""
print("soak: %s wall_minutes=%.1f %s save_files_checked=%d" % ("FAIL" if faults else "PASS", wall / 60.0, line, checked))
sys.exit(1 if faults else 0)
PY
