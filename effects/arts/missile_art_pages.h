// Kind pages of the arts whose every slot travels in a record of its own:
// thrown and coloured missiles, converging missiles, darts and missile spells.
#pragma once

#include "effects/arts/art_kind_pages.h"

// The page of kind (183, 185, 187, 195, 197, 209, 212, 217, 219, 220, 222).
template <int kKind>
ArtKindStart StartMissileArtPage();

extern template ArtKindStart StartMissileArtPage<183>();
extern template ArtKindStart StartMissileArtPage<185>();
extern template ArtKindStart StartMissileArtPage<187>();
extern template ArtKindStart StartMissileArtPage<195>();
extern template ArtKindStart StartMissileArtPage<197>();
extern template ArtKindStart StartMissileArtPage<209>();
extern template ArtKindStart StartMissileArtPage<212>();
extern template ArtKindStart StartMissileArtPage<217>();
extern template ArtKindStart StartMissileArtPage<219>();
extern template ArtKindStart StartMissileArtPage<220>();
extern template ArtKindStart StartMissileArtPage<222>();
