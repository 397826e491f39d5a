#!/usr/bin/env bash
# Frames a watched round takes: a passive player (his turns ended by
# themselves) with the computer's moves shown, the first ROUNDS rounds of
# each start, seeds 1-5, three runs at a time.
#   tools/balance/round_frames.sh BUILD_DIR GAME_DIR [S:C ...]   (default 1:1 3:5)
# ROUNDS=N (default 10). ANSWER=1 (default): a right click outside the map and
# Space every 13 frames close each message and decline each question as a
# player who reads them would; ANSWER=0: Space alone declines the questions
# and every message waits out its 200 frames.
# Prints per start and seed the frames of each round played (fewer when the
# player's country fell: "lost") and the median, then the median of all.
set -u
build=${1:?usage: round_frames.sh BUILD_DIR GAME_DIR [S:C ...]}
game=${2:?usage: round_frames.sh BUILD_DIR GAME_DIR [S:C ...]}
shift 2
starts=("$@")
[ ${#starts[@]} -eq 0 ] && starts=(1:1 3:5)
rounds=${ROUNDS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq 1 12000); do
  if [ "${ANSWER:-1}" = 1 ]; then
    printf 'frames 12\nrclick 795 595\nframes 12\nkey Space\n'
  else
    printf 'frames 24\nkey Space\n'
  fi
done > "$work/script.txt"
for start in "${starts[@]}"; do
  for seed in 1 2 3 4 5; do echo "$start $seed"; done
done | xargs -P3 -L1 bash -c '"$0" --game "$1" --script "$2/script.txt" --story-step "start:$4" \
  --end-turns --rounds "$3" --seed "$5" --report "$2/${4/:/-}-$5.json" > /dev/null 2>&1' \
  "$build/tools/tarnveil-headless" "$game" "$work" "$rounds"
python3 - "$work" "$rounds" "${starts[@]}" <<'EOF'
import json, statistics, sys
work, rounds, starts = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
for start in starts:
    every = []
    for seed in range(1, 6):
        r = json.load(open(f"{work}/{start.replace(':', '-')}-{seed}.json"))
        frames = r["round_frames"][:rounds]
        every += frames
        lost = " lost" if len(frames) < rounds and r["scene"] != 2 else ""
        print(f"start:{start} seed {seed}: {' '.join(map(str, frames))}"
              f" | median {statistics.median(frames):g}{lost}")
    print(f"start:{start}: median {statistics.median(every):g} of {len(every)} rounds,"
          f" {min(every)}-{max(every)}")
EOF
