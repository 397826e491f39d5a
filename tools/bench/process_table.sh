#!/usr/bin/env bash
# What a process pays besides its frames, for one build, pinned to one core:
# start-up to the title's first frame, the title's intro frame by frame, the
# peak memory of a run to each of five states, and a campaign load against
# a plain read of its files. Prints the rows of docs/frame-times.md's
# process table.
#
#   tools/bench/process_table.sh [--build DIR] [--core N] [--runs N] [--rounds N] [--game DIR]
#
# --build  a Release build with tools/tarnveil-headless, tools/tarnveil-datagen
#          and bench/tarnveil-bench (default build-rel)
# --core   the processor every run is pinned to (default 2)
# --runs   start-ups timed (default 20); the intro and each state run 3 times
# --rounds rounds of the observed game for the last state (default 300; 0 skips it)
# --game   a generated game folder to run over (default: generated afresh)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-rel
core=2
runs=20
rounds=300
game=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --core) core=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--core N] [--runs N] [--rounds N] [--game DIR]" >&2; exit 2 ;;
  esac
done
headless=$build/tools/tarnveil-headless
bench=$build/bench/tarnveil-bench
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarnveil-process-table-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
if [ -z "$game" ]; then
  game=$scratch/game
  "$build/tools/tarnveil-datagen" "$game" > /dev/null
fi

# user + system seconds, minor faults and peak resident KB of one pinned run.
timed() {
  /usr/bin/time -f '%U %S %R %M' -o "$scratch/time" taskset -c "$core" "$@" > /dev/null 2>&1 || true
  cat "$scratch/time"
}
script() { printf "$1" > "$scratch/$2.txt"; echo "$scratch/$2.txt"; }

title=$(script 'frames 1\n' first)
: > "$scratch/startup"
for _ in $(seq "$runs"); do timed "$headless" --game "$game" --script "$title" >> "$scratch/startup"; done

intro=$(script 'frames 95\n' intro)
for n in 1 2 3; do
  timed "$headless" --game "$game" --script "$intro" --frame-times "$scratch/intro$n" > /dev/null
done

to_turn='frames 95\nclick 400 315\nframes 3\nclick 340 108\nframes 3\nkey Enter\nhold Enter 49\nuntil-scene 2 200\nuntil-scene 1 200\nframes 2\nkey Enter\nframes 100\n'
quest='frames 95\nclick 400 315\nframes 3\nclick 340 208\nframes 3\nkey Enter\nuntil-scene 31 400\nframes 100\n'
battle='frames 45\nclick 432 304\nframes 3\nclick 464 304\nframes 6\nclick 400 248\nframes 600\n'
# Scenario 3 as the soak starts it: country 5's first base clicked.
cell=0
for b in $(seq 1 199); do
  read -r c _ _ _ _ owner < <(od -An -t d4 -w24 -j $((b * 128)) -N 24 "$game/sdata/sdata3/smdata03.dat")
  if [ "$owner" = 5 ] && [ "$c" != 0 ]; then cell=$c; break; fi
done
observe=$(printf 'frames 95\nclick 400 315\nframes 3\nclick 340 148\nframes 45\nclick %d %d\nframes 3\nkey Enter\nhold Enter 120\nframes 5000\n' \
  $((cell % 125 * 6 + 25)) $((cell / 125 * 6)))
states=(title map battle quest)
for n in 1 2 3; do
  timed "$headless" --game "$game" --script "$(script 'frames 200\n' title)" >> "$scratch/title"
  timed "$headless" --game "$game" --script "$(script "$to_turn" map)" >> "$scratch/map"
  timed "$headless" --game "$game" --test-screen attack --script "$(script "$battle" battle)" >> "$scratch/battle"
  timed "$headless" --game "$game" --script "$(script "$quest" quest)" >> "$scratch/quest"
done
if [ "$rounds" -gt 0 ]; then
  states+=(rounds)
  timed "$headless" --game "$game" --script "$(script "$observe" observe)" --observe --armies \
    --rounds "$rounds" --report "$scratch/report.json" >> "$scratch/rounds"
fi

taskset -c "$core" "$bench" --benchmark_filter='^BM_ReadSlot(Tables|FilesRaw)/' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$scratch/load.json" \
  --benchmark_out_format=json > /dev/null 2>&1

python3 - "$scratch" "$runs" "$rounds" "${states[@]}" <<'PY'
import json, statistics, sys
scratch, runs, rounds, states = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]

def rows(name):
    return [list(map(float, l.split())) for l in open(f"{scratch}/{name}") if l.strip()]

start = rows("startup")
cpu = [u + s for u, s, _, _ in start]
faults = [f for _, _, f, _ in start]
rss = [m / 1024 for _, _, _, m in start]
print("| row | figure |")
print("|---|---|")
print(f"| start-up to the title's first frame, user + system s ({runs} runs) | median {statistics.median(cpu):.3f}, "
      f"{min(cpu):.2f} to {max(cpu):.2f}, {sum(c > 0.1 for c in cpu)} over 0.1 |")
print(f"| start-up: minor page faults / peak memory MiB | {statistics.median(faults):.0f} / {statistics.median(rss):.1f} |")
over, worst = [], []
for n in (1, 2, 3):
    frames = [list(map(float, l.split())) for l in open(f"{scratch}/intro{n}") if l.strip()]
    intro = [us for k, us, _ in frames if k >= 2]
    over.append(sum(us > 1000 for us in intro))
    worst.append(max(intro) / 1000)
print(f"| the title's intro (its frames after the first, 3 runs): frames over 1 ms / slowest ms | "
      f"{', '.join(map(str, over))} / {', '.join(f'{w:.2f}' for w in worst)} |")
names = {"title": "title (200 frames)", "map": "map (scenario 1's first turn)",
         "battle": "battle (the attack set-up's drawn battle)", "quest": "quest (the town)",
         "rounds": f"{rounds} rounds observed (scenario 3)"}
for s in states:
    m = [r[3] / 1024 for r in rows(s)]
    print(f"| peak memory MiB: {names[s]} | {', '.join(f'{v:.1f}' for v in m)} |")
load = {"/".join(b["run_name"].split("/")[:3]).replace("/process_time", ""): b
        for b in json.load(open(f"{scratch}/load.json"))["benchmarks"]
        if b.get("aggregate_name") == "median"}
for arg, slot in (("0", "the bench's own tables"), ("1", "a new game of scenario 1")):
    t = load[f"BM_ReadSlotTables/{arg}"]["cpu_time"]
    for holes, files in (("0", "its files as saved"), ("1", "the same bytes stored whole")):
        # An older bench has one plain read a slot: the files as saved.
        raw = load.get(f"BM_ReadSlotFilesRaw/{arg}/{holes}",
                       load.get(f"BM_ReadSlotFilesRaw/{arg}"))
        if raw is None:
            continue
        r = raw["cpu_time"]
        print(f"| campaign load (`BM_ReadSlotTables/{arg}`, {slot}) / a plain read of {files} "
              f"(`BM_ReadSlotFilesRaw/{arg}/{holes}`), ms | {t:.2f} / {r:.2f} = {t / r:.2f}x |")
PY
