// The information menu of the system menu and the lists it opens.
#pragma once

#include <cstdint>

#include "roster/lists.h"

constexpr int kDivisionListRows = 1500;
constexpr int kStorehouseListRows = 500;

void RunInformationMenu();

// Characters of a country (-1 any): kind 0 not common, 1 common, 2 not
// common and standing by at a base or recuperating. The row count.
int BuildCharacterInfoRows(int country, int kind, ListEntry* rows);
void ShowCharacterInfoList(int country, int kind);
// Divisions of a country (-1 any) with a status above 0. The row count.
int BuildDivisionInfoRows(int32_t (*rows)[kListRowWords], int country);
void ShowDivisionInfoList(int country);

// The storehouse's items compacted, by type, level and name; only the
// special items (arts 163, 192, 233) are choosable (word 1 0, else 3).
// Word 3 holds the slot, word 4 the country. The row count.
int BuildStorehouseItemRows(int country, ListEntry* rows);
void RunStorehouseItemUse(int country);
// A character picked from the country's own standing by; the slot's item
// used on him and cleared. 1 when the item was used.
int UseStorehouseItem(int country, int slot);

void ShowCountryInfoList();
// Bases with a cell of owner (0: all) but dungeon entrances, in id order, and
// mark 1 at each one's cell; rows holds 200, marks one word a map cell.
int BuildBaseInfoRows(int owner, ListEntry* rows, int32_t* marks);
void ShowBaseInfoList(int owner);
