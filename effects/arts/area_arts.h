// Arts that reach every target unit at once: a column of light rising from
// the actor before every target's support lands (168, with its column 169),
// three pillars over the target side (177), a burst gathered at one point of
// the field (181, dark for one art) and the whirlwind that dashes, charges
// and sweeps four times (189).
#pragma once

#include "effects/effect_record.h"

constexpr int kLightColumnEffectId = 169;
// Arts whose column draws a halo: 161 additive, 162 subtractive in cyan;
// 162 also turns the whole light column art dark.
constexpr int kBrightHaloArt = 161;
constexpr int kDarkHaloArt = 162;
// The arts whose gathered burst (181) casts an aura; the second is dark.
constexpr int kAuraBurstArt = 178;
constexpr int kDarkBurstArt181 = 179;

void UpdateArtEffect168(Effect& e);
void UpdateArtEffect169(Effect& e);
void UpdateArtEffect177(Effect& e);
void UpdateArtEffect181(Effect& e);
void UpdateArtEffect189(Effect& e);

// The column's size factor on frame t of a life of d frames: 0.15 on its
// first and last frame, rising by 0.15 a frame to 1 on the sixth.
double LightColumnRamp(int t, int d);
