// Records for the kind tests: an action's record started as the battle
// starts it, the running records of an id, and a pool filled with records
// that hold their place and do nothing, so that only a few are left free.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"

constexpr int kPoolFillerId = 2;

inline void IdlePoolFiller(Effect&) {}

// Takes every free record but `keep` (the dispatcher's table is restored by
// the effect fixture after the test).
inline void FillPool(int keep) {
  EffectRoutines[kPoolFillerId] = IdlePoolFiller;
  int free = 0;
  for (int i = 0; i < kEffectCount; i++) free += Effects[i].Id == 0;
  for (int i = 0; i < kEffectCount && free > keep; i++) {
    if (Effects[i].Id != 0) continue;
    Effects[i] = Effect{};
    Effects[i].Id = kPoolFillerId;
    Effects[i].Layer = 0;
    free--;
  }
}

// Frees the fillers again.
inline void EmptyPoolFillers() {
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id == kPoolFillerId) Effects[i].Id = 0;
  }
}

// A record of the kind for actor and target as the battle starts an art's
// (layer 1, wait class 2, timer 0).
inline int StartKindRecord(int kind, int actor, int target) {
  const int index = SpawnEffectRecord(kind, 1, 0);
  EXPECT_TRUE(IsEffectIndex(index));
  if (!IsEffectIndex(index)) return kNoEffect;
  Effects[index].WaitClass = 2;
  Effects[index].ActingUnit = actor;
  Effects[index].TargetUnit = target;
  return index;
}

// Indices of the running records of the id, in index order.
inline std::vector<int> RunningRecords(int id) {
  std::vector<int> found;
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id == id) found.push_back(i);
  }
  return found;
}
