// The template of rush_trails.h.
#pragma once

#include "effects/effect_kit.h"
#include "model/battle_records.h"

template <typename Sparks>
Effect* LandArtHit(int unit, int slot, int x, int y, int dodge, int missX, int missY, Sparks sparks,
                   int noApply) {
  if (unit < 1 || unit > 12 || slot < 0 || slot >= kHitRecordSlots) return nullptr;
  const HitRecord& h = HitRecords[unit][slot];
  if (h.State != 1) {
    SpawnMissEffect(unit, dodge, slot, missX, missY);
    return nullptr;
  }
  sparks(x, y);
  if (h.Condition1 > 0) SpawnHitConditionEffects(unit, x, y, slot);
  const int reaction = SpawnTargetReaction(unit, slot, x, y, noApply);
  return IsEffectIndex(reaction) ? &Effects[reaction] : nullptr;
}

#include "effects/arts/art_protocol.h"
#include "frame/draw.h"

template <typename Steps>
void RunArtFrame(Effect& e, int a, int b, int c, Steps steps) {
  if (WaitArtTurn(a, b, c) == 1) return;
  // Without a body the steps that spawn, apply and release still run.
  if (e.HoldMark == 0) {
    steps(ArtBody(ActingUnitSprite));
    e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  if (e.Timer > 199) e.Id = 0;
}
