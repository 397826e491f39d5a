// Kind pages of the beam, line, blast, streak, mass, missile, dash and
// lightning arts: each starts its kind on the gallery's fighters with hit
// tables that show its hits, misses and guards.
#pragma once

#include "effects/arts/art_kind_pages.h"

template <int kKind>
ArtKindStart StartFieldArtPage();

extern template ArtKindStart StartFieldArtPage<101>();
extern template ArtKindStart StartFieldArtPage<102>();
extern template ArtKindStart StartFieldArtPage<104>();
extern template ArtKindStart StartFieldArtPage<105>();
extern template ArtKindStart StartFieldArtPage<106>();
extern template ArtKindStart StartFieldArtPage<107>();
extern template ArtKindStart StartFieldArtPage<109>();
extern template ArtKindStart StartFieldArtPage<110>();
extern template ArtKindStart StartFieldArtPage<111>();
extern template ArtKindStart StartFieldArtPage<113>();
extern template ArtKindStart StartFieldArtPage<132>();
extern template ArtKindStart StartFieldArtPage<133>();
extern template ArtKindStart StartFieldArtPage<134>();
extern template ArtKindStart StartFieldArtPage<140>();
