#!/usr/bin/env bash
# Every speed and memory goal beside its peer or floor, measured now on this machine, in one table
# of ratios (absolute times vary from machine to machine; the ratios are the goals):
#   - a headless start (first frame, quit) against Godot 3's headless server opening a 2,000-node
#     scene and quitting after its first frame: wall time and peak memory;
#   - the window's first frame of the menu against its 100 ms goal (bench/window_figures.sh);
#   - the save file, record to file text and back, against Mono's XmlSerializer + RijndaelManaged +
#     Base64 on the same record, and against AES-128-ECB + Base64 alone (bench_save);
#   - cost per object at 50,000 and 100,000 objects against 10,000 (bench_growth, five runs).
# The peers are Debian's godot3-server and mono-devel; they are installed where missing (set
# HH_COMPARE_NO_INSTALL=1 to measure only what is there).
# Usage: bash bench/compare.sh [build folder, default build/default] [runs, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
runs="${2:-15}"
app="$build/app/hollow-house"
[ -x "$app" ] || { echo "compare: no program at $app (bash scripts/build.sh default)"; exit 1; }

if [ -z "${HH_COMPARE_NO_INSTALL:-}" ]; then
  missing=()
  command -v godot3-server >/dev/null || missing+=(godot3-server)
  { command -v mcs >/dev/null && command -v mono >/dev/null; } || missing+=(mono-devel)
  if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    echo "compare: installing ${missing[*]}"
    $SUDO apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
      echo "compare: could not install ${missing[*]}; those peers are left out"
  fi
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
declare -A fig

# One run of a command: wall microseconds and peak resident kB, into the named arrays.
measure() {
  local -n walls=$1 mems=$2
  shift 2
  local start end out
  start=$(date +%s%N)
  out="$(/usr/bin/time -f "maxrss %M" "$@" 2>&1 >/dev/null || true)"
  end=$(date +%s%N)
  walls+=("$(((end - start) / 1000))")
  mems+=("$(sed -n 's/^maxrss \([0-9]*\)$/\1/p' <<<"$out" | tail -1)")
}

# ---- start-up, ours and Godot's, run by run in turn so both see the same machine
echo "compare: start-up, $runs runs each"
peer=""
if command -v godot3-server >/dev/null; then
  peer="$work/godot"
  mkdir -p "$peer/home"
  cp bench/peers/godot/project.godot "$peer/"
  {
    printf '[gd_scene format=2]\n\n[node name="Main" type="Node2D"]\n\n'
    printf '[node name="Cam" type="Camera2D" parent="."]\ncurrent = true\n\n'
    for room in $(seq 0 19); do
      printf '[node name="room_%d" type="Node2D" parent="."]\n' "$room"
      [ "$room" -eq 0 ] || printf 'visible = false\n'
      printf '\n'
      for i in $(seq 0 98); do
        printf '[node name="thing_%d" type="Sprite" parent="room_%d"]\nposition = Vector2( %d, %d )\n\n' \
          "$i" "$room" $(((i % 10 - 5) * 50)) $(((i / 10 - 5) * 50))
      done
    done
  } >"$peer/main.tscn"
  HOME="$peer/home" godot3-server --path "$peer" --quit >/dev/null 2>&1 || true  # its first-run set-up
fi
"$app" --headless --frames 1 --data-dir "$work/game" >/dev/null 2>&1 || true
ours_wall=() ours_mem=() godot_wall=() godot_mem=()
for _ in $(seq "$runs"); do
  measure ours_wall ours_mem "$app" --headless --frames 1 --data-dir "$work/game"
  [ -z "$peer" ] || HOME="$peer/home" measure godot_wall godot_mem godot3-server --path "$peer" --quit
done
fig[start_wall]=$(median "${ours_wall[@]}")
fig[start_mem]=$(median "${ours_mem[@]}")
if [ -n "$peer" ]; then
  fig[godot_wall]=$(median "${godot_wall[@]}")
  fig[godot_mem]=$(median "${godot_mem[@]}")
fi

# ---- the window's first frame
echo "compare: window figures"
if out="$(bash bench/window_figures.sh "$app" 7 2>&1)"; then
  fig[window_menu]=$(sed -n 's/.*window_menu_first_ms=\([0-9]*\).*/\1/p' <<<"$out")
  fig[window_demo]=$(sed -n 's/.*window_demo_first_ms=\([0-9]*\).*/\1/p' <<<"$out")
else
  echo "$out"
fi

# ---- the save file
echo "compare: the save file"
if [ -x "$build/bench/bench_save" ]; then
  out="$("$build/bench/bench_save" --benchmark_filter='FileText|CipherFloor' \
         --benchmark_min_time=0.5 2>&1 || true)"
  while read -r kv; do fig[${kv%%=*}]=${kv#*=}; done < <(grep -o '[a-z_]*_us_[0-9]*=[0-9.]*' <<<"$out")
fi
if command -v mcs >/dev/null && command -v mono >/dev/null; then
  if mcs -r:System.Xml.dll -out:"$work/SaveBench.exe" bench/peers/mono/SaveBench.cs >/dev/null 2>&1; then
    while read -r kv; do fig[${kv%%=*}]=${kv#*=}; done < <(mono "$work/SaveBench.exe" | grep '=')
  fi
fi

# ---- growth
echo "compare: growth"
# Each run is a process of its own: where the system puts a large scene's memory differs from one
# process to the next, and so do its large loads; the ratios are the medians of five.
if [ -x "$build/bench/bench_growth" ]; then
  declare -A growth
  for _ in 1 2 3 4 5; do
    out="$("$build/bench/bench_growth" 2>&1 || true)"
    while read -r kv; do growth[${kv%%=*}]+=" ${kv#*=}"; done < <(grep -o 'growth_[a-z_0-9]*=[0-9.]*' <<<"$out")
  done
  for k in "${!growth[@]}"; do
    # shellcheck disable=SC2086  # the runs' figures, one word each
    fig[$k]=$(median ${growth[$k]})
  done
fi

# ---- the table
row() {  # figure, ours, unit, against, against's unit, goal (ratio at most)
  local name="$1" ours="$2" unit="$3" peer="$4" punit="$5" goal="$6"
  if [ -z "$ours" ] || [ -z "$peer" ]; then
    printf '%-46s %12s %12s %8s %6s  %s\n' "$name" "${ours:-?}" "${peer:-?}" "-" "$goal" "not measured"
    return
  fi
  awk -v n="$name" -v o="$ours" -v u="$unit" -v p="$peer" -v pu="$punit" -v g="$goal" 'BEGIN {
    r = o / p
    printf "%-46s %10.1f%-2s %10.1f%-2s %8.3f %6s  %s\n", n, o, u, p, pu, r, g, (r <= g ? "ok" : "OVER")
  }'
}
ms() { [ -z "${1:-}" ] || awk -v v="$1" 'BEGIN { printf "%.1f", v / 1000 }'; }
mib() { [ -z "${1:-}" ] || awk -v v="$1" 'BEGIN { printf "%.1f", v / 1024 }'; }
echo
printf '%-46s %12s %12s %8s %6s\n' "figure" "ours" "against" "ratio" "goal"
row "headless start, first frame, quit: wall" "$(ms "${fig[start_wall]:-}")" ms "$(ms "${fig[godot_wall]:-}")" ms 0.12
row "headless start: peak memory (Godot 3)" "$(mib "${fig[start_mem]:-}")" Mi "$(mib "${fig[godot_mem]:-}")" Mi 0.2
row "window: start to the menu's first frame" "${fig[window_menu]:-}" ms 100 ms 1
for n in 40 80; do
  for way in to_text from_text; do
    label="save, $n containers, ${way/_/ }"
    row "$label (Mono)" "${fig[save_${way}_us_$n]:-}" us "${fig[mono_${way}_us_$n]:-}" us 0.05
    row "$label (cipher floor)" "${fig[save_${way}_us_$n]:-}" us "${fig[floor_${way}_us_$n]:-}" us 3
  done
done
row "load cost per object, 50,000 / 10,000" "${fig[growth_load_50000]:-}" "" 1 "" 1.15
row "load cost per object, 100,000 / 10,000" "${fig[growth_load_100000]:-}" "" 1 "" 1.15
row "frame cost per object, 50,000 / 10,000" "${fig[growth_frame_50000]:-}" "" 1 "" 1.15
row "frame cost per object, 100,000 / 10,000" "${fig[growth_frame_100000]:-}" "" 1 "" 1.15
echo "(medians; the start-up runs of the two programs alternate; load average now: $(cut -d' ' -f1-3 /proc/loadavg))"
