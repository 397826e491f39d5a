# Replays the experience of a battle log: each fighter's fin line must show
# its unit line's experience plus what its gro lines (one per target of an
# action) and the victory give, turned into a level at 1000 for a fighter
# standing at the end. Prints "fins=N checked=M gained=G bad=B" (fins of
# deleted characters, level 0, are not checked).
function field(line, key) { return match(line, " " key "=[-0-9]+") ? substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 2) + 0 : 0 }
function gain(c, o, divisor, victory,    e, m) {
  if (lv[c] >= 20 || kind[c] == 3) return 0
  e = (lv[o] - lv[c]) * 6 + 22
  if (talent[c]) e = int(e * 125 / 100)
  m = 100 + (battleKind == 0 ? 25 : 0) + (kind[o] < 3 ? 30 : 0)
  e = int(int(e * m / 100) / divisor)
  if (e < 1) e = 1
  if (!victory && quest) { e = int(e / 2); if (e < 1) e = 1 }
  if (victory) { e = int(e * 350 / 100); if (quest) e *= 2 }
  return e
}
/^battle / {
  delete lv; delete exp0; delete kind; delete talent; delete slot; delete got; delete down
  battleKind = field($0, "kind"); quest = field($0, "quest")
}
/^unit / {
  u = $2; lv[u] = field($0, "lv"); exp0[u] = field($0, "exp"); kind[u] = field($0, "kind")
  slot[u] = field($0, "slot"); talent[u] = $0 ~ /skills=([0-9]+:[0-9]+,)*52:[1-9]/
}
/^gro / { t = field($0, "target"); if (t in lv) { got[$2] += gain($2, t, field($0, "n"), 0); gained++ } }
/^hp / { for (i = 2; i <= NF; i++) { split($i, v, ":"); down[v[1]] = v[4] } }
/^fin / { finLv[$2] = field($0, "lv"); finExp[$2] = field($0, "exp") }
# The end line follows the fin lines: the result decides the victory.
/^end / {
  r = field($0, "result")
  if (r == 1 || r == 2) {
    leader = r == 1 ? 7 : 1
    for (u in lv) if ((u + 0 < 7) == (r == 1) && slot[u] <= 4) got[u] += gain(u, leader, 1, 1)
  }
  for (u in finLv) {
    fins++
    if (finLv[u] == 0) continue
    want = exp0[u] + got[u]; level = lv[u]
    if (!down[u] && want >= 1000) { level++; want = 0 }
    checked++
    if (finExp[u] != want || finLv[u] != level) {
      bad++; print "unit " u " lv " finLv[u] " exp " finExp[u] " expected lv " level " exp " want > "/dev/stderr"
    }
  }
  delete finLv; delete finExp
}
END { print "fins=" fins + 0 " checked=" checked + 0 " gained=" gained + 0 " bad=" bad + 0 }
