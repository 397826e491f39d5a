#!/usr/bin/env bash
# Runs the screen bench once on one core and prints the frame table of
# docs/frame-times.md: every screen, every transition kind, the drawn battle's first and
# last frames and the 99th percentile of its frames, and the floor (one plain
# 800x600x4 copy) of the same run.
#
#   tools/bench/frame_table.sh [--build DIR] [--core N] [--json FILE] [--from FILE] [--readme] [--arts]
#
# --build  the Release build holding bench/tarnveil-bench (default build-rel)
# --core   the processor the bench is pinned to (default 2)
# --json   keep the bench's own results there (default: a temporary file)
# --from   make the table from such a file of an earlier run, without running
# --readme write the table into docs/frame-times.md between its frame table marks
#          instead of printing it
# --arts   also every art kind's busiest frame (BM_EffectPeakFrame) and its
#          first showing (BM_EffectFirstShowing), a table of their own
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-rel
core=2
json=
readme=0
arts=0
from=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --core) core=$2; shift 2 ;;
    --json) json=$2; shift 2 ;;
    --from) from=$2; shift 2 ;;
    --readme) readme=1; shift ;;
    --arts) arts=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--core N] [--json FILE] [--from FILE] [--readme] [--arts]" >&2; exit 2 ;;
  esac
done
bench=$build/bench/tarnveil-bench
if [ -z "$from" ] && [ ! -x "$bench" ]; then
  echo "no $bench: cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release &&" \
    "cmake --build $build --target tarnveil-bench" >&2
  exit 1
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarnveil-frame-table-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
[ -n "$json" ] || json=$scratch/bench.json

if [ -n "$from" ]; then
  json=$from
else
  filter='^BM_(SetUp)?Screen/|^BM_Transition/|^BM_FullScreenCopy'
  [ "$arts" = 0 ] || filter="$filter|^BM_EffectPeakFrame/|^BM_EffectFirstShowing/"
  taskset -c "$core" "$bench" \
    --benchmark_filter="$filter" \
    --benchmark_out="$json" --benchmark_out_format=json >&2
fi

python3 - "$json" > "$scratch/table.md" <<'PY'
import json, sys

runs = json.load(open(sys.argv[1]))
context = runs["context"]
rows = {}
for b in runs["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name = b["run_name"].split("/iterations:")[0].split("/repeats:")[0]
    rows[name] = b

def us(v):
    return "-" if v is None else str(round(v))

floor = rows.get("BM_FullScreenCopy")
print(f"Median of five runs (µs a frame, the thread's processor time), "
      f"{context.get('date', '')}, {context.get('host_name', '')}, load average "
      f"{' '.join(str(round(x, 1)) for x in context.get('load_avg', []))}; "
      f"the floor, one plain 800x600x4 copy (`BM_FullScreenCopy`), "
      f"{us(floor['cpu_time']) if floor else '-'} µs in the same run.")
print()
print("| screen (`BM_Screen/`, `BM_SetUpScreen/`) | median | p99 | slowest |")
print("|---|---|---|---|")
for name, b in rows.items():
    if name.startswith(("BM_Screen/", "BM_SetUpScreen/")):
        print(f"| {name.split('/', 1)[1]} | {us(b['real_time'])} | {us(b.get('p99_us'))} "
              f"| {us(b.get('peak_us'))} |")
print()
kinds = ["fade", "strips from the left", "strips from the right", "strips from the top",
         "strips from the bottom", "rows", "columns", "4x4 blocks", "iris"]
print("| transition (`BM_Transition/`) | median | p99 | slowest | costliest frame of the cycle |")
print("|---|---|---|---|---|")
for name, b in rows.items():
    if name.startswith("BM_Transition/"):
        kind = int(name.split("/")[1])
        label = f"{kind} {kinds[kind]}" if kind < len(kinds) else str(kind)
        print(f"| {label} | {us(b['real_time'])} | {us(b.get('p99_us'))} | {us(b.get('peak_us'))} "
              f"| {us(b.get('worst_frame_us'))} |")
print()
start = rows.get("BM_SetUpScreen/DrawnBattleStart", {})
close = rows.get("BM_SetUpScreen/DrawnBattleClose", {})
battle = rows.get("BM_SetUpScreen/DrawnBattle", {})
print("| drawn battle | µs |")
print("|---|---|")
print(f"| first frame over the battle field (`DrawnBattleStart`) | {us(start.get('battle_first_us'))} |")
print(f"| slowest frame over the field in its start (`DrawnBattleStart`) | {us(start.get('battle_peak_us'))} |")
print(f"| last frame: the take-down, back to the map (`DrawnBattleClose`) | {us(close.get('battle_last_us'))} |")
print(f"| slowest frame over the field in its close (`DrawnBattleClose`) | {us(close.get('battle_peak_us'))} |")
print(f"| 99th percentile of its frames (`DrawnBattle`) | {us(battle.get('p99_us'))} |")
kinds = {}
for name, b in rows.items():
    for prefix, col in (("BM_EffectPeakFrame/", "peak"), ("BM_EffectFirstShowing/", "first")):
        if name.startswith(prefix):
            kinds.setdefault(name[len(prefix):], {})[col] = b
if kinds:
    print()
    print("| art kind | busiest frame: median | p99 | slowest | first showing: slowest frame | p99 |")
    print("|---|---|---|---|---|---|")
    def order(k):
        parts = k.split("/")
        return (int(parts[0]), len(parts))
    for kind in sorted(kinds, key=order):
        p, f = kinds[kind].get("peak", {}), kinds[kind].get("first", {})
        print(f"| {kind} | {us(p.get('real_time'))} | {us(p.get('p99_us'))} | {us(p.get('peak_us'))} "
              f"| {us(f.get('first_peak_us'))} | {us(f.get('first_p99_us'))} |")
PY

if [ "$readme" = 1 ]; then
  python3 - "$root/docs/frame-times.md" "$scratch/table.md" <<'PY'
import sys
path, table = sys.argv[1], open(sys.argv[2]).read()
text = open(path).read()
begin, end = "<!-- frame table: tools/bench/frame_table.sh -->\n", "<!-- end of frame table -->\n"
if begin not in text or end not in text:
    sys.exit("docs/frame-times.md has no frame table marks")
head, rest = text.split(begin, 1)
_, tail = rest.split(end, 1)
open(path, "w").write(head + begin + table + end + tail)
PY
  echo "docs/frame-times.md: frame table written" >&2
else
  cat "$scratch/table.md"
fi
