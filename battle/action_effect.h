// A drawn action: the art's animation record, the actor's battle line and the
// wait until the animation has shown and applied every hit.
#pragma once

#include <algorithm>

#include "battle/art_rules.h"
#include "model/battle_records.h"

// The battle line the actor says when it uses art (command, counter and
// extra-action flags from its unit); 0 for none.
int ChooseActionLine(int actor, int art);
// Starts the animation of art by actor on target (delay frames late when
// negative) and waits for it; 1 when the player clicked during the wait. With
// no free effect record the hits are applied at once, so none is lost.
int StartActionEffect(int actor, int target, int art, int delay);
// The battle log's line of one hit record.
void LogHitRecord(int unit, int hit);

// Calls visit(unit, hit) for each hit 0..HitCount-1 (at most 30) of art and
// each unit 1..12 with a valid hit record for it, in that order.
template <typename Visit>
void ForEachValidHit(int art, Visit&& visit) {
  int hits = std::min(ArtDefinitionOf(art).HitCount, kMaxHitsPerTarget);
  for (int n = 0; n < hits; n++) {
    for (int unit = 1; unit <= kLastBattleUnit; unit++) {
      if (IsOccupiedUnit(unit) && HitRecords[unit][n].Valid == 1) visit(unit, n);
    }
  }
}
