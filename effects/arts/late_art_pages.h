// Kind pages of the support, thrown, charged slash, charging, leaping and
// blessing arts: each plays its kind over the twelve fighters with hits,
// misses and parries in its slots.
#pragma once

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
