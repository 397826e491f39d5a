#!/usr/bin/env bash
# Experience of uniques on the winning side in scenario 3 played by the
# computer (country 5's start, armies sent out), from the battle log.
#   tools/balance/exp_figures.sh BUILD_DIR [ROUNDS] [SEED]
# Prints per level band of the unique at the battle's start: battles won,
# the mean experience a won battle gave and the won battles a level takes
# (1000 points).
set -u
build=$(realpath "${1:?usage: exp_figures.sh BUILD_DIR [ROUNDS] [SEED]}")
rounds=${2:-100}
seed=${3:-1}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && SOAK_BATTLE_LOG="$work/battles.log" "$here/../headless/soak.sh" "$build" "$rounds" "$seed" >/dev/null) || exit 1
awk -f "$here/exp_figures.awk" "$work/battles.log"
