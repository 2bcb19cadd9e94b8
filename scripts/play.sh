#!/usr/bin/env bash
# Sets up, builds and plays: a real window where there is a display, headless otherwise.
# Extra arguments go to the program (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default
args=()
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display, running headless (the trace goes to hollow-house-trace.jsonl)"
  args+=(--headless --trace hollow-house-trace.jsonl)
fi
exec ./build/default/app/hollow-house "${args[@]}" "$@"
