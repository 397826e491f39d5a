// Damaging arts worked from where the actor stands: the flame charge with its
// rain of sparks (190), the vortex that swallows the target (192), the rays
// and homing lights (193), the pillar of slices (194) and the fall into
// darkness with six strikes (200). 192, 194 and 200 open with a dark burst.
#pragma once

#include "effects/effect_record.h"

// Sixteen dark shards, a glow and a ring at the actor's casting point.
void SpawnDarkBurst(Effect& e);

void UpdateArtEffect190(Effect& e);
void UpdateArtEffect192(Effect& e);
void UpdateArtEffect193(Effect& e);
void UpdateArtEffect194(Effect& e);
void UpdateArtEffect200(Effect& e);
