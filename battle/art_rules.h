// Art costs, weapon arts, the weapon taken up for an art, the fallback of a
// command that cannot be paid, and the equipment sums.
#pragma once

#include "model/master_data.h"

// An item of type 1..9; 5 bow and 6 gun are the ranged ones.
int IsWeaponItem(int item);
// 1 when the item fits the weapon kind 1..12 of an art.
int FitsWeaponKind(int item, int kind);

int ComputeArtApCost(int character, int art);
int MeetsArtLevelRequirement(int character, int art);
int GetWeaponAttackArt(int item);
// Best slot 0..9 for the weapon kind, or -1; keep 0 also takes it up.
int SelectWeaponForArt(int unit, int art, int kind, int keep);

// While one lives, SelectWeaponForArt with keep 1 answers a repeated question
// (same unit, art, kind, target and weapon in hand) from its last answer,
// counting the same estimates. For stretches in which no battle value changes,
// such as the weighing of one candidate art.
class WeaponChoiceMemo {
 public:
  WeaponChoiceMemo();
  ~WeaponChoiceMemo();
  WeaponChoiceMemo(const WeaponChoiceMemo&) = delete;
  WeaponChoiceMemo& operator=(const WeaponChoiceMemo&) = delete;
};
void SetWeaponAttackCommand(int unit, int keepWeapon);
void ValidateCommand(int unit);
// The art the unit's command uses: the art, the item's art, or 0.
int GetCommandArt(int unit);
int SumArmour(int character, int kind);  // 0 Df, 1 MD, 2 SD
int ComputeEquipmentLoad(int character);
