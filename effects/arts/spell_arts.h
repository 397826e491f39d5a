// Spells of the common battle effects: the single-target recoveries (15, 22,
// 23), the stat art (18) and the orb art (20) with its homing orb (21).
#pragma once

#include "effects/effect_record.h"

constexpr int kHealArtEffectId = 15;
constexpr int kStatusArtEffectId = 18;
constexpr int kOrbArtEffectId = 20;
constexpr int kHomingOrbEffectId = 21;
constexpr int kBlessingArtEffectId = 22;
constexpr int kGrandHealArtEffectId = 23;

// The recovery of slot 0 on the target: its flash with the slot's amount,
// the rules' support hit, and the release of the action.
void ShowRecoveryImpact(Effect& e);

void UpdateHealArt(Effect& e);
void UpdateStatusArt(Effect& e);
void UpdateOrbArt(Effect& e);
void UpdateHomingOrb(Effect& e);
void UpdateBlessingArt(Effect& e);
void UpdateGrandHealArt(Effect& e);
