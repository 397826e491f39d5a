// The rules one action and one round run through: resolution, hit
// application, the rules after an action and at a round start, the battle
// AI and the results of the finish.
#pragma once

// Pays the costs of the unit's command and fills HitRecords; the main
// target, or 0 when nothing more happens.
int ResolveAction(int unit);
void ApplyDamageHit(int actor, int target, int hit);
void ApplySupportHit(int actor, int target, int hit);

// After an action, in this order.
int TryFollowUpArt(int unit, int target, int art);
void TryExtraWeaponStrike(int unit, int target, int art, int pass);
void TryCounterattack(int unit, int target, int art, int followUp);
void TryJointAttack(int unit, int target, int art);
void MarkDownedUnits();
// The round-start rules of one fighter.
void ApplyRoundStartRules(int unit);

void RunBattleAi();
void RunDivisionItemAi(int character);

// Victory experience of a member against the loser's leader.
void GrantExperience(int character, int opponent, int mode, int divisor);
// Growth and results of one fighter that ends the battle standing.
void ApplyBattleResults(int unit);
void DistributeLoot();
