#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the engine, the game and the program, and fails
# on any finding.
#   bash scripts/tidy.sh                      # every source file
#   bash scripts/tidy.sh engine/loader.cpp    # some of them
# It reads the compile commands of its own configuration (build/tidy: clang, no precompiled header,
# nothing built), so the findings do not depend on a build's state. Headers are checked through the
# files that include them.
set -euo pipefail
cd "$(dirname "$0")/.."

tidy="$(command -v clang-tidy-14 || command -v clang-tidy || true)"
runner="$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)"
if [ -z "$tidy" ] || [ -z "$runner" ]; then
  echo "tidy: clang-tidy is not installed (bash scripts/setup.sh)" >&2
  exit 1
fi

mkdir -p build
cmake -S . -B build/tidy -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DHH_BUILD_TESTS=OFF -DHH_BUILD_BENCH=OFF >build/tidy-configure.log 2>&1 ||
  { cat build/tidy-configure.log >&2; exit 1; }

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'engine/*.cpp' 'game/*.cpp' 'app/*.cpp')
fi
# run-clang-tidy takes regular expressions: match each file by its whole path.
patterns=()
for f in "${files[@]}"; do
  patterns+=("$(realpath "$f" | sed 's/[.[\*^$()+?{|]/\\&/g')\$")
done

start=$(date +%s)
if ! "$runner" -clang-tidy-binary "$tidy" -p build/tidy -j "$(nproc)" -quiet "${patterns[@]}" >build/tidy.log 2>&1; then
  grep -E '(error|warning): ' build/tidy.log | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2 || true
  echo "tidy: findings above (the whole output is in build/tidy.log)" >&2
  exit 1
fi
echo "tidy: ${#files[@]} files clean in $(( $(date +%s) - start )) s"
