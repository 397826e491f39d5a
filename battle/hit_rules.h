// The numbers behind one hit of an attack art: hit chance, criticals,
// damage and the worth of added conditions; guard, parry, cover and the
// added conditions themselves.
#pragma once

#include <cstdint>

#include "model/character.h"

// ComputeDamage modes.
constexpr int kDamageHit = 0;         // one hit, with spread
constexpr int kDamageWholeArt = 1;    // the whole art, with spread, weapon in hand
constexpr int kDamageBestWeapon = 2;  // estimate with the best weapon for the art
constexpr int kDamageInHand = 3;      // estimate with the weapon in hand

// RollAddedCondition modes and which condition.
constexpr int kConditionRoll = 0;
constexpr int kConditionChance = 1;
constexpr int kConditionSure = 2;
constexpr int kFirstCondition = 0;
constexpr int kSecondCondition = 1;

// Hit chances and damage estimates taken since the program started, for the
// benchmarks.
extern int64_t BattleEstimateCount;

int RollHit(int actor, int target, int art);
int ComputeHitChance(int actor, int target, int art);
int RollCritical(int actor, int target, int art);
int ComputeDamage(int actor, int target, int art, int critical, int mode);
// The stat term B of an art's formula 1..13 (0 for others); weaponType: the
// type of the weapon in hand for formula 1, 0 for none.
int ComputeStatTerm(int formula, const CharacterState& s, int weaponType);
int EstimateAddedEffects(int actor, int target, int art, int damage);
// 1 when the unit's division stands on the map with hostile divisions on all
// four sides and nobody in it has skill 156 or 56.
int IsDivisionSurrounded(int unit);
// The map's half of it: hostile divisions on all four sides.
int IsDivisionSurroundedOnMap(int unit);

int RollParry(int actor, int target, int art, int slot);
int RollGuard(int actor, int target, int art, int slot);
int ChooseCoverUnit(int actor, int target, int art);
int RollAddedCondition(int actor, int target, int art, int slot, int mode, int which);
// A second added condition needs a weapon art and skill 164.
int MayAddSecondCondition(int actor, int art);
int ComputeElementDamage(int actor, int target, int art, int code, int value, int which);
// A skill not yet acquired gains RollRandom(3) + 5 training points.
void TrainSkill(int character, int skill);
