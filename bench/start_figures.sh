#!/usr/bin/env bash
# Whole-process figures of a headless start: the program starts, presents its first frame of the
# menu and quits (--frames 1). Prints the median wall time and peak resident memory of N runs, and
# the shared libraries the process had mapped.
# Usage: bash bench/start_figures.sh [path/to/hollow-house] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
app="${1:-build/default/app/hollow-house}"
runs="${2:-21}"
command -v /usr/bin/time >/dev/null || { echo "start_figures: /usr/bin/time is missing"; exit 0; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$app" --headless --frames 1 --data-dir "$data/game" >/dev/null 2>&1  # warm the file cache
walls=()
rss=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  out="$(/usr/bin/time -f "maxrss %M" "$app" --headless --frames 1 --data-dir "$data/game" 2>&1 >/dev/null)"
  end=$(date +%s%N)
  walls+=("$(( (end - start) / 1000 ))")
  rss+=("$(sed -n 's/^maxrss \([0-9]*\)/\1/p' <<<"$out")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
libs="$(LD_DEBUG=files "$app" --headless --frames 1 --data-dir "$data/game" 2>&1 >/dev/null |
        sed -n 's/.*file=\([^ ]*\) .*generating link map.*/\1/p' | sort -u | wc -l)"
wall_us="$(median "${walls[@]}")"
rss_kb="$(median "${rss[@]}")"
echo "headless start, first frame, quit, $runs runs (medians):"
printf '  wall time:            %d.%03d ms\n' $((wall_us / 1000)) $((wall_us % 1000))
printf '  peak resident memory: %d.%d MiB\n' $((rss_kb / 1024)) $(( (rss_kb % 1024) * 10 / 1024 ))
echo "  shared libraries loaded: $libs"
echo "start_wall_us=$wall_us start_rss_kb=$rss_kb start_libs=$libs"
