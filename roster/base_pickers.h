// The base pickers: the base table and the world-map marks.
#pragma once

#include <cstdint>

#include "roster/lists.h"

constexpr int kBaseTableCapacity = 200;
// Cell marks of the world-map picker.
enum BaseMark { kMarkNone = 0, kMarkPickable = 1, kMarkHeld = 2, kMarkShown = 3 };

// Entries: 0 base id, 1 row state (0 choosable, 1 grey, 2 shown only),
// 2 marked (green text). State: 0 page, 1 last page, 2 sort key, 4 map
// mode, 5 the country key 199 puts first, 7 the world map's name mode.
// The chosen base; 0 on a cancel; -1 (map mode set) when the map is asked for.
int RunBaseTableScreen(ListEntry* entries, ListState* state);
void SortBaseTable(ListEntry* entries, ListState* state);
// marks holds one word a map cell. The cell of a picked mark 1; 0 on a
// cancel; -1 when the table is asked for. Mode 0 shows and reads the buttons.
int RunMapListScreen(const int32_t* marks, ListState* state, int mode);
// The two pickers in turn, starting with the map when the state's word 4 is
// 1: a picked base, or 0 on a cancel or quit. With tableStays the table
// asked for by the map stays for the rest of the choice.
int RunBaseChooser(ListEntry* entries, const int32_t* marks, ListState* state, int tableStays);
