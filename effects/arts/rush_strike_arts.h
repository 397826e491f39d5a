// Melee arts in which the actor runs up trailing afterimages and strikes in
// a darkened field: 68 (a dash through the target along a slash line), 69
// (two swings from behind it), 70 (a hop, a turn and a lunge at every
// target), 71 (ten strikes through speed lines), 72 (six thrusts whose
// slashes are six chained records 73) and 73 (one slash carrying one slot).
#pragma once

#include "effects/effect_record.h"

constexpr int kChainedSlashEffectId = 73;
constexpr int kWeaponStrikeEffectId = 35;
constexpr int kFlurryStrikes = 10;
constexpr int kThrustSlashes = 6;

// The chained slash's own names for the record's fields.
inline int32_t& SlashSlot(Effect& e) { return e.Param1; }
inline int32_t& SlashLineY(Effect& e) { return e.ScaleY; }

void UpdateArtEffect068(Effect& e);
void UpdateArtEffect069(Effect& e);
void UpdateArtEffect070(Effect& e);
void UpdateArtEffect071(Effect& e);
void UpdateArtEffect072(Effect& e);
void UpdateArtEffect073(Effect& e);
