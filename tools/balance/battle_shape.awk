# Reads a --battle-log; the shape of the field battles (kind 0): the rounds
# fought, the hits landed on a foe a round and, per level band of the struck
# fighter, the median landed hit against his MaxHp.
function field(name,   i) {
  for (i = 1; i <= NF; i++) if (index($i, name "=") == 1) return substr($i, length(name) + 2)
  return ""
}
function band(l) { l += 0; return l <= 5 ? "1-5" : l <= 10 ? "6-10" : l <= 15 ? "11-15" : l <= 20 ? "16-20" : "21-30" }
function median(who,   n, v) {
  n = 0
  for (v = 0; v <= 1000; v++) if ((n += hist[who, v]) * 2 >= count[who]) return v
  return 1000
}
/^battle / { fieldb = field("kind") == 0; delete lv; delete maxhp; delete kind; actor = 0; hits = 0 }
/^unit / { split(field("hp"), h, "/"); maxhp[$2] = h[2]; lv[$2] = field("lv"); kind[$2] = field("kind") }
/^act / { actor = $2 }
/^hit / {
  if (fieldb && field("state") == 1 && field("amount") + 0 > 0 && ($2 in maxhp) && maxhp[$2] > 0 &&
      (actor + 0 <= 6) != ($2 + 0 <= 6)) {
    hits++; who = (kind[$2] + 0 >= 3 ? "commons" : "uniques") " " band(lv[$2])
    v = int(field("amount") * 100 / maxhp[$2]); hist[who, v > 1000 ? 1000 : v]++; count[who]++
  }
}
/^end / {
  if (!fieldb) next
  r = field("round"); battles++; rounds += r; landed += hits
  if (field("result") == 3) undecided++
  byround[r]++
}
END {
  printf "field battles %d, undecided %.0f %%, rounds a battle %.2f, hits landed on a foe a round %.1f\n",
    battles, battles ? 100 * undecided / battles : 0, battles ? rounds / battles : 0, rounds ? landed / rounds : 0
  for (r = 1; r <= 9; r++) if (byround[r]) printf "  ended at round %d: %d\n", r, byround[r]
  split("1-5 6-10 11-15 16-20 21-30", order, " ")
  for (k = 1; k <= 2; k++) for (i = 1; i <= 5; i++) {
    who = (k == 1 ? "uniques " : "commons ") order[i]
    if (count[who]) printf "  struck %s: %d hits, median hit %d %% of MaxHp\n", who, count[who], median(who)
  }
}
