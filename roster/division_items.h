// The panel of a division's ten items and its gold.
#pragma once

// Panel modes.
constexpr int kItemsPanelShow = 0;      // every row pointed at, nothing a link
constexpr int kItemsPanelOwnMenu = 1;   // the own division's menu
constexpr int kItemsPanelHandOver = 3;  // the hand-over: items and gold are links
constexpr int kItemsPanelGold = 1001;

// A window 190 x 245 of the ten item rows and under it the gold; 1..10 for a
// hovered row, 1001 for the gold line, else 0.
int DrawDivisionItemsPanel(int division, int x, int y, int mode);

#include "roster/lists.h"

// Set by the game at start-up: an art used outside battle, and the choice of
// its user (flag 0) or target (flag 1) among the members (the slot, or -1).
extern void (*UseArtOutsideBattleHook)(int division, int memberSlot, int art, int targetDivision,
                                       int targetSlot, int itemSlot);
extern int (*ChooseUserAndTargetHook)(int division, int art, int flag);

// Lists every occupied slot 0..99 of the country's storehouse (compacted
// first) as item list entries; a slot for which taken[slot] is set is greyed.
// The entries' count.
int ListStorehouseEntries(ListEntry* entries, int country, const int* takenRows, int takenCount,
                          int exceptRow);

// The item of the division's slot: exchanged with the storehouse while the
// division stands in a base, else used, sent away or thrown away. 100 when
// the division left the map or the dungeon (the caller's menu closes).
int UseDivisionItem(int division, int slot);
// The division's item slot and the country's storehouse slot change places.
void SwapDivisionItemWithStorehouse(int division, int slot, int country, int storeSlot);
// 1 when the item went into the first free slot of the division country's
// storehouse, 0 when it was full (the item stays).
int SendItemToStorehouse(int division, int slot);
// 1 when the menu offers "使用" for the item in the slot.
int IsDivisionItemUsable(int division, int slot);
// 100 after arts 193 and 212, 1 after another use, 0 when cancelled.
int UseRecoveryItem(int division, int slot);
