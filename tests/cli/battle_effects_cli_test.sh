#!/usr/bin/env bash
# End-to-end checks of the battle effects at several animation settings: the
# drawn battle of the attack set-up and the art gallery's kind pages.
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

"$build/tools/tarnveil-datagen" "$work/game" > "$work/datagen.log" 2>&1
check "data generator succeeds" '[ $? -eq 0 ]'
printf '%s\n' 'frames 45' 'click 432 304' 'frames 3' 'click 464 304' 'frames 6' 'click 400 248' \
  'frames 60' 'frames 100' 'rclick 400 300' 'frames 2000' > "$work/km.txt"

# The manual button fights a drawn battle to a result. At animation settings
# 0 (full), 1 and 4 (simple) the art displays hand every landed hit of each
# action to the rules exactly once, and no other.
cat > "$work/applied.awk" <<'AWK'
function close_block(   k) {
  for (k in want) if (want[k] != 1 || got[k] != 1) bad++
  for (k in got) if (!(k in want)) bad++
  delete want; delete got
}
/^act / { close_block(); acts++ }
/^hit / { split($3, s, "="); split($4, t, "="); if (t[2] == 1) want[$2 " " s[2]]++ }
/^apply / { split($3, s, "="); got[$2 " " s[2]]++; applied++ }
END { close_block(); printf "acts=%d applied=%d bad=%d\n", acts, applied, bad }
AWK
# Three seeds each, five at the full and the simple setting (their reactions,
# dodges, guards and parries differ; seed 12 brings the lightning, which
# seeds 1 to 11 never draw): each battle also leaves no effect record behind.
for setting in 0 1 4; do
  seeds="1 2 3 4 12"
  [ $setting = 1 ] && seeds="1 2 3"
  for seed in $seeds; do
    log="ka$setting-$seed.log"
    (cd "$work" && "$build/tools/tarnveil-headless" --game game --script km.txt --test-screen attack \
      --battle-log "$log" --battle-animation $setting --seed $seed > /dev/null); code=$?
    applied=$(awk -f "$work/applied.awk" "$work/$log")
    check "drawn battle with animation $setting, seed $seed ends with every landed hit applied once" \
      '[ $code -eq 0 ] && grep -Eq "^end result=[123] " "$work/$log" && grep -q "^after loose=0 " "$work/$log" && [[ "$applied" =~ ^acts=[1-9][0-9]*\ applied=[1-9][0-9]*\ bad=0$ ]]'
    # Each action's record names the kind started: the weapon attacks at 0
    # (the plain swing 4 among them), only the direct display at 4.
    anims=$(grep -c "^anim " "$work/$log"); direct=$(grep -c "^anim .* kind=100$" "$work/$log")
    if [ $setting -eq 4 ]; then
      check "animation 4, seed $seed: every action record is the direct display" '[ "$anims" -ge 1 ] && [ "$anims" -eq "$direct" ]'
    elif [ $setting -eq 0 ]; then
      check "animation 0, seed $seed: weapon attacks animate" 'grep -q "^anim .* kind=4$" "$work/$log"'
    fi
  done
done

# At the full setting the spells, shots and heals of the set-up's fighters
# start their own kinds; at the simple one every action is shown directly.
check "the full setting starts the orb, heal and bow kinds" \
  'cat "$work"/ka0-*.log | grep -Eq "^anim [0-9]+ art=[0-9]+ kind=15$" && cat "$work"/ka0-*.log | grep -Eq "^anim [0-9]+ art=[0-9]+ kind=20$" && cat "$work"/ka0-*.log | grep -Eq "^anim [0-9]+ art=[0-9]+ kind=50$"'
# Every action record names the kind the art list gives the art (or the
# direct display, for an art whose kind cannot show that action's slots);
# the set-up's lightning and blizzard arts play their own kinds.
"$build/tools/tarnveil-datagen" --list arts > "$work/arts.txt"
listed=$(awk 'FNR == NR { split($0, c, "\t"); if (FNR > 1) kind[c[1]] = c[10]; next }
  /^anim / { split($3, a, "="); split($4, k, "=");
             if (k[2] != kind[a[2]] && k[2] != 100) { print "art " a[2] " kind " k[2]; bad++ } }
  END { print "bad=" bad + 0 }' "$work/arts.txt" "$work"/ka0-*.log)
check "the full setting starts each art's listed kind" '[[ "$listed" == "bad=0" ]]'
check "the lightning and the blizzard play their kinds" \
  'cat "$work"/ka0-*.log | grep -Eq "^anim [0-9]+ art=[0-9]+ kind=140$" && cat "$work"/ka0-*.log | grep -Eq "^anim [0-9]+ art=[0-9]+ kind=106$"'
check "the simple setting shows every action directly" \
  '! cat "$work"/ka4-*.log | grep "^anim " | grep -vq " kind=100$"'

# The art gallery: its three pages closed by Enter, then every kind page ends
# by itself: each hands the rules every slot it applies once, and leaves no
# record of its own behind.
printf 'frames 3\nkey Enter\nframes 3\nkey Enter\nframes 3\nkey Enter\nframes 40000\n' > "$work/k.txt"
for setting in 0 4; do
  out=$(cd "$work" && "$build/tools/tarnveil-headless" --game game --script k.txt --test-screen arts --battle-animation $setting --sound-log "sounds$setting.log"); code=$?
  kinds=$(grep -c '^art kind=' <<< "$out")
  bad=$(awk '/^art kind=/ { for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
                            if (v["applied"] != v["hits"] || v["twice"] != 0 || v["left"] != 0 ||
                                v["shown"] < 1 || v["frames"] >= 600) print }' <<< "$out")
  check "art kind pages end clean at setting $setting" \
    '[ $code -eq 0 ] && [ "$kinds" -ge 1 ] && [ -z "$bad" ] && [[ "$out" == *"art pages=$((kinds + 3))"* ]]'
done

# The gallery loads the battle's sounds as a shown battle does: every art
# sound it plays is a loaded one, sound 52 (the arts' opening) among them.
check "the art gallery plays loaded sounds only" \
  '! grep -q "^play -1 " "$work/sounds0.log" && grep -q "^play " "$work/sounds0.log" &&
   h=$(awk "/^load [0-9]+ se.se052.wav\$/ { print \$2 }" "$work/sounds0.log") && [ -n "$h" ] &&
   grep -q "^play $h once" "$work/sounds0.log"'

exit $fail
