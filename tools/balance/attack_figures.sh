#!/usr/bin/env bash
# Scenario 1's attack set-up (division 1 against country 9's division 2, the
# automatic button) over a range of seeds: the result of each battle.
#   tools/balance/attack_figures.sh BUILD_DIR [FIRST_SEED] [LAST_SEED]
# Prints one line per seed (result 1 attacker won, 2 defender won, 3 undecided)
# and the counts. ATTACK_GAME=DIR fights in that game folder in place of a
# freshly generated one.
set -u
build=$(realpath "${1:?usage: attack_figures.sh BUILD_DIR [FIRST_SEED] [LAST_SEED]}")
first=${2:-1}
last=${3:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "${ATTACK_GAME:-}" ]; then
  cp -r "$ATTACK_GAME" "$work/game" || exit 1
else
  "$build/tools/tarnveil-datagen" "$work/game" >/dev/null || exit 1
fi
printf '%s\n' 'frames 45' 'click 432 304' 'frames 3' 'click 464 304' 'frames 6' 'click 400 294' \
  'frames 400' > "$work/auto.txt"
declare -A count=([1]=0 [2]=0 [3]=0)
for seed in $(seq "$first" "$last"); do
  (cd "$work" && "$build/tools/tarnveil-headless" --game game --script auto.txt --test-screen attack \
    --seed "$seed" --battle-log "b$seed.log" >/dev/null 2>&1)
  end=$(grep -m1 '^end ' "$work/b$seed.log" | sed 's/ digest=.*//')
  down=$(awk '/^hp / { last = $0 } END { n = split(last, f, " "); a = d = 0;
    for (i = 2; i <= n; i++) { split(f[i], u, ":"); if (u[4] == 1) { if (u[1] <= 6) a++; else d++ } }
    print "down " a "+" d }' "$work/b$seed.log")
  echo "seed $seed: $end $down"
  r=${end#end result=}; r=${r%% *}
  [ -n "$r" ] && count[$r]=$((count[$r] + 1))
done
echo "player won ${count[1]}, lost ${count[2]}, undecided ${count[3]}"
