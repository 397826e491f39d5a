// One item instance, wherever it lies; its name sits in a parallel table.
#pragma once

#include <cstdint>

struct ItemRecord {
  int32_t ItemId;  // 0 = empty slot
  int32_t At;
  int32_t Df;
  int32_t Wt;
  int32_t Skill;
  int32_t Art;
  int32_t ExKind;
  int32_t ExHit;
  int32_t ExAmount;
  int32_t Hp;
  int32_t Ap;
  int32_t Str;
  int32_t Vit;
  int32_t Dex;
  int32_t Agi;
  int32_t Mag;
  int32_t Com;
  int32_t Reserved17;
  int32_t GrowthCount;
  int32_t AtDfUpgrades;
  int32_t ExclusiveOwner;
  int32_t MD;
  int32_t Uses;
  int32_t Granted;
  int32_t OtherUpgrades;
  int32_t GrowthPoints;
  int32_t SD;
  int32_t Locked;
  int32_t Reserved28[2];
  int32_t Unused30[2];  // never copied, cleared or stored
};
static_assert(sizeof(ItemRecord) == 128);

// Words 0..29 are the item; 30 and 31 are left alone by copies and clears.
constexpr int kItemRecordCopiedBytes = 30 * 4;

struct ItemName {
  char Text[32];
};
static_assert(sizeof(ItemName) == 32);
