#!/usr/bin/env bash
# The game program's start: its command line, a folder without the data set
# and a start without a display. Every run is bounded; none may open a window.
set -u
build=$(cd "$1" && pwd)
game="$build/tools/tarnveil"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
# No display of any kind: what a start over ssh or in a plain console sees.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$@"; }
# Runs the game for at most 10 s; sets out, err, code and ms (its run time).
run() {
  local start=$(date +%s%N)
  nodisplay timeout 10 "$@" > "$work/out" 2> "$work/err"; code=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  out=$(cat "$work/out"); err=$(cat "$work/err")
}

run "$game" --help
check "--help prints the usage and exits 0" \
  '[ $code -eq 0 ] && [[ "$out" == "usage: tarnveil"* ]] && [[ "$out" == *"--help"* ]] && [ -z "$err" ]'
run "$game" -h
check "-h is --help" '[ $code -eq 0 ] && [[ "$out" == "usage: tarnveil"* ]]'

run "$game" --bogus
check "an unknown option is named, then the usage, exit 2" \
  '[ $code -eq 2 ] && [ -z "$out" ] && [ "$(head -n 1 "$work/err")" = "tarnveil: unknown argument '"'"'--bogus'"'"'" ] && [[ "$err" == *"usage: tarnveil"* ]]'
run "$game" "$work" second
check "a second folder is an unknown argument" \
  '[ $code -eq 2 ] && [ "$(head -n 1 "$work/err")" = "tarnveil: unknown argument '"'"'second'"'"'" ]'

# Started in an empty folder: one message naming the folder and what is
# missing, a non-zero exit, well within 2 seconds.
mkdir -p "$work/empty"
(cd "$work/empty" && run "$game"; echo "$code $ms" > "$work/result")
read -r code ms < "$work/result"
err=$(cat "$work/err")
check "an empty folder: one message, exit 1" \
  '[ $code -eq 1 ] && [ "$(wc -l < "$work/err")" -eq 1 ] && [[ "$err" == "tarnveil: the folder $work/empty holds no game data set"* ]]'
check "the message names each missing part" \
  '[[ "$err" == *"missing data/da00, missing data/da01, missing mdata, missing gdata"* ]]'
check "an empty folder ends within 2 seconds (took $ms ms)" '[ $ms -lt 2000 ]'

# The folder named on the command line; one part missing is named alone.
mkdir -p "$work/part/data/da00" "$work/part/data/da01" "$work/part/gdata"
run "$game" "$work/part"
check "a named folder without mdata says only that" \
  '[ $code -eq 1 ] && [[ "$err" == "tarnveil: the folder $work/part holds no game data set (missing mdata)"* ]]'
run "$game" "$work/nowhere"
check "a folder that is not there is named" \
  '[ $code -eq 1 ] && [[ "$err" == "tarnveil: cannot enter the game folder $work/nowhere"* ]]'

# A folder with the data set's parts but no display: said so, exit 1, and
# nothing is written into the folder.
mkdir -p "$work/part/mdata"
run "$game" "$work/part"
check "no display is said, exit 1" \
  '[ $code -eq 1 ] && [[ "$err" == *"tarnveil: no display"* ]] && [ $ms -lt 2000 ]'
check "nothing is written without a display" '[ ! -e "$work/part/savedata" ]'

# With a display the same message also waits in a window of its own.
if command -v xvfb-run > /dev/null; then
  (cd "$work/empty" && SDL_AUDIODRIVER=dummy timeout 20 xvfb-run -a bash -c \
    '"$0" 2> "$1" & pid=$!; sleep 1.5; kill -0 $pid && echo waiting; kill $pid; wait $pid' \
    "$game" "$work/xerr" > "$work/xv.log" 2>&1)
  check "with a display the message waits in a window" \
    'grep -qx waiting "$work/xv.log" && [[ "$(head -n 1 "$work/xerr")" == "tarnveil: the folder $work/empty holds no game data set"* ]]'
fi
exit $fail
