// A test screen of arts shown directly: twelve fighters of the loaded world
// face off; an attack art on three of them (a hit with a fire condition, a
// miss, a nullified hit), a healing art on two, then numbers 0, 7 and 1234
// in both styles. Each page closes on a click or Enter; the pages shown.
// Then one page for each kind of the kind-page table, each played once at the
// run's animation setting and ended by itself (or a click or Enter).
#pragma once

#include <vector>

#include "effects/arts/art_kind_pages.h"

int RunArtGallery();
// The battle's sounds, loaded as a shown battle loads them (the gallery does
// so first).
void LoadArtGallerySounds();
// What each kind page of the last gallery did, in page order.
const std::vector<ArtKindResult>& ArtKindPageResults();
// The gallery's fighters: the loaded world's first twelve standing
// characters, 1..6 on the right facing left, 7..12 on the left facing right,
// bodies made, the effect pool cleared. The number placed.
int PlaceArtFighters();
