#!/usr/bin/env bash
# Whole-process figures of the window backend on a virtual display, with the renderer the program
# picks there (SDL's software renderer): how long after the process starts the first frame of a
# scene is presented (the menu, the game's first screen, and the small demo scene), and the peak
# resident memory. Goals: the menu's first frame within 100 ms; 60 MB. The program writes its
# first-frame line to its log file in the data folder, which is where this reads it.
# Usage: bash bench/window_figures.sh [path/to/hollow-house] [runs]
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
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
echo "window backend, software renderer, $runs runs (medians):"
for scene in Menu Demo; do
  firsts=()
  rss=()
  for _ in $(seq "$runs"); do
    rm -rf "$data/game"
    out="$(DISPLAY="$display" HH_SDL_STATS=1 /usr/bin/time -f "maxrss %M" \
          "$app" --scene "$scene" --frames 30 --data-dir "$data/game" 2>&1 >/dev/null)"
    first="$(sed -n 's/.*first frame presented \([0-9]*\) ms.*/\1/p' "$data/game/hollow-house.log" 2>/dev/null | tail -1)"
    [ -n "$first" ] || { echo "window_figures: no first-frame line in the log ($scene): ${out##*$'\n'}"; exit 1; }
    firsts+=("$first")
    rss+=("$(sed -n 's/^maxrss \([0-9]*\)/\1/p' <<<"$out")")
  done
  printf '  %-5s start to first presented frame: %4s ms   peak resident memory: %3s MB\n' \
    "$scene" "$(median "${firsts[@]}")" "$(( $(median "${rss[@]}") / 1024 ))"
  echo "window_${scene,,}_first_ms=$(median "${firsts[@]}") window_${scene,,}_rss_kb=$(median "${rss[@]}")"
done
echo "goals: the menu's first frame within 100 ms; at most 60 MB"
