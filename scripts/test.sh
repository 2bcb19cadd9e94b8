#!/usr/bin/env bash
# Sets up, builds and runs every test: the default build, the sanitizer build and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"
bash scripts/build.sh default
ctest --preset default -j "$jobs"
./build/default/app/hollow-house --check-content
if [ "${HH_SKIP_ASAN:-0}" != "1" ]; then
  bash scripts/build.sh asan
  ctest --preset asan -j "$jobs"
fi
if [ -f fuzz/run.sh ]; then
  bash fuzz/run.sh
fi
echo "all tests passed"
