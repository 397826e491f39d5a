// Kind pages of the weapon attacks: each kind played by the attacker on the
// right (unit 2) against the defenders on the left.
#pragma once

#include "effects/arts/art_kind_pages.h"

// Starts weapon attack `kind` of unit 2 on unit 8: every hit slot its shape
// carries lands, on unit 8 or (area kinds) on units 7-12, but a miss on unit 9.
ArtKindStart StartWeaponKind(int kind);

template <int Kind>
ArtKindStart StartWeaponKindPage() {
  return StartWeaponKind(Kind);
}
