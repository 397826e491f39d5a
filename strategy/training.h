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
void BuildTrainingList(ListEntry* rows);
// Steps the base's delegation 0 -> 1 -> 2 -> 0.
void StepBaseDelegation(int base);
// 1 when the delegation chooser offers the base: owned by the country, on the map, no dungeon.
int IsDelegableBase(int base, int country);

// Joining registered characters: work slots 1900.. hold the registry copies.
constexpr int kFirstJoinWorkSlot = 1900;
// 10 times the upkeep plus the worth of equipment slots 0..3.
int GetJoinCost(int character);
// 1 when a character in play has the entry's personal id, creator and creation time.
int IsRegistryEntryInPlay(int entry);
// Copies registry entries 200..279 into the work slots and lists them for
// CurrentCountry: greyed when in play or too dear.
void BuildJoinList(ListEntry* rows);
void ClearJoinWorkSlots();
// The work slot's character joins CurrentCountry at the sovereign's base for
// its price; 0 (nothing changed) with no free id or no base. The new id.
int JoinRegisteredCharacter(int slot);
