#!/usr/bin/env bash
# Runs every bench row in a process of its own (a filter that matches only
# it) and checks that each reports a figure: no error, a processor time above
# 0 in each of its results. Prints one line per row and a summary; exits 1 if
# a row failed or reported nothing.
#
#   tools/bench/rows_alone.sh [--build DIR] [--cores "N M ..."] [--filter REGEX] [--log FILE]
#
# --build   the Release build holding bench/tarnveil-bench (default build-rel)
# --cores   the processors to spread the rows over, one row at a time on
#           each (default "2")
# --filter  only the rows whose name matches (grep -E; default every row)
# --log     also write the lines to FILE
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-rel
cores=2
filter=.
log=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    --log) log=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--cores \"N M ...\"] [--filter REGEX] [--log FILE]" >&2; exit 2 ;;
  esac
done
bench=$build/bench/tarnveil-bench
[ -x "$bench" ] || { echo "no $bench" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarnveil-rows-alone-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Row names without their run options (/iterations:, /repeats:, ...).
"$bench" --benchmark_list_tests |
  sed -E 's#/(iterations|repeats|manual_time|min_time|real_time).*##' |
  grep -E -- "$filter" | sort -u > "$scratch/rows" || true
[ -s "$scratch/rows" ] || { echo "no row matches $filter" >&2; exit 1; }

# Deal the rows out to the cores, each core a queue of its own.
read -r -a core_list <<< "$cores"
n=${#core_list[@]}
i=0
while read -r row; do
  echo "$row" >> "$scratch/queue.$((i % n))"
  i=$((i + 1))
done < "$scratch/rows"

run_queue() {
  local core=$1 queue=$2 out=$3
  while read -r row; do
    local pattern
    pattern=$(printf '%s' "$row" | sed -E 's/[][\.^$*+?(){}|]/\\&/g')
    local json=$scratch/$(printf '%s' "$row" | tr '/:' '__').json
    if ! taskset -c "$core" "$bench" --benchmark_filter="^$pattern(/|$)" \
        --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>"$json.err"; then
      echo "FAIL $row: exit $? ($(tail -n 1 "$json.err"))" >> "$out"
      continue
    fi
    python3 - "$row" "$json" >> "$out" <<'PY'
import json, sys
row, path = sys.argv[1], sys.argv[2]
try:
    results = json.load(open(path))["benchmarks"]
except Exception as e:
    print(f"FAIL {row}: no results ({e})"); sys.exit()
bad = [b for b in results if b.get("error_occurred") or not b.get("cpu_time", 0) > 0]
if not results:
    print(f"FAIL {row}: no results")
elif bad:
    print(f"FAIL {row}: {bad[0].get('error_message', 'no processor time')}")
else:
    med = [b for b in results if b.get("aggregate_name") == "median"] or results
    print(f"ok   {row}: {med[0]['cpu_time']:.0f} {med[0].get('time_unit', '')}")
PY
  done < "$queue"
}

k=0
for core in "${core_list[@]}"; do
  [ -f "$scratch/queue.$k" ] && run_queue "$core" "$scratch/queue.$k" "$scratch/out.$k" &
  k=$((k + 1))
done
wait
cat "$scratch"/out.* | sort -k2 > "$scratch/all"
[ -z "$log" ] || cp "$scratch/all" "$log"
cat "$scratch/all"
rows=$(wc -l < "$scratch/rows")
failed=$(grep -c '^FAIL' "$scratch/all" || true)
reported=$(grep -c '^ok' "$scratch/all" || true)
echo "$rows rows, $reported reported a figure alone, $failed failed"
[ "$failed" = 0 ] && [ "$reported" = "$rows" ]
