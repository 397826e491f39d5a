// The battle in progress: its state, fighters and hit records.
// Only the sizes are fixed here; the fields come with the battle rules.
#pragma once

#include <cstdint>

constexpr int kBattleStateWords = 52;   // 0..49 cleared
extern int32_t BattleState[kBattleStateWords];

constexpr int kBattleUnitRows = 22;     // fighters 1..6 attacker, 7..12 defender
struct BattleUnit {
  int32_t Words[42];                    // 0..39 cleared
};
static_assert(sizeof(BattleUnit) == 168);
extern BattleUnit BattleUnits[kBattleUnitRows];

constexpr int kHitRecordUnits = 22;     // 0..19 cleared
constexpr int kHitRecordSlots = 33;     // 0..30 cleared
struct HitRecord {
  int32_t Words[22];                    // 0..19 cleared
};
static_assert(sizeof(HitRecord) == 88);
extern HitRecord HitRecords[kHitRecordUnits][kHitRecordSlots];
