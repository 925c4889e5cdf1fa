#!/usr/bin/env bash
# Builds everything and runs all tests. With --sanitize, in an AddressSanitizer +
# UndefinedBehaviorSanitizer build of its own; with --release, in a GCC Release
# build; with --clang, in a Clang Release build (both without the benchmarks).
# Those three build as unity builds (sources compiled in batches of 16), which
# costs far less processor time; the default build compiles every source
# alone, so a missing include still shows there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
dir=build
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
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
