// Persuading an enemy fighter from the battle command menu.
#pragma once

// Effect of the negotiator's walk up to the target.
constexpr int kPersuasionWalkEffectId = 165;
// The art of a refused target's counterstrike.
constexpr int kPersuasionCounterArt = 155;
// BattleUnit.ExtraAction of that counterstrike.
constexpr int kPersuasionExtraAction = 2;

// 1 when the side may try to persuade an enemy now.
int CanPersuade(int side);
// 1 when the enemy unit may be persuaded by the side.
int IsPersuadable(int target, int side);
// The success chance 0..100 of the negotiator's unit on the target's.
int ComputePersuasionChance(int negotiator, int target);
// Target, negotiator and attempt, until the player cancels or tries.
void RunPersuasionMenu(int side);
// The chosen enemy unit, or 0 when cancelled.
int ChoosePersuasionTarget(int side);
// The chosen own unit, or 0 when cancelled.
int ChooseNegotiator(int side, int target);
// The attempt; 1 when the target was won over.
int AttemptPersuasion(int negotiator, int target);
// A won-over fighter other than a leader takes the first free place of the
// negotiator's side and a member slot of his division; the new unit, or 0
// when the side has no free place (nothing changes then).
int MoveOverPersuadedUnit(int negotiator, int target);
