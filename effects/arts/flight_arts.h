// The flight arts: the field falls away under the actor, it soars out of
// view and the art comes down on the target (150, the projectile diving) or
// on every target at once (151, a great falling light); the actor drops home
// from above.
#pragma once

#include "effects/effect_record.h"

constexpr int kFlapImageA = 159;
constexpr int kFlapImageB = 160;
constexpr int kFlapMoteImage = 161;

// On frame f of the art record: a flash and the flapping pair on the actor
// (life n, indices in Param1 and Param2); afterwards the pair flaps by the
// record's beat while it lives.
void SpawnFlapSprites(Effect& art, int f, int n);
// One mote drifting down from the actor; its index or kNoEffect.
int SpawnFlapMote(const Effect& art);

void UpdateArtEffect150(Effect& e);
void UpdateArtEffect151(Effect& e);
