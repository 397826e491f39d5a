#!/usr/bin/env bash
# The final battle (tarnveil-headless --test-screen final) over party levels,
# revival counters and seeds: scenario 3's party of six in the best gear its
# shops can stock against the demon king, as an automatic battle.
#   tools/balance/final_battle.sh BUILD_DIR [LEVELS] [TURNS] [SEEDS]
# LEVELS, TURNS and SEEDS are space-separated lists (defaults "40 50 60 70 99",
# "30 45" and "1 2 3 4 5"). Prints one row per level and revival counter:
# each seed's result as W (won, with the rounds), L (lost, with the demon
# king's Hp left) or U (undecided when the run's frames ran out, about 400
# rounds: neither side can fell the other), and the wins. FINAL_GAME=DIR
# fights in that game folder in place of a freshly generated one;
# FINAL_GEAR=1 prints the party's gear once a level; FINAL_SCREEN=final-guardians
# fights the guardians first (a loss to them shows as G).
set -u
build=$(realpath "${1:?usage: final_battle.sh BUILD_DIR [LEVELS] [TURNS] [SEEDS]}")
levels=${2:-40 50 60 70 99}
turns=${3:-30 45}
seeds=${4:-1 2 3 4 5}
. "$(dirname "$0")/game_folder.sh"
balance_game "$build" "${FINAL_GAME:-}"
echo 'frames 6000' > "$work/run.txt"
screen=${FINAL_SCREEN:-final}
case "$screen" in final | final-guardians) ;; *) echo "FINAL_SCREEN: final or final-guardians" >&2; exit 2 ;; esac
fight() {
  (cd "$work" && "$build/tools/tarnveil-headless" --game game --script run.txt --test-screen "$screen" \
    --party-level "$1" --revival-turns "$2" --seed "$3" 2>&1)
}
if [ "${FINAL_GEAR:-0}" = 1 ]; then
  for level in $levels; do fight "$level" 30 1 | grep '^member '; done
fi
printf '| level | turns |'
for seed in $seeds; do printf ' seed %s |' "$seed"; done
printf ' won |\n|---|---|'
for seed in $seeds; do printf -- '---|'; done
printf -- '---|\n'
for level in $levels; do
  for t in $turns; do
    won=0 n=0
    printf '| %s | %s |' "$level" "$t"
    for seed in $seeds; do
      line=$(fight "$level" "$t" "$seed" | grep '^final ')
      result=$(sed -n 's/.* result=\([0-9]*\).*/\1/p' <<< "$line")
      rounds=$(sed -n 's/.* rounds=\([0-9]*\).*/\1/p' <<< "$line")
      king=$(sed -n 's/.* king=\([0-9]*\)\/.*/\1/p' <<< "$line")
      guard=$(sed -n 's/.* guardians=\([0-9]*\) .*/\1/p' <<< "$line")
      n=$((n + 1))
      if [ "$result" = 1 ]; then
        won=$((won + 1))
        printf ' W r%s |' "$rounds"
      elif [ "$guard" = 2 ]; then
        printf ' G |'
      elif [ "$result" = 2 ]; then
        printf ' L r%s %s |' "$rounds" "$king"
      elif [ "$result" = 0 ] && [ -n "$rounds" ] && [ "$rounds" -gt 0 ]; then
        printf ' U r%s %s |' "$rounds" "$king"
      else
        printf ' ? %s |' "${line:-no result}"
      fi
    done
    printf ' %s/%s |\n' "$won" "$n"
  done
done
