/*
 * Holds the battle in progress and clears it for a new world. ClearBattleRecords zeroes only the
 * counted words of each record, so the spare words at their ends keep their values.
 */
#include "model/battle_records.h"

#include <cstring>

#include "platform/static_pages.h"
struct BattleState BattleState;
BattleUnit BattleUnits[kBattleUnitRows];
HitRecord HitRecords[kHitRecordUnits][kHitRecordSlots];

const char* const AddedConditionNames[kAddedConditionCount] = {
    "－－－－", "毒",       "麻痺",     "－－－－", "攻撃低下", "防御低下",
    "命中低下", "速度低下", "－－－－", "スタン",   "－－－－", "ＨＰ回復",
    "ＡＰ回復", "炎",       "氷",       "雷",       "光",       "闇"};

int32_t BattleCameraX;
int32_t BattleCameraY;
int32_t BattleScreenCopy = -1;
int32_t BattleBackgroundImage = -1;

void ClearBattleRecords() {
  // Only the first 50 of the 52 words are cleared.
  std::memset(&BattleState, 0, kBattleStateClearedWords * 4);
  // Rows on pages never touched are zero already.
  const StaticPages units(BattleUnits), hits(HitRecords);
  for (int i = 0; i < kBattleUnitRows; i++) {
    units.ClearRow(BattleUnits[i], kBattleUnitClearedWords * 4);
  }
  // The loop bounds are literal 20 by 31, and each row clears 20 words.
  for (int u = 0; u < 20; u++) {
    for (int s = 0; s < 31; s++) {
      hits.ClearRow(HitRecords[u][s], 20 * 4);
    }
  }
}
