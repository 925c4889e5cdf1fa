#!/usr/bin/env bash
# Builds everything and runs all tests. With --sanitize, in an AddressSanitizer +
# UndefinedBehaviorSanitizer build of its own; with --release, in a GCC Release
# build; with --clang, in a Clang Release build (both without the benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
dir=build
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
case "${1:-}" in
  --sanitize)
    dir=build-asan
    opts=(-DCMAKE_BUILD_TYPE=Debug -DRUNEDEEP_SANITIZE=ON -DRUNEDEEP_BENCH=OFF) ;;
  --release)
    dir=build-release
    opts=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DRUNEDEEP_BENCH=OFF) ;;
  --clang)
    dir=build-clang
    opts=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DRUNEDEEP_BENCH=OFF) ;;
  "") ;;
  *) echo "usage: $0 [--sanitize|--release|--clang]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${opts[@]}"
cmake --build "$dir"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
