#!/usr/bin/env bash
# Fails, naming each file, when a C++ source differs from what clang-format
# makes of it with the project's .clang-format. The files go to clang-format
# in batches, the batches in parallel.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang-format > /dev/null; then
  echo "clang-format is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi
mapfile -t files < <(find battle bench com dungeon effects frame map model platform quest roster story \
                          strategy tests title tools \( -name '*.cpp' -o -name '*.h' \) | sort)
jobs=$(nproc 2> /dev/null || echo 2)
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$jobs" clang-format -i
  exit 0
fi
# Each batch prints "FILE:LINE:COL: error: ..." for every place not formatted;
# a batch that fails without naming a file (clang-format itself broke) is
# reported as such.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\0' "${files[@]}" |
  xargs -0 -n 40 -P "$jobs" sh -c 'clang-format --dry-run --Werror "$@" 2>&1 || echo "@batch-failed"' -- \
    > "$log"
mapfile -t bad < <(sed -n 's/^\([^: ]*\):[0-9]*:[0-9]*: error:.*/\1/p' "$log" | sort -u)
for f in "${bad[@]}"; do
  echo "not formatted: $f" >&2
done
if [ ${#bad[@]} -eq 0 ] && grep -q '^@batch-failed' "$log"; then
  echo "clang-format failed:" >&2
  grep -v '^@batch-failed' "$log" >&2
  exit 1
fi
if [ ${#bad[@]} -ne 0 ]; then
  echo "fix with: tools/check_format.sh --fix" >&2
  exit 1
fi
echo "${#files[@]} sources formatted"
