#!/usr/bin/env bash
# The all-computer soak: scenario 3 (country 5 chosen at the start) played by
# the computer alone with armies sent out, one report per seed.
#   tools/headless/soak.sh BUILD_DIR [ROUNDS] [SEED...]
# Writes soak-<seed>.json in the current folder; exit 1 when a run failed.
# SOAK_ARMIES=0 plays the same rounds without --armies; SOAK_BATTLE_LOG=FILE
# writes the battles' lines there; SOAK_GAME=DIR plays that game folder in
# place of a freshly generated one.
set -u
build=${1:?usage: soak.sh BUILD_DIR [ROUNDS] [SEED...]}
rounds=${2:-300}
shift $(( $# >= 2 ? 2 : 1 ))
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1 2 3)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "${SOAK_GAME:-}" ]; then
  cp -r "$SOAK_GAME" "$work/game" || exit 1
else
  "$build/tools/tarnveil-datagen" "$work/game" >/dev/null || exit 1
fi
# The first base of country 5 in scenario 3, clicked on the world map.
cell=0
for b in $(seq 1 199); do
  read -r c _ _ _ _ owner < <(od -An -t d4 -w24 -j $((b * 128)) -N 24 "$work/game/sdata/sdata3/smdata03.dat")
  if [ "$owner" = 5 ] && [ "$c" != 0 ]; then cell=$c; break; fi
done
[ "$cell" = 0 ] && { echo "no base of country 5 in scenario 3" >&2; exit 1; }
# Country 5's opening scene is closed by Enter held for its 120 frames.
printf 'frames 95\nclick 400 315\nframes 3\nclick 340 148\nframes 45\nclick %d %d\nframes 3\nkey Enter\nhold Enter 120\nframes 5000\n' \
  $(( cell % 125 * 6 + 25 )) $(( cell / 125 * 6 )) > "$work/start.txt"
armies=--armies
[ "${SOAK_ARMIES:-1}" = 0 ] && armies=
log=()
[ -n "${SOAK_BATTLE_LOG:-}" ] && log=(--battle-log "$SOAK_BATTLE_LOG")
status=0
for seed in "${seeds[@]}"; do
  start=$(date +%s.%N)
  "$build/tools/tarnveil-headless" --game "$work/game" --script "$work/start.txt" --seed "$seed" \
    --observe $armies "${log[@]}" --rounds "$rounds" --report "soak-$seed.json" >/dev/null
  code=$?
  end=$(date +%s.%N)
  echo "seed $seed: exit $code, $(echo "$end - $start" | bc) s, report soak-$seed.json"
  [ $code -ne 0 ] && status=1
done
exit $status
