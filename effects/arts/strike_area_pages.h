// Kind pages of the short strike, burst and casting arts, the action-point
// burst and the area and whirlwind arts.
#pragma once

#include "effects/arts/art_kind_pages.h"

ArtKindStart StartLungePage158();
ArtKindStart StartBurstPage159();  // the light burst and the dark one side by side
ArtKindStart StartApBurstPage160();
ArtKindStart StartQuickStrikePage161();
ArtKindStart StartSupportPage162();
ArtKindStart StartBoltWavesPage163();
ArtKindStart StartRingWavePage164();
ArtKindStart StartLightColumnPage168();
ArtKindStart StartPillarsPage177();
ArtKindStart StartGatheredBurstPage181();  // the dark variant
ArtKindStart StartWhirlwindPage189();
