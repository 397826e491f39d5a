// The computer's economy and personnel steps below the turn's routines:
// storehouse clean-up, division supplies and the dismissal loop.
#pragma once

#include <cstdint>

// Consumable kinds a division standing by keeps.
constexpr int kSupplyKinds[] = {0, 1, 2, 3, 10};
// How many items of the kind a division wants; 0 for an unknown kind.
int WantedSupplyCount(int kind);
// 1 when the item counts for the kind; taking 1 leaves out the arts that
// are never taken or crafted for kind 10.
int IsSupplyItemOfKind(int item, int kind, int taking);
// Sells the lowest-graded storehouse item of the type of CurrentCountry;
// count minus 1 when one was sold, else count.
int SellCheapestItemOfType(int type, int count);
void StockDivisionItemKind(int division, int kind);
// 1 when an item of the kind was added to the division.
int SupplyDivisionItem(int division, int kind);
// 1 when the item was crafted and moved into the division; nothing is
// crafted or spent without a free slot in the division and the storehouse.
int CraftItemIntoDivision(int division, int item);
// mode 0 any dismissible character, 1 commons only; up to count dismissals
// while the net income is below 5000.
void DismissWeakestCharacter(int mode, int count);
// Income minus upkeep of the country.
int64_t GetNetIncome(int country);
