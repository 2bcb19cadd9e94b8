#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the fuzz preset) and runs each one for a bounded time on
# a copy of its seed corpus (fuzz/corpus/<target>/), so the checked-in corpus stays as it is.
#   bash fuzz/run.sh            # about 30 s in all
#   HH_FUZZ_SECONDS=600 bash fuzz/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

total="${HH_FUZZ_SECONDS:-30}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target hh_fuzz

targets=()
for dir in fuzz/corpus/*/; do
  targets+=("$(basename "$dir")")
done
per=$(( total / ${#targets[@]} ))
(( per > 0 )) || per=1

status=0
for t in "${targets[@]}"; do
  exe="build/fuzz/fuzz/$t"
  if [[ ! -x "$exe" ]]; then
    echo "fuzz: no target $t for fuzz/corpus/$t" >&2
    status=1
    continue
  fi
  work="$(mktemp -d)"
  artifacts="build/fuzz/artifacts/$t"
  mkdir -p "$artifacts"
  echo "fuzz: $t for ${per}s"
  if ! "$exe" -max_total_time="$per" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$t"; then
    echo "fuzz: $t found a failure; the input is in $artifacts/" >&2
    status=1
  fi
  rm -rf "$work"
done
exit "$status"
