#!/usr/bin/env bash
# Whole-process figures of the window backend on a virtual display: how long after the process
# starts the first frame of the demo scene is presented, and the resident memory. Goals: 150 ms
# and 60 MB. Usage: bash bench/window_figures.sh [path/to/hollow-house] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
app="${1:-build/default/app/hollow-house}"
runs="${2:-7}"
for tool in Xvfb /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "window_figures: $tool is missing"; exit 0; }
done
data="$(mktemp -d)"
Xvfb -displayfd 4 -screen 0 1280x720x24 -nolisten tcp 4>"$data/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$data"' EXIT
for _ in $(seq 50); do [ -s "$data/display" ] && break; sleep 0.1; done
display=":$(head -1 "$data/display")"
firsts=()
rss=()
for _ in $(seq "$runs"); do
  out="$(DISPLAY="$display" HH_SDL_STATS=1 /usr/bin/time -f "maxrss %M" "$app" --scene Demo --frames 60 \
        --data-dir "$data/game" 2>&1 >/dev/null)"
  firsts+=("$(sed -n 's/.*first frame presented \([0-9]*\) ms.*/\1/p' <<<"$out")")
  rss+=("$(sed -n 's/^maxrss \([0-9]*\)/\1/p' <<<"$out")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
echo "window backend, demo scene, $runs runs (medians):"
echo "  start to first presented frame: $(median "${firsts[@]}") ms (goal 150 ms)"
echo "  peak resident memory:           $(( $(median "${rss[@]}") / 1024 )) MB (goal 60 MB)"
