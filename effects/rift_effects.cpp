/*
 * Starts two map records on a cell, each allocated on its own so one can exist without the other:
 * a burst that runs at once, and a swirl that Timer -40 holds back, sized by swirlScale.
 */
#include "effects/rift_effects.h"

#include "effects/effect_record.h"
#include "effects/map_effects.h"

void StartRiftEffects(int cell, int swirlScale) {
  const int burst = AllocateEffect(0);
  if (burst != kNoEffect) {
    Effect& e = Effects[burst];
    e.Id = kRiftFlashEffectId;
    e.Timer = 0;
    e.Layer = 1;
    e.WaitClass = 2;
    e.ActingUnit = cell;  // map effects keep their cell here
  }
  const int swirl = AllocateEffect(0);
  if (swirl != kNoEffect) {
    Effect& e = Effects[swirl];
    e.Id = kRiftMarkerEffectId;
    e.Timer = -40;
    e.Layer = 1;
    e.WaitClass = 1;
    e.ScaleX = swirlScale;
    e.ActingUnit = cell;
  }
}
