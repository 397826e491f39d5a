// Melee arts in which the actor walks up and lands one or two heavy blows:
// 74 (light gathered in the hand, then a thrust), 78 (a spinning leap), 79
// (a thrust ending in rings, sparks and embers), 83 (an upward blow, then a
// slash from above; two slots) and 84 (one swing with a crossing slash).
#pragma once

#include "effects/effect_record.h"

// 74 keeps its hand light's index and stamp.
inline int32_t& HandLightIndex(Effect& e) { return e.Param1; }
inline int32_t& HandLightStamp(Effect& e) { return e.Reserved23; }

void UpdateArtEffect074(Effect& e);
void UpdateArtEffect078(Effect& e);
void UpdateArtEffect079(Effect& e);
void UpdateArtEffect083(Effect& e);
void UpdateArtEffect084(Effect& e);
