# Sourced by the balance scripts: a scratch folder $work, removed at exit,
# whose game/ is a copy of GAME_DIR when given, else a freshly generated data set.
#   balance_game BUILD_DIR [GAME_DIR]
balance_game() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if [ -n "${2:-}" ]; then
    cp -r "$2" "$work/game" || exit 1
  else
    "$1/tools/tarnveil-datagen" "$work/game" > /dev/null || exit 1
  fi
}
