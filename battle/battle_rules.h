// The rules one action and one round run through: resolution, hit
// application, the rules after an action and at a round start, the battle
// AI and the results of the finish.
#pragma once

#include <cstdint>

#include "model/battle_records.h"
#include "model/item_record.h"

// Pays the costs of the unit's command and fills HitRecords; the main
// target, or 0 when nothing more happens (1 for an art of unknown scope).
int ResolveAction(int unit);
// 1 when the hits on the target were resolved, 0 when it is down and the
// art does not act on the downed.
int ResolveHitsOnTarget(int actor, int target, int art);
// The unit drawn for the first hit, 0 when nobody is eligible.
int ResolveRandomHits(int actor, int art);
// One random unit a scope 3 or 4 art may strike (front-row units weigh
// double), or 0.
int PickRandomAreaTarget(int actor, int art);
// The back row of a side steps up while no front-row fighter stands.
void UpdateBattleRows();
// The best target for the art, 0 when none fits.
int ChooseTarget(int actor, int art);
// The random numbers ChooseTarget would draw, without the weighing whose
// answer nobody reads (the weighing draws none).
void DrawTargetChoice(int actor, int art);
// A quick target for a single attack on the other side, or 0.
int PickAttackTarget(int actor, int art);
// How far the unit's attack arts reach, with its row and tendencies.
int RateAttackReach(int unit);

void ApplyDamageHit(int actor, int target, int hit);
// The battle line a hit target may say at hp of maxHp: 12 hardly hurt, 13
// hurt, 14 badly hurt, 0 (none) when down.
int HitLineSituation(int hp, int maxHp);
void ApplySupportHit(int actor, int target, int hit);
// Phase 0 right after the damage, phase 1 only while the target stands.
void ApplyAddedCondition(int actor, int target, int code, int value, int phase);
// The only writer of the timed modifiers, poison, paralysis and condition 3.
void StepModifier(int unit, int32_t BattleUnit::*field, int value);

// After an action, in this order.
int TryFollowUpArt(int unit, int target, int art);
void TryExtraWeaponStrike(int unit, int target, int art, int pass);
// 1 when the attacked unit struck back.
int TryCounterattack(int unit, int target, int art, int followUp);
int ChooseCounterArt(int attacker, int defender);
int RollCounter(int attacker, int defender, int counterArt);
// 1 when an ally joined in.
int TryJointAttack(int unit, int target, int art);
int FindJointAttacker(int actor, int target);
// On success the ally's own command goes to BattleState.Saved*.
int RollJointAttack(int actor, int target, int ally, int art);
void MarkDownedUnits();
// Hp and Ap regained and poison lost at the start of a round.
void ApplyRoundStartRecovery(int unit);

void RunBattleAi();
// The leader of unit 1 or 7 may use one of the division's items.
void RunDivisionItemAi(int leaderUnit);

// Growth of the actor after all hits of an art on one target.
void GrantActionGrowth(int actor, int target, int art);
// Experience of the character against the opponent: mode 0 an action shared
// by divisor targets, mode 1 a victory.
void GrantExperience(int character, int opponent, int divisor, int mode);
void GrantGrowthPoints(int actor, int target, int art, int targets);
void GrantSkillPoints(int actor, int target, int art, int targets);
// Levels, stats and skills from the gathered points; noticeMode 1 announces
// through notices (outside battle) and leaves the items alone.
void ProcessCharacterGrowth(int unit, int character, int noticeMode);
// Set by the title at start-up: gives the item a random skill of the tier.
extern void (*AddRandomItemSkillHook)(ItemRecord* item, int tier, int character);
// One in 101: a skill grows on the fighter's item in slot 0..3 that has none.
void GrowItemSkill(int unit, int slot);
// One stat bonus more on the item in the fighter's slot 0..3.
void GrowItemStat(int unit, int slot);
// Growth and results of one fighter that ends the battle standing.
void ApplyBattleResults(int unit);
// Loot of the downed foes, the loser's gold and items; only for a won
// battle of the player.
void DistributeLoot();
// Entry 0 or 1 of the character's loot; 1 when something dropped.
int RollLootDrop(int division, int character, int entry);
void TakeLoserGoldAndItems(int winner, int loser);
// Set by the title at start-up: the treasure level of a dungeon, one random
// bonus on an item, a random art of the tier on an item.
extern int (*GetAreaTreasureLevelHook)(int dungeon);
extern void (*AddRandomItemBonusHook)(ItemRecord* item);
extern void (*AddRandomItemArtHook)(ItemRecord* item, int tier);
// Hard mode: random bonuses on a looted item of the division ("＋" joins the
// name when the item no longer matches its template).
void AddHardModeBonuses(int division, ItemName* name, ItemRecord* record);
// Hard mode: the monster side's stored item bound to the defeated unique
// character goes to the player's division.
void GrantExclusiveItem(int division, int character);
