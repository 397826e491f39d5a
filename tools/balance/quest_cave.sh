#!/usr/bin/env bash
# The quest cave (tarnveil-headless --test-screen quest-cave) over party
# levels, floors and seeds: a new quest's party of characters made as the
# character editor makes them, armed from the guild's starting gold, fighting
# the wandering encounters of one floor in turn as automatic battles.
#   tools/balance/quest_cave.sh BUILD_DIR [LEVELS] [FLOORS] [SEEDS] [SIZE]
# LEVELS, FLOORS and SEEDS are space-separated lists (defaults "1 10 20 40",
# "19 16 13 11 8 5" (one floor of each band of the monster table, the
# entrance first) and "1 2 3 4 5"); SIZE is the party size (default 5). Prints
# one row per level and floor: each seed's battles won/fought (a wipe ends a
# walk early) and the totals. QUEST_GAME=DIR fights in that game folder in
# place of a freshly generated one; QUEST_LINES=1 prints every battle line.
set -u
build=$(realpath "${1:?usage: quest_cave.sh BUILD_DIR [LEVELS] [FLOORS] [SEEDS] [SIZE]}")
levels=${2:-1 10 20 40}
floors=${3:-19 16 13 11 8 5}
seeds=${4:-1 2 3 4 5}
size=${5:-5}
. "$(dirname "$0")/game_folder.sh"
balance_game "$build" "${QUEST_GAME:-}"
echo 'frames 20000' > "$work/run.txt"
walk() {
  (cd "$work" && "$build/tools/tarnveil-headless" --game game --script run.txt \
    --test-screen quest-cave --party-level "$1" --floor "$2" --seed "$3" --party-size "$size" 2>&1)
}
printf '| size | level | floor |'
for seed in $seeds; do printf ' seed %s |' "$seed"; done
printf ' won |\n|---|---|---|'
for seed in $seeds; do printf -- '---|'; done
printf -- '---|\n'
for level in $levels; do
  for floor in $floors; do
    won=0 fought=0
    printf '| %s | %s | %s |' "$size" "$level" "$floor"
    for seed in $seeds; do
      out=$(walk "$level" "$floor" "$seed")
      [ "${QUEST_LINES:-0}" = 1 ] && grep '^quest battle=' <<< "$out" >&2
      line=$(grep '^quest-cave ' <<< "$out")
      b=$(sed -n 's/.* battles=\([0-9]*\).*/\1/p' <<< "$line")
      w=$(sed -n 's/.* won=\([0-9]*\).*/\1/p' <<< "$line")
      if [ -z "$b" ]; then
        printf ' ? |'
        continue
      fi
      fought=$((fought + b))
      won=$((won + w))
      printf ' %s/%s |' "$w" "$b"
    done
    printf ' %s/%s |\n' "$won" "$fought"
  done
done
