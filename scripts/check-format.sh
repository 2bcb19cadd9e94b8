#!/usr/bin/env bash
# Lists the C++ files that do not match .clang-format and fails if there are any.
#   bash scripts/check-format.sh          # check every tracked C++ file
#   bash scripts/check-format.sh --fix    # reformat them in place instead
# clang-format's output differs between its versions: this uses the one scripts/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$formatter" ]; then
  echo "check-format: clang-format is not installed (bash scripts/setup.sh)" >&2
  exit 1
fi

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r -P "$(nproc)" -n 16 "$formatter" -i --style=file
  exit 0
fi

# Each file against clang-format's output for it, a few files per process, all cores at once.
mapfile -t unformatted < <(
  printf '%s\0' "${files[@]}" |
    xargs -0 -r -P "$(nproc)" -n 8 bash -c 'for f; do "$0" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' \
      "$formatter" | sort)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check-format: ${#unformatted[@]} of ${#files[@]} files do not match .clang-format ($("$formatter" --version | head -1)):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "check-format: run 'bash scripts/check-format.sh --fix', or clang-format -i on the files you touched" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files match .clang-format"
