#!/usr/bin/env bash
# Builds everything and runs all tests. With --sanitize, in an AddressSanitizer +
# UndefinedBehaviorSanitizer build of its own; with --release, in a GCC Release
# build; with --clang, in a Clang Release build (both without the benchmarks).
# Those three build as unity builds (sources compiled in batches of 16), which
# costs a fraction of the processor time; the default build compiles every
# source alone, so that a change rebuilds little and a missing include shows,
# unless RUNEDEEP_UNITY=1 (CI sets it: a fresh clone builds everything once).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
dir=build
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=OFF)
[ "${RUNEDEEP_UNITY:-0}" = 1 ] && opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "${unity[@]}")
case "${1:-}" in
  --sanitize)
    dir=build-asan
    opts=(-DCMAKE_BUILD_TYPE=Debug -DRUNEDEEP_SANITIZE=ON -DRUNEDEEP_BENCH=OFF "${unity[@]}") ;;
  --release)
    dir=build-release
    opts=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DRUNEDEEP_BENCH=OFF "${unity[@]}") ;;
  --clang)
    dir=build-clang
    opts=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DRUNEDEEP_BENCH=OFF "${unity[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--sanitize|--release|--clang]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${opts[@]}"
cmake --build "$dir"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
