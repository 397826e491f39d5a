# Replays the hit lines of a battle log on the Hp of the hp lines: prints
# "hits=N checked=M bad=B" (B hp lines whose Hp the hits do not explain).
function field(line, key,    m) { return match(line, key "=[-0-9]+") ? substr(line, RSTART + length(key) + 1, RLENGTH - length(key) - 1) + 0 : 0 }
function clamp(v, hi) { return v < 0 ? 0 : (v > hi ? hi : v) }
BEGIN {
  while ((getline l < arts) > 0) {
    if (l ~ /^#/) continue
    split(l, f, "\t")
    if (f[1] ~ /^[0-9]+$/) kind[f[1]] = f[3]
  }
  apArt[27] = apArt[106] = apArt[162] = apArt[165] = apArt[167] = 1
}
/^unit / { u = $2; split(substr($0, index($0, " hp=") + 4), p, "[/ ]"); maxHp[u] = p[2]; nature[u] = field($0, "nature") }
/^round / { fresh = 1 }
/^act / { actor = $2; art = field($0, "art") }
/^hit / {
  hits++; t = $2; state = field($0, "state"); amount = field($0, "amount")
  if (state == 0) next
  if (kind[art] == 1) {
    cur[t] = clamp(cur[t] - amount, maxHp[t])
    for (k = 1; k <= 2; k++) {
      split(substr($0, index($0, " c" k "=") + 4), c, "[: ]")
      if (c[1] >= 13 && c[1] <= 19) cur[t] = clamp(cur[t] - c[2], maxHp[t])
      if (c[1] == 11) cur[actor] = clamp(cur[actor] + c[2], maxHp[actor])
    }
  } else if (kind[art] == 3 && !apArt[art] && !((nature[t] == 2 || nature[t] == 3) && art != 144)) {
    cur[t] = clamp(cur[t] + amount, maxHp[t])
  }
}
/^hp / {
  for (i = 2; i <= NF; i++) {
    split($i, v, ":")
    if (started && !fresh) { checked++; if (cur[v[1]] != v[2]) { bad++; print "unit " v[1] " hp " v[2] " expected " cur[v[1]] > "/dev/stderr" } }
    cur[v[1]] = v[2]
  }
  started = 1; fresh = 0
}
END { print "hits=" hits + 0 " checked=" checked + 0 " bad=" bad + 0 }
