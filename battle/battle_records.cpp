/*
 * Defines the storage for the battle state, the fighter rows and the hit records.
 */
#include "battle/battle_records.h"

int32_t BattleState[kBattleStateWords];
BattleUnit BattleUnits[kBattleUnitRows];
HitRecord HitRecords[kHitRecordUnits][kHitRecordSlots];
