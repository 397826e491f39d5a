// Healing amounts and the success and strength of assist arts.
#pragma once

// Characters user and target; estimate 1: no spread, capped at what is missing.
int ComputeHealAmount(int user, int target, int art, int estimate);
int ComputeUnitHealAmount(int actorUnit, int targetUnit, int art);
// The modifier step; estimate 1 returns the chance and writes nothing.
int RollAssistSuccess(int actor, int target, int art, int slot, int estimate);
int ComputeAssistStrength(int actor, int target, int art);
// The arts that restore Ap rather than Hp.
int IsApRecoveryArt(int art);
