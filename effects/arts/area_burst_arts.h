// Area arts and bursts: the falling pairs (226), the drain of every target
// (227), the burst at the actor (229) and the burst of a filled gauge (230).
#pragma once

#include "effects/effect_record.h"

constexpr int kGaugeBurstEffectId = 230;

// Where power gathers at the body of unit: beside its hand by its facing,
// down pixels below its head; a body with a size bonus counts 32 pixels for
// its width and is lowered by half its height above 32. False without a body.
bool ArtGatheringPoint(int unit, int down, int* x, int* y);
// Turns the actor's body toward the target's, and the target's toward the
// actor unless the target is down.
void FaceActorAndTarget();
// The hit of slot on every unit with a fighter and a valid slot, in unit
// order, at its area point: the reaction gets motion and duration (duration
// -1 leaves it); a miss shows with dodge.
void LandAreaHits(int slot, int motion, int duration, int dodge);

void UpdateArtEffect226(Effect& e);
void UpdateArtEffect227(Effect& e);
void UpdateArtEffect229(Effect& e);
void UpdateBattleEffect230(Effect& e);
// Puts the routines above into the dispatcher's table.
void RegisterAreaBurstArtRoutines();
