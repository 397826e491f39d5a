// Kind pages of the map, dungeon and title effects: the map kinds over the
// field view of the loaded world, the dungeon kinds over the dungeon view.
#pragma once

#include "effects/arts/art_kind_pages.h"

// Puts a division into a dungeon and shows its view (BackgroundMode 3);
// answers 1 when the view is up. The headless tool sets it; without it the
// dungeon kinds play over the battle page's field.
extern int (*MapKindDungeonSetUpHook)();

ArtKindStart StartCloudKind();
ArtKindStart StartMapChimeKind();
ArtKindStart StartMapEmblemKind();
ArtKindStart StartMapBurstKind();
ArtKindStart StartMapSummonKind();
ArtKindStart StartMapIconKind();
ArtKindStart StartRiftFlashKind();
ArtKindStart StartRiftMarkerKind();
ArtKindStart StartStarTrapKind();
ArtKindStart StartFlameTrapKind();
ArtKindStart StartRingTrapKind();
ArtKindStart StartDrainTrapKind();
ArtKindStart StartAlarmKind();
ArtKindStart StartWarpFlashKind();
ArtKindStart StartPartyCryKind();
ArtKindStart StartDriftKind();

// One frame of the field view (the strategy map's scene background).
void RunMapKindFrame();
// One frame of the dungeon view, or the battle page's field without one.
void RunDungeonKindFrame();
