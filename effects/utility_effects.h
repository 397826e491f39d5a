// The battle's utility effects: an equipped item that grew (154, with the
// weapon's glow 155), the fighters' entrances (156 hop, 157 fade, 201 fade in
// a column of light) and the reserved ids 231..240.
#pragma once

#include "effects/effect_kit.h"  // UpdateSpriteShadowLine, SpawnFootDust
#include "effects/effect_record.h"

constexpr int kItemGrowthEffectId = 154;
constexpr int kWeaponGlowEffectId = 155;
constexpr int kItemGrowthFrames = 21;
constexpr int kEntranceHopId = 156;
constexpr int kEntranceFadeId = 157;
constexpr int kEntranceLightId = 201;
constexpr int kFirstReservedEffectId = 231;
constexpr int kLastReservedEffectId = 240;

// Nature 3 or skill 66: fades in, makes no footsteps.
int IsGhostlyCharacter(int character);
// A 14-frame hop of the acting unit's body to (x, y) at step 0..13; 1 on landing.
int HopUnitBodyToward(Effect& e, int x, int y, int step);

// Param1 the equipment slot 0..3 that grew: the fighter takes up a weapon,
// sparkles rise from it (or from the body) under a dark backdrop; 21 frames.
void UpdateItemGrowth(Effect& e);
// A growing, fading copy of the acting unit's weapon for Duration frames.
void UpdateWeaponGlow(Effect& e);
void UpdateEntranceHop(Effect& e);
void UpdateEntranceFade(Effect& e);
void UpdateEntranceLight(Effect& e);
void UpdateReservedEffect(Effect& e);
