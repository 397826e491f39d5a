#!/usr/bin/env bash
# Fails, naming each file, when a C++ source differs from what clang-format
# makes of it with the project's .clang-format.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang-format > /dev/null; then
  echo "clang-format is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi
mapfile -t files < <(find battle bench com dungeon effects frame map model platform quest roster story \
                          strategy tests title tools \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" > /dev/null 2>&1; then
    echo "not formatted: $f" >&2
    bad=1
  fi
done
if [ $bad -ne 0 ]; then
  echo "fix with: tools/check_format.sh --fix" >&2
  exit 1
fi
echo "${#files[@]} sources formatted"
