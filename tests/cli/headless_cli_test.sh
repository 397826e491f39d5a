#!/usr/bin/env bash
# End-to-end checks of the executables: the data generator, the headless
# runner (screenshots, exit line, bad scripts, missing data) and the SDL game
# under a virtual X server when one is available.
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

# A PNG's width and height from its header, as "W H".
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }
# The 32-bit word N of a file.
word() { od -An -t d4 -j $(( $2 * 4 )) -N 4 "$1" | tr -d ' '; }

"$build/tools/tarnveil-datagen" "$work/game" > "$work/datagen.log" 2>&1
check "data generator succeeds" '[ $? -eq 0 ] && [ -f "$work/game/data/da01/ddata00.dat" ]'
cp -r "$work/game" "$work/end"  # an untouched copy for the ending's run
cp -r "$work/game" "$work/final"  # and one for the demon king's

printf 'frames 5\nshot a.png\nquit\n' > "$work/s.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script s.txt); code=$?
check "headless run exits 0" '[ $code -eq 0 ]'
check "exit line reports the quit" '[[ "$out" == *"quit=1 frames=5 exit=0"* ]]'
check "screenshot is 800x600" '[ "$(png_size "$work/a.png")" = "800 600" ]'

# A damaged image (an empty window frame sheet) is named on standard error.
cp -r "$work/game" "$work/img"
: > "$work/img/gdata/wind00.bmp"
err=$("$build/tools/tarnveil-headless" --game "$work/img" --script "$work/s.txt" 2>&1 > /dev/null); code=$?
check "an empty image is named on standard error" \
  '[ $code -eq 0 ] && [ "$(grep -c "^damaged image " <<< "$err")" = 1 ] && grep -q "^damaged image .*/gdata/wind00.bmp: " <<< "$err"'
rm -rf "$work/img"

mkdir -p "$work/empty"
out=$("$build/tools/tarnveil-headless" --game "$work/empty" --script "$work/s.txt" 2>&1); code=$?
check "missing data set still runs" '[ $code -eq 0 ] && [[ "$out" == *"exit=0"* ]]'
check "a missing file is told on the terminal" '[[ "$out" == *"map.datがありません"* ]]'

printf 'frames 1\nbogus 3\n' > "$work/bad.txt"
out=$("$build/tools/tarnveil-headless" --game "$work/game" --script "$work/bad.txt" 2>&1); code=$?
check "bad script line is refused" '[ $code -eq 2 ] && [[ "$out" == *"script line 2:"* ]]'

printf 'frames 3\nshot t.png\nkey Enter\nframes 2\n' > "$work/t.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script t.txt --test-screen draw); code=$?
check "drawing test screen" '[ $code -eq 0 ] && [ "$(png_size "$work/t.png")" = "800 600" ]'

# The dialog test screens: a shot of each dialog, which the next input closes.
# The game ends when the last one closes, so the final 50 frames never run.
printf '%s\n' 'frames 3' 'shot d1.png' 'key Enter' 'frames 3' 'shot d2.png' 'key Enter' \
  'frames 3' 'shot d3.png' 'rclick 400 300' 'frames 3' 'shot d4.png' 'rclick 400 300' \
  'frames 3' 'shot d5.png' 'rclick 400 300' 'frames 3' 'shot d6.png' 'key Enter' \
  'frames 3' 'shot d7.png' 'rclick 400 300' 'frames 50' > "$work/d.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script d.txt --test-screen dialogs); code=$?
check "dialog test screens close on the script's input" '[ $code -eq 0 ] && [[ "$out" == *"quit=1 frames=28 exit=0"* ]]'
for n in 1 2 3 4 5 6 7; do
  check "dialog shot $n is 800x600" '[ -f "$work/d$n.png" ] && [ "$(png_size "$work/d$n.png")" = "800 600" ]'
done

# The transition test screens: nine kinds of 45 frames, the fall of 55, and
# the main loop's first pump; shots mid-way through an out- and an in-half.
printf 'frames 14\nshot tr_out.png\nframes 21\nshot tr_in.png\nframes 500\n' > "$work/tr.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script tr.txt --test-screen transitions); code=$?
check "transitions test screen runs the nine kinds" '[ $code -eq 0 ] && [[ "$out" == *"quit=1 frames=406 exit=0"* ]]'
check "transition shots are 800x600" '[ "$(png_size "$work/tr_out.png")" = "800 600" ] && [ "$(png_size "$work/tr_in.png")" = "800 600" ]'
printf 'frames 15\nshot fall.png\nframes 100\n' > "$work/fall.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script fall.txt --test-screen fall); code=$?
check "fall test screen" '[ $code -eq 0 ] && [[ "$out" == *"quit=1 frames=56 exit=0"* ]] && [ -f "$work/fall.png" ]'

# --registered: bad counts are refused; three entries are written.
for bad in 0 81 x; do
  "$build/tools/tarnveil-headless" --game "$work/game" --registered $bad > /dev/null 2>&1; code=$?
  check "--registered $bad is refused" '[ $code -eq 2 ]'
done
cp -r "$work/game" "$work/reg"
printf 'frames 2\n' > "$work/two.txt"
"$build/tools/tarnveil-headless" --game "$work/reg" --registered 3 --script "$work/two.txt" > /dev/null; code=$?
check "--registered 3 writes slots 1 to 3 only" \
  '[ $code -eq 0 ] && [ -s "$work/reg/chadata/cha03/cha03.dat" ] && [ ! -e "$work/reg/chadata/cha04/cha03.dat" ]'

# Observation flags: bad values are refused; a run that never starts a game
# still writes its report at exit.
"$build/tools/tarnveil-headless" --game "$work/game" --rounds x > /dev/null 2>&1; code=$?
check "--rounds needs a positive number" '[ $code -eq 2 ]'
"$build/tools/tarnveil-headless" --game "$work/game" --report > /dev/null 2>&1; code=$?
check "--report needs a file" '[ $code -eq 2 ]'
out=$("$build/tools/tarnveil-headless" --game "$work/game" --rounds -1 2>&1); code=$?
check "--rounds -1 names the flag" '[ $code -eq 2 ] && [ "$out" = "bad value '"'"'-1'"'"' for --rounds" ]'
out=$("$build/tools/tarnveil-headless" --game "$work/game" --bogus 2>&1); code=$?
check "an unknown option is named before the usage" \
  '[ $code -eq 2 ] && [ "$(head -n 1 <<< "$out")" = "unknown argument '"'"'--bogus'"'"'" ] && [[ "$out" == *"usage: tarnveil-headless"* ]]'
out=$("$build/tools/tarnveil-headless" --game "$work/game" --bogus x 2>&1); code=$?
check "an unknown option with a value is named too" '[ $code -eq 2 ] && [ "$(head -n 1 <<< "$out")" = "unknown argument '"'"'--bogus'"'"'" ]'
for flag in --report --sound-log; do
  out=$("$build/tools/tarnveil-headless" --game "$work/game" --script "$work/s.txt" $flag /nonexistent/dir/x 2>&1); code=$?
  check "unwritable $flag is refused at the start" \
    '[ $code -eq 2 ] && [[ "$out" == "cannot write "*" /nonexistent/dir/x" ]] && [[ "$out" != *"frames="* ]]'
done
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script s.txt --observe --rounds 3 --report r.json 2>&1); code=$?
check "observed run that never reaches a game fails with a message, report written" \
  '[ $code -eq 4 ] && [[ "$out" == *"never reached a game"* ]] && grep -q "\"rounds_checked\": 0" "$work/r.json"'
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --observe --rounds 3 2>&1); code=$?
check "observed run without a script fails" '[ $code -eq 4 ]'
# The attack test screen: the field command, the attack, the automatic button;
# the battle log holds the whole battle and runs the same twice. Seed 17 fights
# a battle with counters, follow-ups, second weapons and joint attacks.
printf '%s\n' 'frames 45' 'click 432 304' 'frames 3' 'click 464 304' 'frames 3' 'shot k1.png' \
  'click 400 294' 'frames 400' > "$work/k.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script k.txt --test-screen attack \
  --seed 5 --battle-log k1.log --report k1.json); code=$?
check "attack test screen fights a battle" '[ $code -eq 0 ] && [ "$(png_size "$work/k1.png")" = "800 600" ]'
check "a report without --observe marks the player and counts changes from the start" \
  'grep -q "{\"id\": 1, \"player\": true" "$work/k1.json" && grep -q "\"bases_changed_owner\": 0," "$work/k1.json"'
check "battle log starts with the battle" \
  '[ "$(head -1 "$work/k1.log")" = "battle attacker=1 defender=2 kind=0 auto=1 side=0 surprise=0 quest=0" ]'
check "battle log has units, rounds, actions and the end" \
  'grep -q "^unit 7 char=" "$work/k1.log" && grep -q "^round 1$" "$work/k1.log" && \
   grep -Eq "^act [0-9]+ cmd=[0-2] art=[0-9]+ target=[0-9]+ extra=0 counter=0$" "$work/k1.log" && grep -Eq "^end result=[123] round=[0-9]+ digest=[0-9a-f]{16}$" "$work/k1.log"'
check "battle log ends with a fin line per unit" \
  '[ "$(grep -c "^unit " "$work/k1.log")" = "$(grep -Ec "^fin [0-9]+ char=[0-9]+ lv=[0-9]+ exp=[0-9]+ life=-?[0-9]+$" "$work/k1.log")" ]'
check "round starts log one rec line per standing fighter" \
  'grep -Eq "^rec [0-9]+ hp=[0-9]+ ap=[0-9]+ poison=-?[0-9]+$" "$work/k1.log"'
src=$(cd "$(dirname "$0")/../.." && pwd)
replay=$(awk -v arts="$src/content/arts.tsv" -f "$src/tests/cli/battle_hp_check.awk" "$work/k1.log")
check "hit lines account for every Hp change ($replay)" \
  '[[ "$replay" =~ ^hits=[1-9][0-9]*\ checked=[1-9][0-9]*\ bad=0$ ]]'
expcheck=$(awk -f "$src/tests/cli/battle_exp_check.awk" "$work/k1.log" 2>&1)
check "fin experience is the start plus the gro lines and the victory ($expcheck)" \
  '[[ "$expcheck" =~ ^fins=[1-9][0-9]*\ checked=[1-9][0-9]*\ gained=[1-9][0-9]*\ bad=0$ ]]'
check "the attack run reaches counters, follow-ups, second weapons and joint attacks" \
  'grep -Eq "^act [0-9]+ cmd=0 art=[0-9]+ target=[0-9]+ extra=0 counter=1$" "$work/k1.log" && \
   awk '"'"'/^act / && / extra=1 / && !/ art=21[345] / { f = 1 } END { exit !f }'"'"' "$work/k1.log" && \
   grep -Eq "^act [0-9]+ cmd=0 art=213 target=[0-9]+ extra=1 counter=0$" "$work/k1.log" && \
   grep -Eq "^act [0-9]+ cmd=0 art=21[45] target=[0-9]+ extra=1 counter=0$" "$work/k1.log" && \
   grep -Eq "^act [0-9]+ cmd=0 art=[0-9]+ target=[0-9]+ extra=3 counter=0$" "$work/k1.log"'
check "hit lines follow the act lines" \
  'grep -Eq "^hit [0-9]+ slot=[0-9]+ state=-?[01] amount=[0-9]+ crit=[01] guard=[01] c1=[0-9]+:[0-9]+ c2=[0-9]+:[0-9]+$" "$work/k1.log"'
(cd "$work" && "$build/tools/tarnveil-headless" --game game --script k.txt --test-screen attack \
  --seed 5 --battle-log k2.log > /dev/null)
check "the same seed fights the same battle" 'cmp -s "$work/k1.log" "$work/k2.log"'
# The manual button fights a drawn battle to a result.
printf '%s\n' 'frames 45' 'click 432 304' 'frames 3' 'click 464 304' 'frames 6' 'click 400 248' \
  'frames 60' 'shot km.png' 'frames 100' 'rclick 400 300' 'frames 2000' > "$work/km.txt"
# Seed 1: the default seed's battle ends with a disband burst starting on the
# map, whose sparks would stand when the after line is written.
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script km.txt --test-screen attack \
  --battle-log km.log --seed 1); code=$?
check "manual button fights a drawn battle" \
  '[ $code -eq 0 ] && [ "$(head -1 "$work/km.log")" = "battle attacker=1 defender=2 kind=0 auto=0 side=0 surprise=0 quest=0" ] && grep -Eq "^end result=[123] round=[0-9]+ digest=[0-9a-f]{16}$" "$work/km.log"'
# The player's own sortie fought drawn leaves nothing of the battle behind: no
# effect record but held ones, no fighter's face, no battle sound; the effect
# images 50-349 stay loaded for the next battle, the resident sounds stay, the
# map is the background again and the world holds.
check "a drawn battle of the player's sortie releases what it loaded" \
  '[ "$(grep -c "^after " "$work/km.log")" = 1 ] && grep -Eq "^after loose=0 faces=0 images=300 sounds=0 resident=([1-9][0-9]*) start=\1 background=1 valid=1$" "$work/km.log"'
# A battle fought by hand (--all-manual): in the first menu every fighter is
# made manual through the dialog and given an order (an art on a chosen enemy,
# defend, an art on another chosen enemy, an art; no fighter carries an item
# of his own he could use), the interruption switched on; in round 2 the
# division's first item is used on the leader and the batch settings make the
# others all-out, the interruption switched off. The orders logged are carried
# out by the following actions.
printf '%s\n' 'frames 45' 'click 432 304' 'frames 3' 'click 464 304' 'frames 6' 'click 400 248' 'frames 160' 'click 670 215' \
  'frames 5' 'click 670 172' 'frames 15' 'click 665 170' 'frames 5' 'click 670 172' 'frames 5' 'click 590 188' \
  'frames 5' 'frames 3' 'click 650 172' 'frames 15' 'click 670 192' 'frames 15' 'click 665 170' 'frames 5' \
  'click 670 262' 'frames 15' 'click 670 212' 'frames 15' 'click 665 170' 'frames 5' 'click 670 172' 'frames 5' \
  'click 590 188' 'frames 5' 'frames 3' 'click 650 192' 'frames 15' 'click 670 232' 'frames 15' 'click 665 170' 'frames 5' \
  'click 670 172' 'frames 5' 'frames 3' 'click 590 203' 'frames 5' 'click 650 212' 'frames 15' 'rclick 400 300' \
  'frames 5' 'click 670 397' 'frames 5' 'click 660 217' 'frames 3' 'frames 2' 'rclick 400 300' 'frames 5' \
  'click 670 172' 'frames 1500' 'click 670 307' 'frames 5' 'frames 2' 'click 620 168' 'frames 5' 'frames 2' \
  'click 650 172' 'frames 200' 'click 670 262' 'frames 5' 'frames 2' 'click 670 315' 'frames 5' 'click 670 397' \
  'frames 5' 'click 660 217' 'frames 3' 'rclick 400 300' 'frames 5' 'click 670 172' 'frames 4000' > "$work/mm.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script mm.txt --test-screen attack \
  --all-manual --seed 4 --battle-log mm.log); code=$?
check "the command menu opens before the first action and at round 2" \
  '[ $code -eq 0 ] && [ "$(grep -c "^menu side=0 round=" "$work/mm.log")" = 2 ] && grep -q "^menu side=0 round=2$" "$work/mm.log"'
check "the first menu's orders are manual and carried out" \
  'awk '"'"'/^order / && n < 4 { n++; split($0, f, "[ =]"); if (f[4] != 0) bad = 1; if ($2 == 1 || $2 == 3 || $2 == 4) want[$2] = "act " $2 " cmd=" f[6] " art=" f[8] " target=" f[10] " "; if ($2 == 2 && f[6] != 1) bad = 1; if ($2 == 3 && f[6] != 0) bad = 1 }
     /^act / { for (u in want) if (index($0, want[u]) == 1) done[u] = 1 }
     END { exit bad || !done[1] || !done[3] || !done[4] || want[1] !~ / target=([7-9]|1[0-2]) $/ || want[3] !~ / target=([7-9]|1[0-2]) $/ }'"'"' "$work/mm.log"'
check "round 2 uses a division item on the leader and sets the others all-out" \
  'awk '"'"'/^menu side=0 round=2/ { m = 1 } m && /^act 1 cmd=2 art=[0-9]+ target=1 / { item = 1 } m && /^order [234] mode=2 / { allout++ } m && /^order 1 mode=0 / { lead = 1 } END { exit !(item && allout == 3 && lead) }'"'"' "$work/mm.log"'
check "the battle fought by hand ends with a result and the world valid" \
  'grep -Eq "^end result=[123] round=[0-9]+ digest=[0-9a-f]{16}$" "$work/mm.log" && grep -Eq "^after loose=0 .* valid=1$" "$work/mm.log"'
out=$("$build/tools/tarnveil-headless" --game "$work/game" --battle-animation 6 2>&1); code=$?
check "battle animation above 5 is refused" '[ $code -eq 2 ]'
out=$("$build/tools/tarnveil-headless" --game "$work/game" --battle-log /nonexistent/dir/x.log 2>&1); code=$?
check "unwritable battle log is refused" '[ $code -eq 2 ]'
# Persuasion against the monster band (--test-screen monsters), through the
# command menu of the drawn battle: "説得", the first robber (unit 8; the beast
# is greyed), カイル (unit 3, who holds skill 81: a chance of 30) as negotiator;
# after the attempt "説得" is greyed, so clicking it and the same names again
# does nothing, and "開始" starts the fighting. Seed 6 wins the robber over, who
# walks to unit 5 (member slot 4 of division 1) and stays in country 1; seed 1
# is refused and the robber strikes back with art 155.
printf '%s\n' 'frames 45' 'click 432 304' 'frames 3' 'click 464 304' 'frames 6' 'click 400 248' \
  'frames 160' 'click 690 352' 'frames 3' 'move 670 192' 'frames 3' 'shot pt.png' 'click 670 192' \
  'frames 3' 'move 670 212' 'frames 3' 'shot pn.png' 'click 670 212' 'frames 40' 'shot pa.png' \
  'frames 600' 'shot pf.png' 'click 690 352' 'frames 3' 'click 670 192' 'frames 3' 'click 670 212' \
  'frames 200' 'click 670 172' 'frames 4000' > "$work/pm.txt"
pm() { (cd "$work" && "$build/tools/tarnveil-headless" --game game --script pm.txt \
  --test-screen monsters --seed $1 --battle-log "pm$1.log" > /dev/null); }
pm 6; code=$?
check "a persuaded robber moves to unit 5 and stays in country 1" \
  '[ $code -eq 0 ] && [ "$(grep -c "^persuade " "$work/pm6.log")" = 1 ] && grep -q "^persuade 3 8 chance=30 ok=1$" "$work/pm6.log" && grep -Eq "^moved 8 to=5 char=[0-9]+ div=1$" "$work/pm6.log" && c=$(sed -n "s/^moved 8 to=5 char=\([0-9]*\) div=1$/\1/p" "$work/pm6.log") && grep -q "^joined $c country=1 div=1 slot=4$" "$work/pm6.log" && grep -Eq "^after loose=0 .* valid=1$" "$work/pm6.log"'
check "persuasion shots are 800x600" \
  '[ "$(png_size "$work/pt.png")" = "800 600" ] && [ "$(png_size "$work/pn.png")" = "800 600" ] && [ "$(png_size "$work/pa.png")" = "800 600" ] && [ "$(png_size "$work/pf.png")" = "800 600" ]'
pm 1; code=$?
check "a refused persuasion costs a counterstrike, once a round" \
  '[ $code -eq 0 ] && [ "$(grep -c "^persuade " "$work/pm1.log")" = 1 ] && grep -q "^persuade 3 8 chance=30 ok=0$" "$work/pm1.log" && grep -q "^act 8 cmd=0 art=155 target=3 extra=2 counter=0$" "$work/pm1.log" && ! grep -q "^moved \|^joined " "$work/pm1.log" && grep -Eq "^after loose=0 .* valid=1$" "$work/pm1.log"'
# The dungeon test screen: in through the entrance of dungeon 4, both views,
# out by the exit onto its cell; the log holds both lines.
printf '%s\n' 'until-scene 21 2000' 'frames 30' 'shot dg_flat.png' 'key X' 'frames 10' 'shot dg_depth.png' \
  'key X' 'frames 5' 'click 590 216' 'frames 5' 'key Enter' 'until-scene 1 500' 'frames 5' > "$work/dg.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script dg.txt --test-screen dungeon \
  --dungeon-log dg.log); code=$?
check "dungeon test screen leaves by the exit" '[ $code -eq 0 ] && [[ "$out" == *"scene=1 quit=1"* ]]'
check "dungeon shots are 800x600" \
  '[ "$(png_size "$work/dg_flat.png")" = "800 600" ] && [ "$(png_size "$work/dg_depth.png")" = "800 600" ]'
check "dungeon log enters and leaves onto cell 3558" \
  '[ "$(cat "$work/dg.log")" = "$(printf "enter div=1 dungeon=4 floor=9 room=90\nleave div=1 status=2 cell=3558 floor=0 room=0 turn=1")" ]'
out=$("$build/tools/tarnveil-headless" --game "$work/game" --dungeon-log /nonexistent/dir/x.log 2>&1); code=$?
check "unwritable dungeon log is refused" '[ $code -eq 2 ]'
# Event rooms of dungeons 4 and 9, each entered from the room beside it.
ds() { (cd "$work" && "$build/tools/tarnveil-headless" --game game --seed "${3:-20240101}" \
  --script "$1.txt" --dungeon-start "$2" --dungeon-log "$1.log" "${@:4}"); }
has() { grep -qxF "$2" "$work/$1.log"; }
printf '%s\n' 'until-scene 21 3000' 'frames 30' 'key Left' 'frames 20' 'shot ev_writing.png' 'key Enter' \
  'frames 3' 'key Enter' 'frames 3' 'key Enter' 'frames 5' 'quit' > "$work/evw.txt"
ds evw 4,9,89 > /dev/null
check "the writing on the wall is read once" 'has evw "event obj=44 code=49 floor=9 room=88 cleared=1"'
printf '%s\n' 'until-scene 21 3000' 'frames 30' 'key Left' 'frames 20' 'shot ev_relay.png' 'key Enter' \
  'frames 5' 'click 590 216' 'frames 5' 'key Enter' 'frames 5' 'click 590 261' 'frames 5' 'key Enter' \
  'until-scene 1 500' 'frames 5' > "$work/evr.txt"
out=$(ds evr 4,9,76); code=$?
check "the relay point explains itself, takes the relay place and leads out" \
  '[ $code -eq 0 ] && has evr "flag 8=1" && has evr "flag 9=9" && has evr "flag 10=75" && grep -q "^leave div=1 status=2 cell=3558 " "$work/evr.log"'
printf '%s\n' 'until-scene 21 3000' 'frames 30' 'key Down' 'frames 25' 'shot ev_fall.png' 'frames 60' 'quit' > "$work/evh.txt"
ds evh 4,9,89 > /dev/null
check "the hole drops the party to floor 8" 'has evh "fall floor=8 room=103" && has evh "event obj=47 code=1501 floor=9 room=103 cleared=0"'
printf '%s\n' 'until-scene 21 3000' 'frames 30' 'key Up' 'frames 60' 'quit' > "$work/evp.txt"
ds evp 4,9,91 > /dev/null
check "the warp moves the party to room 33" 'has evp "teleport room=33 rock=0" && has evp "move kind=2 floor=9 room=33 turn=2"'
printf '%s\n' 'until-scene 21 3000' 'frames 30' 'key Left' 'frames 20' 'click 400 300' 'frames 3' 'click 400 300' \
  'frames 20' 'key Right' 'frames 20' 'click 400 300' 'frames 3' 'click 400 300' 'frames 3' 'click 400 300' \
  'frames 3' 'key Left' 'frames 20' 'key Left' 'frames 20' 'click 400 300' 'frames 10' 'quit' > "$work/evb.txt"
ds evb 4,9,118 > /dev/null
check "the rubble refuses, the storeroom gives the pickaxe, the rubble falls" \
  '[ "$(grep -E "^(event|flag|move)" "$work/evb.log" | tr "\n" "|")" = "$(printf "%s|" "move kind=0 floor=9 room=117 turn=2" "move kind=1 floor=9 room=118 turn=2" "event obj=48 code=33 floor=9 room=117 cleared=0" "flag 14=1" "move kind=0 floor=9 room=119 turn=3" "event obj=49 code=34 floor=9 room=119 cleared=1" "flag 15=1" "move kind=0 floor=9 room=118 turn=4" "move kind=0 floor=9 room=117 turn=5" "event obj=48 code=33 floor=9 room=117 cleared=1")" ]'
printf '%s\n' 'until-scene 21 3000' 'frames 30' 'key Left' 'frames 20' 'click 400 300' 'frames 5' 'shot ev_switch.png' \
  'key Enter' 'frames 20' 'quit' > "$work/evs.txt"
ds evs 9,9,88 > /dev/null
check "a red switch of dungeon 9 is pressed" 'has evs "event obj=50 code=15 floor=9 room=87 cleared=1" && has evs "flag 2=1"'
# Scenario 1's rogue: seed 1 leaves a wanderer on floor 9 room 130, taken along
# (country 1 counts one character more than when he is sent home); seed 3
# leaves robbers on floor 9 room 51, fought to the end (a right click on the
# battle's first command menu starts the fighting).
printf '%s\n' 'until-scene 21 3000' 'frames 30' 'key Enter' 'frames 8' 'key Enter' 'frames 8' 'key Enter' \
  'frames 8' 'key Enter' 'frames 8' 'shot ev_wanderer.png' 'click 395 256' 'frames 5' 'key Enter' 'frames 10' \
  'quit' > "$work/eva.txt"
sed 's/^click 395 256$/click 395 281/' "$work/eva.txt" > "$work/evd.txt"
out=$(ds eva 4,9,130 1 --report eva.json)
check "the scenario-1 rogue waits where the start says" '[[ "$out" == *"rogue obj=96 code=100 floor=9 room=130"* ]]'
ds evd 4,9,130 1 --report evd.json > /dev/null
chars() { sed -n 's/.*{"id": *1,[^}]*"characters": *\([0-9]*\).*/\1/p' "$work/$1" | head -1; }
check "the wanderer is taken along, or sent home" \
  'has eva "event obj=96 code=100 floor=9 room=130 cleared=1" && [ -n "$(chars eva.json)" ] && [ "$(chars eva.json)" = $(( $(chars evd.json) + 1 )) ]'
printf '%s\n' 'until-scene 21 3000' 'frames 30' 'key Enter' 'frames 8' 'key Enter' 'frames 8' 'key Enter' \
  'frames 8' 'key Enter' 'frames 200' 'rclick 400 300' 'frames 3000' 'quit' > "$work/evo.txt"
out=$(ds evo 4,9,51 3 --battle-log evo_battle.log); code=$?
check "the robbers attack and their battle is fought out" \
  '[ $code -eq 0 ] && [[ "$out" == *"rogue obj=96 code=101 floor=9 room=51"* ]] && has evo "event obj=96 code=101 floor=9 room=51 cleared=1" && grep -Eq "^end result=[123] " "$work/evo_battle.log" && grep -q "^after .* valid=1$" "$work/evo_battle.log"'
# Dungeon 4's chest room 89: chest 1 examined and opened; the locked chest
# (too hard for the party) opened with division 1's key ("key Enter" answers
# the key question) after its sprung trap's rings have played out. Then the bandits' hideout on floor 7, entered from room 82.
printf '%s\n' 'until-scene 21 300' 'frames 30' 'key C' 'frames 5' 'click 465 260' 'frames 3' 'click 455 258' \
  'frames 3' 'click 100 40' 'frames 20' 'click 400 500' 'frames 5' 'click 465 260' 'frames 3' 'click 455 280' \
  'frames 3' 'click 100 40' 'frames 30' 'click 400 500' 'frames 10' 'click 465 260' 'frames 3' 'click 455 280' \
  'frames 3' 'click 100 40' 'frames 15' 'click 400 500' 'frames 35' 'click 400 500' 'frames 15' 'key Enter' \
  'frames 15' 'click 400 500' 'frames 15' 'click 400 500' 'frames 15' 'quit' > "$work/evc.txt"
ds evc 4,9,89 > /dev/null
check "a chest is examined and opened, a locked one opened with the key" \
  '[ "$(grep "^chest" "$work/evc.log" | tr "\n" "|")" = "$(printf "%s|" "chest obj=10 kind=1 traplock=0 member=2 step=examine result=0" "chest obj=10 kind=1 traplock=0 member=2 step=open result=1" "chest obj=13 kind=1 traplock=103 member=2 step=unlock result=1" "chest obj=13 kind=1 traplock=103 member=2 step=open result=1")" ]'
# Six clicks pass the scene; "開始" (click 690 172) starts each battle round.
{ printf '%s\n' 'until-scene 21 300' 'frames 30' 'key Right' 'frames 40'
  for i in $(seq 1 8); do printf '%s\n' 'frames 40' 'click 400 500'; done
  for i in $(seq 1 20); do printf '%s\n' 'click 690 172' 'frames 200'; done
  for i in $(seq 1 4); do printf '%s\n' 'frames 40' 'click 400 500'; done
  printf '%s\n' 'quit'; } > "$work/evk.txt"
ds evk 4,7,82 "" --battle-log evk_battle.log > /dev/null
check "the bandits' hideout: scene, battle won, object cleared" \
  'has evk "encounter rec=599 group=1003 aware=0 members=5 outcome=1 chest=0" && has evk "event obj=61 code=5 floor=7 room=83 cleared=1" && grep -q "^end result=1 " "$work/evk_battle.log"'
for bad in 0 4,20,1 4,9,196 4,9 x; do
  "$build/tools/tarnveil-headless" --game "$work/game" --dungeon-start $bad > /dev/null 2>&1; code=$?
  check "--dungeon-start $bad is refused" '[ $code -eq 2 ]'
done
# The effect gallery loops until a click; the frames after it never run.
printf 'frames 8\nshot e.png\nclick 5 5\nframes 20\n' > "$work/e.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script e.txt --test-screen effects); code=$?
check "effect gallery closes on a click" '[ $code -eq 0 ] && [[ "$out" == *"quit=1 frames=9 exit=0"* ]]'
check "effect gallery shot is 800x600" '[ "$(png_size "$work/e.png")" = "800 600" ]'
# The bodies test screen: five pages, each closed by Enter; then the program ends.
printf 'frames 4\nshot b1.png\nkey Enter\nframes 2\nkey Enter\nframes 4\nshot b3.png\nkey Enter\nframes 2\nkey Enter\nframes 4\nshot b5.png\nkey Enter\nframes 20\n' > "$work/b.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script b.txt --test-screen bodies); code=$?
check "bodies screen shows five pages" '[ $code -eq 0 ] && [[ "$out" == *"body pages=5"* ]] && [[ "$out" == *"quit=1"* ]]'
check "bodies pages differ" '[ -s "$work/b5.png" ] && ! cmp -s "$work/b1.png" "$work/b3.png" && ! cmp -s "$work/b1.png" "$work/b5.png"'

# The diplomacy test screen, by clicks: a gift of 2000 gold (pad keys, then
# "決定") to the list's second country, an alliance and a surrender demand to
# its third (each after the aide's forecast), the ally's alliance broken, then
# the ally's gift taken with "はい". Every line of the aide or a sovereign is a
# bubble that a click closes; a refusal's notice takes one more, and the
# friendship gauge after it runs its 25 frames before the right click leaves.
printf '%s\n' 'frames 3' 'click 25 22' 'frames 2' 'click 20 20' 'frames 2' 'key 2' 'key 0' 'key 0' \
  'key 0' 'frames 2' 'click 80 187' 'frames 3' 'click 30 67' 'frames 3' 'click 30 60' 'frames 8' \
  'shot dp_forecast.png' 'click 400 300' 'frames 3' 'click 40 150' 'frames 30' 'click 400 300' \
  'frames 30' 'rclick 400 400' 'frames 3' 'click 30 22' 'frames 3' 'click 30 80' 'frames 8' \
  'click 400 300' 'frames 3' 'click 40 105' 'frames 10' 'click 400 300' 'frames 10' 'click 400 300' \
  'frames 30' 'rclick 400 400' 'frames 3' 'click 30 22' 'frames 3' 'click 30 80' 'frames 8' \
  'click 400 300' 'frames 3' 'click 40 105' 'frames 10' 'click 400 300' 'frames 10' 'click 400 300' \
  'frames 30' 'rclick 400 400' 'frames 3' 'click 30 22' 'frames 3' 'click 30 40' 'frames 3' \
  'click 40 105' 'frames 10' 'click 400 300' 'frames 30' 'rclick 400 400' 'frames 10' \
  'click 400 300' 'frames 5' 'shot dp_offer.png' 'click 280 316' 'frames 3' 'click 400 300' \
  'frames 40' > "$work/dp.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script dp.txt --test-screen diplomacy); code=$?
field() { sed -n "s/^$1 .*$2=\([0-9-]*\).*/\1/p" <<< "$out" | head -1; }
fund0=$(field start fund); prestige0=$(field start prestige); ally=$(field start ally)
check "diplomacy test screen runs the four kinds and the offer" '[ $code -eq 0 ] && [[ "$out" == *"offer fund="* ]]'
check "the gift pays 2000 and buys friendship" \
  '[ "$(field gift fund)" = $((fund0 - 2000)) ] && [[ "$out" == *$'"'"'\ngift '"'"'[0-9]*" status="* ]]'
check "the alliance and the demand each moved a relation" \
  '[[ "$out" == *$'"'"'\nalliance '"'"'[0-9]*" status="* ]] && [[ "$out" == *$'"'"'\nsurrender '"'"'[0-9]*" status="* ]]'
check "breaking leaves the ally at 30 and costs 600 prestige" \
  '[[ "$out" == *"break $ally status=0 friendship=30"* ]] && [ "$(field break prestige)" = $((prestige0 - 600)) ]'
check "the computer's gift taken with yes" '[ "$(field offer fund)" = $((fund0)) ]'
check "diplomacy shots are 800x600" \
  '[ "$(png_size "$work/dp_forecast.png")" = "800 600" ] && [ "$(png_size "$work/dp_offer.png")" = "800 600" ]'
# The final battle's balance screen: the guardians, then the demon king's
# whole form, fought by a party of six at the chosen level (seed 1 as in
# docs/balance.md's table: level 65 wins, 40 loses to the demon king).
echo 'frames 6000' > "$work/fin.txt"
final() { (cd "$work" && "$build/tools/tarnveil-headless" --game game --script fin.txt --seed 1 "$@"); }
out=$(final --test-screen final-guardians --party-level 65); code=$?
check "level 65 beats the guardians and the demon king's whole form" \
  '[ $code -eq 0 ] && [[ "$out" == *"final level=65 turns=30 guardians=1 form=57 result=1 "* ]] && [ "$(grep -c "^member P.* lv=65 " <<< "$out")" = 6 ]'
out=$(final --test-screen final --party-level 40 --revival-turns 45); code=$?
check "level 40 falls to his form grown past 45 rounds" \
  '[ $code -eq 0 ] && [[ "$out" == *"final level=40 turns=45 guardians=0 form=57 result=2 "*" standing=0 king=7901/7901"* ]]'

# The story scenes by --story-step (seed 7), every line and notice closed by
# Enter. start:S:C plays the chosen start's openings; start:S:C:T sets the
# round so the next end of round reaches T + 1; rival takes the rival's last
# base in the player's first tactics turn.
enters() { for _ in $(seq "$1"); do printf 'frames 3\nkey Enter\n'; done; echo quit; }
enters 150 > "$work/st_short.txt"
enters 500 > "$work/st_long.txt"
# The world's own events (bands, offers, take-overs) are left out unless a
# fourth argument asks for every line.
story() {
  rm -f "$work/$1.log"
  (cd "$work" && "$build/tools/tarnveil-headless" --game game --script "$2" --seed 7 \
    --story-step "$3" --end-turns --story-log "$1.log" > /dev/null 2>&1)
  if [ -n "${4:-}" ]; then cat "$work/$1.log" 2>/dev/null
  else grep -Ev '^(band|riftband|offer|takeover) ' "$work/$1.log" 2>/dev/null; fi
}
log=$(story s11 st_long.txt start:1:1)
check "scenario 1: 301 at the start, 302 at round 2" \
  '[[ "$log" == "story flag=301 turn=1 lines=9"$'"'"'\n'"'"'"story flag=302 turn=2 lines=9"* ]]'
log=$(story s212 st_long.txt start:2:1:2)
want='story flag=303 turn=1 lines=14
story flag=304 turn=3 lines=16
deleted char=P44
sovereign country=11 char=P46
joins char=P45 country=1
relation 1 11 status=0 friendship=0
relation 11 1 status=0 friendship=0
relation 10 11 status=1 friendship=75
relation 11 10 status=1 friendship=75
story flag=305 turn=3 lines=18
story flag=306 turn=4 lines=23
woken country=3
relation 3 1 status=1 friendship=100
relation 1 3 status=1 friendship=100
relation 3 10 status=0 friendship=0
relation 10 3 status=0 friendship=0
relation 3 11 status=1 friendship=0
relation 11 3 status=1 friendship=0'
check "scenario 2: 303, then 304 and 305 in one end of round, 306 at round 4" \
  '[[ "$log" == "$want"* ]]'
for pair in 1:309 2:0 3:308 4:310 5:312 6:313 7:314 8:315; do
  c=${pair%:*}; flag=${pair#*:}
  log=$(story s3$c st_short.txt start:3:$c)
  first=$(grep -c 'turn=1 ' <<< "$log")
  if [ "$flag" = 0 ]; then
    check "scenario 3 as country $c plays no opening" '[ "$first" = 0 ]'
  else
    check "scenario 3 as country $c plays its opening only" \
      '[ "$first" = 1 ] && [[ "$log" == "story flag=$flag turn=1 "* ]]'
  fi
done
log=$(story s349 st_long.txt start:3:4:9)
check "scenario 3 as country 4: the old knight dies at round 10" \
  '[[ "$log" == *$'"'"'\n'"'"'"story flag=311 turn=10 lines=23"$'"'"'\n'"'"'"deleted char=P14"* ]]'
log=$(story s319 st_long.txt start:3:1:9)
check "scenario 3 as country 1: the ally's coup at round 10" \
  '[[ "$log" == *$'"'"'\n'"'"'"story flag=304 turn=10 lines=16"$'"'"'\n'"'"'"deleted char=P44"* ]]'
log=$(story rival st_long.txt rival)
want='story flag=316 turn=1 lines=10
stationary char=P53
stationary char=P54
storycountry country=14
rival base='
check "the rival yields within her country's fall and serves country 7" \
  '[[ "$log" == "$want"* ]] && [[ "$log" == *" owner=7 char=P53 country=7"* ]]'

# The demon king revives at the first end of round once every other country
# is an ally holding fewer towns and castles: five rifts on the first free
# base slots, P1's rally, and countries 3-8 join with their speakers at 15.
log=$(story rv1 st_long.txt revival:1)
rifts=$(sed -n 's/^revival turn=2 revivalturns=1 rifts=//p' <<< "$log")
check "the revival opens five rifts at the end of round 1 ($rifts)" \
  '[[ "$rifts" =~ ^[0-9]+:810:6,[0-9]+:1271:80,[0-9]+:7356:81,[0-9]+:6828:82,[0-9]+:6659:83$ ]]'
want='rally sovereign=P1 lines=10
joins country=3 speaker=P3 level=15
joins country=4 speaker=P6 level=15
joins country=5 speaker=P7 level=15
joins country=6 speaker=P21 level=15
joins country=7 speaker=P32 level=15
joins country=8 speaker=P37 level=15'
check "P1's company rallies and the inheritor countries join in order" \
  '[ "$(grep -E "^(rally|joins)" <<< "$log")" = "$want" ]'
for bad in revival revival:0 revival:x; do
  "$build/tools/tarnveil-headless" --game "$work/game" --story-step $bad > /dev/null 2>&1; code=$?
  check "--story-step $bad is refused" '[ $code -eq 2 ]'
done
for bad in "--party-level 0" "--party-level 100" "--revival-turns -1" "--prestige 10001"; do
  "$build/tools/tarnveil-headless" --game "$work/game" $bad > /dev/null 2>&1; code=$?
  check "$bad is refused" '[ $code -eq 2 ]'
done
# The first rift's deepest floor, entered beside the guardians (room 37) with
# the party at level 99 and prestige 10000 (seed 7): the guardians' pair falls,
# then the demon king's weak form in six rounds; the ending plays, scenario 3's
# clear unlocks hard mode and the carry-over holds item 11 and two copies of 244.
{ printf '%s\n' 'until-scene 21 3000' 'frames 30' 'key Left' 'frames 12'
  for i in $(seq 1 8); do printf '%s\n' 'frames 40' 'click 400 500'; done
  for i in $(seq 1 20); do printf '%s\n' 'click 690 172' 'frames 150'; done
  printf '%s\n' 'until-scene 21 3000' 'frames 40' 'key Up' 'frames 12'
  for i in $(seq 1 4); do printf '%s\n' 'frames 40' 'click 400 500'; done
  for i in $(seq 1 6); do printf '%s\n' 'click 690 172' 'until-scene 52 150'; done
  printf '%s\n' 'until-scene 52 30000' 'frames 30' 'click 400 300' 'frames 20' 'click 400 300' \
    'frames 20' 'click 400 300' 'frames 40' 'click 400 300' 'frames 40' 'click 400 300' 'frames 5' \
    'click 100 35' 'frames 5' 'rclick 400 300' 'frames 5' 'key Enter' 'frames 5' 'click 65 25' \
    'frames 5' 'key Enter' 'frames 5' 'rclick 400 300' 'frames 5' 'key Enter' 'until-scene 51 2000' \
    'frames 5'; } > "$work/fb.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game final --script fb.txt --seed 7 \
  --dungeon-start 6,8,38 --party-level 99 --prestige 10000 --story-log fb.log --dungeon-log fbd.log 2>&1); code=$?
check "the final dungeon's run reaches the title again after the ending" \
  '[ $code -eq 0 ] && [[ "$out" == *"scene=51 quit=1"* ]]'
want='guardians scene=1 result=1
final form=58 result=1 rewards=11,244,244'
check "the guardians, then the demon king, each beaten once" \
  '[ "$(grep -E "^(guardians|final)" "$work/fb.log")" = "$want" ] && \
   grep -q "^event obj=[0-9]* code=8 floor=8 room=37 cleared=1$" "$work/fbd.log" && \
   grep -q "^event obj=[0-9]* code=7 floor=8 room=23 cleared=1$" "$work/fbd.log"'
check "the ending counts scenario 3's clear with hard mode unlocked" \
  'grep -q "^ending scenario=3 turn=1 chronicle=[0-9]* clears=1 hardmode=1$" "$work/fb.log" && \
   [ "$(word "$work/final/savedata/save7/sy00.dat" 7)" = 1 ]'
carried=$(for s in $(seq 0 99); do word "$work/final/savedata/save7/sa01.dat" $((s * 32)); done | grep -xE "11|244" | tr "\n" " ")
check "the carry-over holds item 11 and two copies of item 244 ($carried)" '[ "$carried" = "11 244 244 " ]'
# The battle-start confrontations by --story-step confront:K (seed 3): the
# attack set-up's clicks start an automatic battle; the scene's lines come
# first, once, then the battle is fought.
{ printf '%s\n' 'frames 45' 'click 432 304' 'frames 3' 'click 464 304' 'frames 3' 'click 400 294'
  for _ in $(seq 30); do printf 'frames 3\nkey Enter\n'; done; echo 'frames 600'; echo quit; } > "$work/cf.txt"
for pair in 1:4 4:14 13:10; do
  k=${pair%:*}; lines=${pair#*:}
  rm -f "$work/cf$k.log" "$work/cfb$k.log"
  (cd "$work" && "$build/tools/tarnveil-headless" --game game --script cf.txt --seed 3 \
    --story-step confront:$k --story-log cf$k.log --battle-log cfb$k.log > /dev/null 2>&1)
  check "confrontation $k plays its $lines lines once, then the battle" \
    '[ "$(grep -c "^confront " "$work/cf$k.log")" = 1 ] && grep -q "^confront k=$k turn=1 lines=$lines$" "$work/cf$k.log" && grep -q "^battle .* auto=1 " "$work/cfb$k.log"'
done
# Scenario 1 with the turns ended: a band gathers near one of the player's
# bases in the first round (its message is shown over the map).
log=$(story band1 st_short.txt start:1:1 all)
check "a monster band gathers near a base" '[[ "$log" == *$'"'"'\n'"'"'"band base=5 div="* ]]'

# Registered characters: the count is checked; N entries are written as
# registered copies (Kind 2, RegisteredClass = StartClass, distinct times).
for bad in 0 81 x; do
  "$build/tools/tarnveil-headless" --game "$work/game" --registered $bad > /dev/null 2>&1; code=$?
  check "--registered $bad is refused" '[ $code -eq 2 ]'
done
rm -rf "$work/game/chadata"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script s.txt --registered 2); code=$?
p1="$work/game/chadata/cha01/cha03.dat"; p2="$work/game/chadata/cha02/cha03.dat"
check "--registered 2 writes two entries and no third" \
  '[ $code -eq 0 ] && [ -f "$p1" ] && [ -f "$p2" ] && [ ! -f "$work/game/chadata/cha03/cha03.dat" ]'
check "registered entries are guests of this install in their start class" \
  '[ "$(word "$p1" 2)" = 2 ] && [ "$(word "$p1" 62)" = "$(word "$p1" 3)" ] && [ "$(word "$p1" 7)" != 0 ] && [ "$(word "$p1" 6)" = 0 ]'
check "registered entries differ in personal id and creation time" \
  '[ "$(word "$p1" 0)" != "$(word "$p2" 0)" ] && [ "$(od -An -t d4 -j 216 -N 24 "$p1")" != "$(od -An -t d4 -j 216 -N 24 "$p2")" ]'

# The ending by the main road (seed 8: no monster band gathers, whose attack
# would wait for the player's answer): the last base taken in the first tactics turn,
# the round ends, country 9 falls and scene 52 plays its four stages (a click
# ends each); the first random character is registered into No. 1, the system
# save is written and the title comes back. The next start lists him in the
# play records' registry.
cp -r "$work/end" "$work/fresh"
carry_over_written() { for n in 0 1 2 3 4; do [ -s "$1/savedata/save7/sa0$n.dat" ] || return 1; done; }
printf '%s\n' 'until-scene 52 30000' 'frames 40' 'click 400 300' 'frames 20' 'click 400 300' 'frames 20' \
  'click 400 300' 'frames 40' 'click 400 300' 'frames 40' 'click 400 300' 'frames 5' 'click 100 35' \
  'frames 5' 'rclick 400 300' 'frames 5' 'key Enter' 'frames 5' 'click 65 25' 'frames 5' 'key Enter' \
  'frames 5' 'rclick 400 300' 'frames 5' 'key Enter' 'until-scene 51 2000' 'frames 5' > "$work/end.txt"
out=$(cd "$work" && "$build/tools/tarnveil-headless" --game end --script end.txt --story-step last-base \
  --end-turns --story-log end.log --seed 8 2>&1); code=$?
check "the last base's run reaches the title again after the ending" '[ $code -eq 0 ] && [[ "$out" == *"scene=51 quit=1"* ]]'
check "the ending's four stages each end on a click" \
  'grep -Eq "^ending stage=1 frames=([1-9]|[1-9][0-9]|1[0-6][0-9])$" "$work/end.log" && \
   grep -q "^ending stage=2 frames=21$" "$work/end.log" && grep -q "^ending stage=3 frames=21$" "$work/end.log" && \
   grep -q "^ending stage=4 frames=41$" "$work/end.log"'
check "the ending counts the first clear of scenario 1 and saves every file" \
  'grep -q "^ending scenario=1 turn=[0-9]* chronicle=[0-9]* clears=1 hardmode=0$" "$work/end.log" && \
   grep -q "^systemsave written=807 failed=0$" "$work/end.log"'
registered=$(sed -n 's/^register char=[0-9]* personal=\([0-9]*\) slot=1$/\1/p' "$work/end.log")
check "a random character is registered into No. 1 ($registered)" '[ -n "$registered" ]'
check "sy00 holds the clear, cha01 the registered character, sa00-sa04 the carry-over" \
  '[ "$(word "$work/end/savedata/save7/sy00.dat" 5)" = 1 ] && \
   [ "$(word "$work/end/chadata/cha01/cha03.dat" 0)" = "$registered" ] && \
   [ "$(word "$work/end/chadata/cha01/cha03.dat" 2)" = 2 ] && carry_over_written "$work/end"'
# Made on this installation (both install ids): the new country of a later
# game (scenario 5) offers him.
check "the registered character belongs to this installation" \
  '[ "$(word "$work/end/chadata/cha01/cha03.dat" 7)" = "$(word "$work/end/savedata/save7/sy00.dat" 0)" ] && \
   [ "$(word "$work/end/chadata/cha01/cha03.dat" 61)" = "$(word "$work/end/savedata/save7/sy00.dat" 10)" ]'
printf 'frames 95\nclick 400 410\nframes 3\nclick 360 331\nframes 3\nshot %s\nquit\n' "$work/reg1.png" > "$work/rec1.txt"
printf 'frames 95\nclick 400 410\nframes 3\nclick 360 331\nframes 3\nshot %s\nquit\n' "$work/reg0.png" > "$work/rec0.txt"
"$build/tools/tarnveil-headless" --game "$work/end" --script "$work/rec1.txt" > /dev/null
"$build/tools/tarnveil-headless" --game "$work/fresh" --script "$work/rec0.txt" > /dev/null
check "the next start's registry list shows the registered character" \
  '[ -s "$work/reg1.png" ] && [ -s "$work/reg0.png" ] && ! cmp -s "$work/reg1.png" "$work/reg0.png"'

if command -v xvfb-run > /dev/null; then
  # SDL turns SIGTERM into the window's quit request.
  (cd "$work/game" && SDL_AUDIODRIVER=dummy xvfb-run -a bash -c \
    '"$0" & pid=$!; sleep 2; kill -TERM $pid; wait $pid' "$build/tools/tarnveil" > "$work/sdl.log" 2>&1); code=$?
  check "SDL game closes cleanly on a quit request" '[ $code -eq 0 ]'
fi
exit $fail
