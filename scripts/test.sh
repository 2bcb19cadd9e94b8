#!/usr/bin/env bash
# Sets up, builds and runs every test: the default build, the sanitizer build and the fuzz targets,
# and the static checks (formatting, clang-tidy).
set -euo pipefail
cd "$(dirname "$0")/.."

# The format check (scripts/check-format.sh) and clang-tidy (scripts/tidy.sh); HH_STATIC_CHECKS=off
# leaves them out of a quicker local run.
static_checks="${HH_STATIC_CHECKS:-on}"

bash scripts/setup.sh
jobs="$(nproc)"
if [ "$static_checks" = "on" ]; then
  bash scripts/check-format.sh
fi
bash scripts/build.sh default
ctest --preset default -j "$jobs"
./build/default/app/hollow-house --check-content

# clang-tidy builds nothing: it shares the machine with the sanitizer build, and is done before any
# test that could mind a busy machine runs.
tidy_pid=""
if [ "$static_checks" = "on" ]; then
  mkdir -p build
  # Its own process group, so a failure elsewhere ends it with all its children.
  setsid bash scripts/tidy.sh >build/tidy-run.log 2>&1 &
  tidy_pid=$!
  trap '[ -z "$tidy_pid" ] || kill -- "-$tidy_pid" 2>/dev/null || true' EXIT
fi
wait_for_tidy() {
  [ -n "$tidy_pid" ] || return 0
  local status=0
  wait "$tidy_pid" || status=$?
  tidy_pid=""
  cat build/tidy-run.log
  return "$status"
}

if [ "${HH_SKIP_ASAN:-0}" != "1" ]; then
  bash scripts/build.sh asan
  wait_for_tidy
  ctest --preset asan -j "$jobs"
fi
wait_for_tidy
if [ -f fuzz/run.sh ]; then
  bash fuzz/run.sh
fi
echo "all tests passed"
