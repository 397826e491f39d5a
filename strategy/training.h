// Training characters, delegating bases to the computer and the price of
// registered characters joining.
#pragma once

#include "roster/lists.h"

// The training price into *cost (the upkeep as if he were no sovereign and
// had Karma 0, times level + 10; 0 for a country not the player's) and 1
// when he may be trained now. Changes no record.
int GetTrainingCost(int character, int* cost);
// Highest level training reaches for the country's technology points.
int GetTrainingLevelCap(int country);
// One level up for the price; the character recalculated, Hp and Ap kept.
// 1 when trained.
int TrainCharacter(int character);
// The training rows of CurrentCountry: non-commons standing by, each row's
// value the price, greyed when GetTrainingCost answers 0.
void BuildTrainingList(CharacterListRow* rows);
// Steps the base's delegation 0 -> 1 -> 2 -> 0.
void StepBaseDelegation(int base);
// 1 when the delegation chooser offers the base: owned by the country, on the map, no dungeon.
int IsDelegableBase(int base, int country);
