// The templates of rush_trails.h.
#pragma once

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_steps.h"
#include "effects/effect_kit.h"

template <typename Sparks>
int ShowArtHit(int unit, int slot, int x, int y, int motion, int life, int dodge, Sparks sparks,
               int* reaction) {
  if (IsLandedSlot(unit, slot)) sparks(x, y);
  return LandArtHit(unit, slot, x, y, motion, life, dodge, reaction);
}

template <typename Steps>
void RunArtFrame(Effect& e, int a, int b, int c, Steps steps) {
  if (WaitArtTurn(a, b, c) == 1) return;
  // Without a body the steps that spawn, apply and release still run.
  if (e.HoldMark == 0) steps(ArtBody(ActingUnitSprite));
  AdvanceArt(e, 3, 199);
}
