// Weapon attacks that run their whole action in one record: the dash-through
// (36), the spin cut (40), the area spins (48, 58), the cross cut (57), the
// leap (59), the turning slash (62) and the charge that hands over to the
// weapon's own attack (44).
#pragma once

#include "effects/effect_record.h"

// The art of the weapon a battle unit holds (the battle registers it; unset,
// 0: no art, shown by the direct display).
extern int (*UnitWeaponAttackArtHook)(int unit);

void UpdateWeaponEffect036(Effect& e);
void UpdateWeaponEffect040(Effect& e);
void UpdateWeaponEffect044(Effect& e);
void UpdateWeaponEffect048(Effect& e);
void UpdateWeaponEffect057(Effect& e);
void UpdateWeaponEffect058(Effect& e);
void UpdateWeaponEffect059(Effect& e);
void UpdateWeaponEffect062(Effect& e);

// The weapon follow-up of an art shown as the actor's weapon attack: a record
// of the kind the battle starts for the weapon's attack art (shotKind, when
// above 0, for a bow or gun art 5 or 6); when the pool is full every hit of
// the action is applied at once. The record's index or kNoEffect.
int StartWeaponFollowUp(const Effect& e, int shotKind);

void RegisterWeaponAttackRoutines();
