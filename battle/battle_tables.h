// Tables of what cannot change while a battle runs - the fighters' skill
// counts, armour sums and loads, and whether their division stands
// surrounded on the map - made at the battle's set-up and renewed when an
// item is used up, so that the estimates the AI takes by the thousand read
// them instead of rescanning the characters' records. Outside a battle, and
// for characters not in it, each lookup answers through the function it
// stands for.
#pragma once

#include <cstdint>

#include "model/character.h"
#include "model/country_ops.h"

// Made for the fighters of units 1..12 and the members of their divisions.
void BuildBattleTables();
// After a character's items changed during the battle.
void RenewBattleTables(int character);
void ClearBattleTables();
// A fighter moved from one unit to another (record already moved): the
// unit's entries go with it, judged for its new division.
void MoveBattleTableUnit(int from, int to);
// Set between BuildBattleTables and ClearBattleTables.
extern int BattleTablesOn;
inline int BattleTablesActive() { return BattleTablesOn; }

// The skill counts of the characters in the tables by id, null for the others.
extern const uint8_t* BattleSkillRows[kCharacterRows];
constexpr int kBattleSkillIds = 256;

// CountCharacterSkill
inline int BattleSkillCount(int character, int skill) {
  if (character >= 0 && character < kCharacterRows && skill >= 0 && skill < kBattleSkillIds) {
    const uint8_t* row = BattleSkillRows[character];
    if (row) return row[skill];
  }
  return CountCharacterSkill(character, skill);
}
int BattleDivisionHasSkill(int division, int skill);  // HasSkillInDivision
int BattleArmour(int character, int kind);            // SumArmour
int BattleLoad(int character);                        // ComputeEquipmentLoad
int BattleUnitSurrounded(int unit);                   // IsDivisionSurrounded
