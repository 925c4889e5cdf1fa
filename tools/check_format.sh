#!/usr/bin/env bash
# Fails when a tracked C++ file of src/, tests/ or bench/ does not follow .clang-format;
# clang-format -i FILE puts it right.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' |
  xargs -0 clang-format --dry-run --Werror
echo "check_format: every file follows .clang-format"
