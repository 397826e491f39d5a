/*
 * Keeps per-battle copies of each fighter's and division member's skill counts, three armour sums
 * and equipment load, plus a per-unit flag for a division surrounded on the map, so the Battle*
 * lookups need not rescan the records. Rows are built from the occupied units at set-up, refilled
 * for one character or one moved unit, and reset at the end. While BattleTablesOn is 0, or for a
 * character without a row, each lookup calls the live function instead.
 */
#include "battle/battle_tables.h"

#include <algorithm>
#include <cstring>

#include "battle/art_rules.h"
#include "battle/hit_rules.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"

namespace {

// Room for every unit's fighter plus two divisions' worth of members, with index 0 kept free;
// AddCharacter stops at kTableRows - 1 rows, and any later character simply goes without a row.
constexpr int kTableRows = kLastBattleUnit + 2 * kDivisionMembers + 1;

struct CharacterRow {
  int32_t Character;
  int32_t Armour[3];
  int32_t Load;
  uint8_t SkillCounts[kBattleSkillIds];
};

CharacterRow g_rows[kTableRows];  // row 0 unused
int g_rowCount = 0;
// Row index per character id; 0 means no row, which is why g_rows[0] is never filled.
int16_t g_rowOf[kCharacterRows];
int8_t g_mapSurrounded[kLastBattleUnit + 1];

}  // namespace

const uint8_t* BattleSkillRows[kCharacterRows];
int BattleTablesOn = 0;

namespace {

// Counts each skill id from 1 to kBattleSkillIds - 1 once per equipped skill and once per used
// item slot carrying it; id 0 and ids out of range are not counted.
void FillRow(CharacterRow& r, int character) {
  r.Character = character;
  std::memset(r.SkillCounts, 0, sizeof r.SkillCounts);
  auto add = [&r](int skill) {
    if (skill > 0 && skill < kBattleSkillIds) r.SkillCounts[skill]++;
  };
  for (int skill : CharacterProfiles[character].EquippedSkills) add(skill);
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    add(CharacterEquipmentSets[character].Slots[s].Skill);
  }
  for (int kind = 0; kind < 3; kind++) r.Armour[kind] = SumArmour(character, kind);
  r.Load = ComputeEquipmentLoad(character);
}

void AddCharacter(int character) {
  // A character that already holds a row is skipped, so a member listed by several units gets a
  // single row.
  if (!IsCharacterId(character) || g_rowOf[character] != 0 || g_rowCount + 1 >= kTableRows) return;
  g_rowCount++;
  g_rowOf[character] = static_cast<int16_t>(g_rowCount);
  FillRow(g_rows[g_rowCount], character);
  BattleSkillRows[character] = g_rows[g_rowCount].SkillCounts;
}

const CharacterRow* RowOf(int character) {
  if (!BattleTablesOn || !IsCharacterId(character) || g_rowOf[character] == 0) return nullptr;
  return &g_rows[g_rowOf[character]];
}

}  // namespace

void BuildBattleTables() {
  ClearBattleTables();
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    if (!IsOccupiedUnit(unit)) continue;
    AddCharacter(BattleUnits[unit].Character);
    const int d = BattleUnits[unit].Division;
    if (IsDivisionId(d)) {
      for (int m : Divisions[d].Members) AddCharacter(m);
    }
  }
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    g_mapSurrounded[unit] =
        static_cast<int8_t>(IsOccupiedUnit(unit) && IsDivisionSurroundedOnMap(unit));
  }
  BattleTablesOn = 1;
}

void RenewBattleTables(int character) {
  if (!BattleTablesOn || !IsCharacterId(character) || g_rowOf[character] == 0) return;
  FillRow(g_rows[g_rowOf[character]], character);
}

void MoveBattleTableUnit(int from, int to) {
  if (!BattleTablesOn || !IsBattleUnit(from) || !IsBattleUnit(to)) return;
  AddCharacter(BattleUnits[to].Character);
  g_mapSurrounded[to] = static_cast<int8_t>(IsOccupiedUnit(to) && IsDivisionSurroundedOnMap(to));
  g_mapSurrounded[from] = 0;
}

void ClearBattleTables() {
  // Only rows 1..g_rowCount are undone, and that leaves g_rowOf all zero again because
  // AddCharacter sets no other entries.
  for (int r = 1; r <= g_rowCount; r++) {
    g_rowOf[g_rows[r].Character] = 0;
    BattleSkillRows[g_rows[r].Character] = nullptr;
  }
  g_rowCount = 0;
  BattleTablesOn = 0;
}

int BattleDivisionHasSkill(int division, int skill) {
  if (!BattleTablesOn || !IsDivisionId(division) || skill == 0) {
    return HasSkillInDivision(division, skill);
  }
  for (int id : Divisions[division].Members) {
    // Only members with Hp above 0 count, so the answer can change as fighters fall even though
    // the counts stay fixed.
    if (IsCharacterId(id) && CharacterStates[id].Hp > 0 && BattleSkillCount(id, skill) > 0) {
      return 1;
    }
  }
  return 0;
}

int BattleArmour(int character, int kind) {
  const CharacterRow* r = RowOf(character);
  return r && kind >= 0 && kind <= 2 ? r->Armour[kind] : SumArmour(character, kind);
}

int BattleLoad(int character) {
  const CharacterRow* r = RowOf(character);
  return r ? r->Load : ComputeEquipmentLoad(character);
}

int BattleUnitSurrounded(int unit) {
  if (!BattleTablesOn || !IsBattleUnit(unit)) return IsDivisionSurrounded(unit);
  if (!g_mapSurrounded[unit]) return 0;
  const int d = BattleUnits[unit].Division;
  // The map flag is fixed at set-up, but both skill checks run live on each call, so losing the
  // last living member with skill 156 or 56 can make the unit surrounded.
  return !BattleDivisionHasSkill(d, 156) && !BattleDivisionHasSkill(d, 56);
}
