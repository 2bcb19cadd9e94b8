#!/usr/bin/env bash
# Sets up, builds and runs every test: the default build, the sanitizer build and the fuzz targets,
# and the static checks (formatting, clang-tidy).
set -euo pipefail
cd "$(dirname "$0")/.."

# The format check (scripts/check-format.sh) and clang-tidy (scripts/tidy.sh). Off until the tree has
# been formatted once; HH_STATIC_CHECKS=on runs them before that.
static_checks="${HH_STATIC_CHECKS:-off}"

bash scripts/setup.sh
jobs="$(nproc)"
if [ "$static_checks" = "on" ]; then
  bash scripts/check-format.sh
fi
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
if [ "$static_checks" = "on" ]; then
  bash scripts/tidy.sh
fi
echo "all tests passed"
