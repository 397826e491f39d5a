// Kind pages of the support, thrown, charged slash, charging, leaping and
// blessing arts: each plays its kind over the twelve fighters with hits,
// misses and parries in its slots.
#pragma once

#include <initializer_list>
#include <utility>

#include "effects/arts/art_kind_pages.h"

ArtKindStart StartSupportPage114();
ArtKindStart StartSupportPage116();
ArtKindStart StartSupportPage117();
ArtKindStart StartSupportPage118();
ArtKindStart StartSupportPage119();
ArtKindStart StartSupportPage120();
ArtKindStart StartSupportPage121();
ArtKindStart StartThrowPage122();
ArtKindStart StartFallingPage123();
ArtKindStart StartSupportPage124();
ArtKindStart StartStarPage135();
ArtKindStart StartStarPage137();
ArtKindStart StartBombPage138();
ArtKindStart StartSlashPage141();
ArtKindStart StartSlashPage142();
ArtKindStart StartSlashPage143();
ArtKindStart StartChargePage145();
ArtKindStart StartLeapPage146();
ArtKindStart StartBlessingPage147();

// A page of one art record of kind for actor on target over the listed units
// (unit, state) in slots 0..slots-1, as the pages above make theirs.
ArtKindStart StartArtKindPage(int kind, int actor, int target, int art,
                              std::initializer_list<std::pair<int, int>> units, int slots,
                              int support, int landedOnly);
