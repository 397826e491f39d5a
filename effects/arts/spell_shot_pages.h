// Kind pages of the spells, items, charge, shots, jabs, shards and shower:
// each starts one or two actions as the battle starts an art, with their
// hit records filled.
#pragma once

#include "effects/arts/art_kind_pages.h"

ArtKindStart StartSpellShotPage(int kind);

// One starter per kind, for the page table.
template <int Kind>
ArtKindStart StartSpellShotKind() {
  return StartSpellShotPage(Kind);
}
