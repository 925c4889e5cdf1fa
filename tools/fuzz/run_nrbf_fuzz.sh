#!/usr/bin/env bash
# Builds the libFuzzer target for the save-file codec (CMake target
# fuzz_nrbf_reader, -DRUNEDEEP_FUZZ=ON with clang: the codec is compiled with
# coverage instrumentation) and runs it for a bounded time on the seed corpus
# tests/fuzz/seeds (valid files of all four kinds, ours and the .NET
# formatter's) with the dictionary tools/fuzz/nrbf.dict.
#
# Usage: tools/fuzz/run_nrbf_fuzz.sh [SECONDS=60] [WORK_DIR=build-fuzz/nrbf-fuzz]
#
# Prints the executions, the coverage (edges reached of those instrumented)
# and the share of inputs that decoded to a save record. Exits non-zero when
# the fuzzer finds a crash (the reproducer is left in WORK_DIR) or when no
# input decoded to a record (the run would not have reached the records).
# The build takes about two minutes on two cores, the run SECONDS more.
set -euo pipefail
SECONDS_TO_RUN=${1:-60}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$ROOT/build-fuzz
WORK=${2:-$BUILD/nrbf-fuzz}
command -v clang++ >/dev/null || { echo "run_nrbf_fuzz: clang++ is needed (apt-get install clang)" >&2; exit 1; }
mkdir -p "$WORK/corpus"

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNEDEEP_FUZZ=ON \
  -DRUNEDEEP_TESTS=OFF -DRUNEDEEP_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target fuzz_nrbf_reader -- -j"${JOBS:-$(nproc)}"

cd "$WORK"
set +e
"$BUILD/fuzz_nrbf_reader" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -dict="$ROOT/tools/fuzz/nrbf.dict" "$WORK/corpus" "$ROOT/tests/fuzz/seeds" >"$WORK/fuzz.log" 2>&1
rc=$?
set -e
grep -E "INFO: Loaded .* counters|INITED|DONE|ERROR|SUMMARY|fuzz_nrbf_reader:" "$WORK/fuzz.log" || true
execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$WORK/fuzz.log")
edges=$(grep -oE "inline 8-bit counters\): [0-9]+" "$WORK/fuzz.log" | head -1 | grep -oE "[0-9]+$" || true)
cov=$(grep -E "DONE|pulse|NEW" "$WORK/fuzz.log" | tail -1 | grep -oE "cov: [0-9]+" | grep -oE "[0-9]+" || true)
decoded=$(grep -oE "[0-9]+ decoded to a save record \([0-9.]+%\)" "$WORK/fuzz.log" | tail -1 || true)
echo "nrbf fuzz: ${execs:-?} executions, coverage ${cov:-?} of ${edges:-?} edges, ${decoded:-nothing decoded}; exit code $rc"
if [ "$rc" -ne 0 ]; then exit "$rc"; fi
case "$decoded" in
  "" | 0\ *) echo "run_nrbf_fuzz: no input decoded to a save record" >&2; exit 1 ;;
esac
