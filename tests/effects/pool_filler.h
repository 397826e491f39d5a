// Fills the effect pool with records that hold their place and do nothing,
// so that a test can leave only a few records free.
#pragma once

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
