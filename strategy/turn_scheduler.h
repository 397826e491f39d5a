// The turn scheduler: which country acts next, the passes and phases of a
// round, the divisions between tactics passes and the end of a turn.
#pragma once

// Passes of each phase (0 strategy, 1 tactics, 2 exploration).
constexpr int kPhasePasses[3] = {1, 5, 1};

void ScheduleNextTurn();  // scene 2: one step per call
// The country that acts next in the current pass, 0 when the pass is over.
int PickNextCountry();
// Between tactics passes: recovery points, healing, revival, acted flags.
void RefreshDivisionsForPass();
void ApplyPassHealing(int character);
void ReviveCharacter(int character);
void ResetTurnProgress();
// The COM routines of the delegated bases of CurrentCountry.
void RunDelegatedBaseTurns();
// Set by the game at start-up: the computer's routines of one delegated base
// in the turn phase.
extern void (*RunDelegatedComBaseHook)(int base, int phase);
// The player ends his turn: delegated bases, the country marked as done,
// back to scene 2.
void EndPlayerTurn();
