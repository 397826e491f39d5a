# Reads a --battle-log; per won battle and unique of the winning side below
# level 20 at the start, the experience gained (a level is 1000 points), the
# actions he landed on a foe and how many levels below him those foes and the
# losing leader stood (negative: above him).
function band(l) { l += 0; return l <= 5 ? "1-5" : l <= 10 ? "6-10" : l <= 15 ? "11-15" : "16-19" }
function field(name,   i) {
  for (i = 1; i <= NF; i++) if (index($i, name "=") == 1) return substr($i, length(name) + 2)
  return ""
}
/^battle / { delete lv; delete ex; delete kind; delete slot; delete acts; delete gap }
/^unit / { u = $2; lv[u] = field("lv"); ex[u] = field("exp"); kind[u] = field("kind"); slot[u] = field("slot") }
/^gro / { t = field("target"); if (t in lv) { acts[$2]++; gap[$2] += lv[$2] - lv[t] } }
/^fin / { flv[$2] = field("lv"); fex[$2] = field("exp") }
/^end / {
  r = field("result")
  if (r == 1 || r == 2) {
    leader = ""
    for (u in lv) if ((r == 1) != (u + 0 <= 6) && slot[u] == 0) leader = u
    for (u in lv) {
      if (kind[u] + 0 >= 3 || lv[u] + 0 >= 20 || !(u in flv)) continue
      if ((r == 1) != (u + 0 <= 6)) continue
      b = band(lv[u]); won[b]++
      gain[b] += (flv[u] - lv[u]) * 1000 + fex[u] - ex[u]
      nacts[b] += acts[u]; ngap[b] += gap[u]
      if (leader != "") { nlead[b]++; lgap[b] += lv[u] - lv[leader] }
    }
  }
  delete flv; delete fex
}
END {
  split("1-5 6-10 11-15 16-19", order, " ")
  for (i = 1; i <= 4; i++) {
    b = order[i]
    if (won[b] == 0) { printf "levels %s: no battle won\n", b; continue }
    m = gain[b] / won[b]
    printf "levels %s: %d won, %.0f points a battle, %.1f battles a level;", b, won[b], m, (m > 0 ? 1000 / m : 0)
    printf " %.1f actions a battle, foes %.1f levels below, losing leader %.1f below\n", nacts[b] / won[b],
      (nacts[b] ? ngap[b] / nacts[b] : 0), (nlead[b] ? lgap[b] / nlead[b] : 0)
  }
}
