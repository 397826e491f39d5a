#!/usr/bin/env bash
# Keeps the libraries in one order: a library may include only its own
# headers and those of the libraries before it, and link only those.
#
#   tools/check_layers.sh [ROOT]           check the tree (default: this one)
#   tools/check_layers.sh --planted [ROOT] check a copy of the tree with one
#                                          upward include planted: must fail
#
# The order is the one of the add_subdirectory lines of the top CMakeLists.txt
# from platform to title. Each wrong include is named as
#   FILE:LINE: LIB includes HEADER of LATER (LIB comes before LATER)
# and every DEPS name of a later library in LIB/CMakeLists.txt as
#   LIB/CMakeLists.txt: LIB links LATER
# Known exceptions, one "FILE HEADER" a line, may stand in
# tools/layers_allow.txt while they wait for their hook.
set -uo pipefail

if [ "${1:-}" = "--planted" ]; then
  src=$(cd "${2:-$(dirname "$0")/..}" && pwd)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mapfile -t order < <(sed -n 's/^add_subdirectory(\([a-z_]*\))$/\1/p' "$src/CMakeLists.txt" |
                       sed -n '/^platform$/,/^title$/p')
  mkdir -p "$work/tools"
  cp "$src/CMakeLists.txt" "$work/"
  [ -f "$src/tools/layers_allow.txt" ] && cp "$src/tools/layers_allow.txt" "$work/tools/"
  for lib in "${order[@]}"; do cp -r "$src/$lib" "$work/"; done
  # model includes a header of title, the last library.
  printf '#include "title/game_scenes.h"\n' >> "$work/model/record_ids.h"
  if bash "$0" "$work" > "$work/out.txt" 2>&1; then
    echo "the planted include of title/ in model/ was not found" >&2
    exit 1
  fi
  if ! grep -q '^model/record_ids.h:[0-9]*: model includes title/game_scenes.h' "$work/out.txt"; then
    echo "the planted include was not named:" >&2
    cat "$work/out.txt" >&2
    exit 1
  fi
  echo "the planted upward include fails the check"
  exit 0
fi

root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"
mapfile -t order < <(sed -n 's/^add_subdirectory(\([a-z_]*\))$/\1/p' CMakeLists.txt |
                     sed -n '/^platform$/,/^title$/p')
if [ ${#order[@]} -lt 2 ]; then
  echo "no library order found in CMakeLists.txt (add_subdirectory from platform to title)" >&2
  exit 1
fi
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done
allow=""
[ -f tools/layers_allow.txt ] && allow=$(grep -v -E '^\s*(#|$)' tools/layers_allow.txt || true)

# Every include of a later library's header, minus the allowed ones.
out=$(for lib in "${order[@]}"; do
        [ -d "$lib" ] && grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$lib" \
          --include='*.cpp' --include='*.h' --include='*.inc' --include='*.cc'
      done | awk -v order="${order[*]}" -v allow="$allow" '
  BEGIN {
    n = split(order, libs, " ")
    for (i = 1; i <= n; i++) rank[libs[i]] = i
    m = split(allow, lines, "\n")
    for (i = 1; i <= m; i++) allowed[lines[i]] = 1
  }
  {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    header = rest; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
    own = file; sub(/\/.*/, "", own)
    target = header; sub(/\/.*/, "", target)
    if (!(target in rank) || !(own in rank) || rank[target] <= rank[own]) next
    if ((file " " header) in allowed) { kept++; next }
    printf "%s:%s: %s includes %s of %s (%s comes before %s)\n", file, line, own, header, target, own, target
  }
  END { if (kept > 0) printf "#allowed %d\n", kept }')
bad=0
allowed=0
while IFS= read -r l; do
  case "$l" in
    "#allowed "*) allowed=${l#\#allowed } ;;
    "") ;;
    *) echo "$l"; bad=1 ;;
  esac
done <<< "$out"
# Each library's own link list.
for lib in "${order[@]}"; do
  [ -f "$lib/CMakeLists.txt" ] || continue
  deps=$(tr '\n' ' ' < "$lib/CMakeLists.txt" |
         sed -n -E 's/.*tarnveil_library\([^)]*DEPS([^)]*)\).*/\1/p')
  for dep in $deps; do
    [ "$dep" = "$lib" ] && continue
    if [ -n "${rank[$dep]+x}" ] && [ "${rank[$dep]}" -gt "${rank[$lib]}" ]; then
      echo "$lib/CMakeLists.txt: $lib links $dep ($lib comes before $dep)"
      bad=1
    fi
  done
done

if [ $bad -ne 0 ]; then
  echo "order: ${order[*]}" >&2
  echo "a library reaches a later one through a hook the later one registers at start-up" >&2
  echo "(title/game_scenes.cpp, InstallGame), or the callee moves down" >&2
  exit 1
fi
note=""
[ $allowed -gt 0 ] && note=" ($allowed allowed exceptions in tools/layers_allow.txt)"
echo "libraries in order: ${order[*]}$note"
