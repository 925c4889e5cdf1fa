#!/usr/bin/env bash
# Builds everything and runs all tests. With --sanitize, in an AddressSanitizer +
# UndefinedBehaviorSanitizer build of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
dir=build
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  opts=(-DCMAKE_BUILD_TYPE=Debug -DRUNEDEEP_SANITIZE=ON -DRUNEDEEP_BENCH=OFF)
fi
cmake -S . -B "$dir" -G Ninja "${opts[@]}"
cmake --build "$dir"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
