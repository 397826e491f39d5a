// The reserve storehouse (row 198, kept across games) and the screen that
// moves items between it and the player's storehouse.
#pragma once

#include "roster/lists.h"

// Moves the item of the slot of storehouse row `from` into the first free
// slot of row `to`; with no room (or an empty or bad source) nothing moves.
// 1 when moved.
int MoveStorehouseItem(int slot, int from, int to);
// Both lists (Owner the storehouse row) with their page states (word 0 the
// page, word 1 the last page, 32 entries a page).
void BuildReserveLists(int country, ListEntry* countryList, ListEntry* reserveList,
                       ListState* countryState, ListState* reserveState);
void RunReserveStorageScreen();
