// The list screens: the shared row and state records, the character list,
// the division list and the item lists.
#pragma once

#include <cstdint>

#include "model/item_record.h"

constexpr int kListRowWords = 12;  // word 0 the id (0 ends the list), word 1 the display state
constexpr int kListStateWords = 10;
constexpr int kCharacterListCapacity = 2000;
constexpr int kDivisionListCapacity = 1500;
constexpr int kItemListCapacity = 500;
constexpr int kListRowsPerPage = 26;
constexpr int kItemsPerPage = 46;
constexpr int kCharacterListConfirmed = 1999;
constexpr int kDivisionListConfirmed = 1499;

// One row of a list: 0 id, 1 row state, 2 mark (item lists: source),
// 3 cost (item lists: slot), 4 item lists: owner.
typedef int32_t ListEntry[kListRowWords];

struct ListState {
  // 0 page, 1 last page, 2 sort key, 3 view, 4 first base (item lists: show
  // empty rows), 5 item lists: remove button, 7 multi-selection (item lists:
  // owner name), 8 marked rows, 9 most rows that may be marked.
  int32_t Words[kListStateWords];
};
static_assert(sizeof(ListState) == 40);

// Rows before the first id 0, at most capacity.
int CountListEntries(const ListEntry* entries, int capacity);
// Last page of count rows at perPage a page, at least 0.
int LastListPage(int count, int perPage);

// The chosen character, 1999 on a confirmed multi-selection, 0 on a cancel.
int RunCharacterListScreen(ListEntry* entries, ListState* state);
void SortCharacterList(ListEntry* entries, ListState* state);
// Asks for a text and moves the entries whose name holds it to the front.
void SearchCharacterListByName(ListEntry* entries, int mode);
// Moves the entries whose name written twice holds text to the front, in
// their order; an empty text moves nothing.
void MoveNameMatchesFirst(ListEntry* entries, int capacity, const char* text);

// The chosen division, 1499 on a confirmed multi-selection, 0 on a cancel.
int RunDivisionListScreen(ListEntry* entries, ListState* state);
void SortDivisionList(ListEntry* entries, ListState* state);

// Item sources of an item list's word 2.
enum ItemSource {
  kItemSourceMaster = 0,
  kItemSourceEquipment = 1,
  kItemSourceStorehouse = 2,
  kItemSourceDivision = 3,
  kItemSourceShop = 4,
};
// Clears the entry and fills an item list's words 0 to 4.
void SetItemListEntry(ListEntry& entry, int item, int state, int source, int slot, int owner);
void SortItemList(ListEntry* entries, int key);
// By keys 1, 3 and 2 in turn: by type, then level (highest first), then name.
void SortItemListByType(ListEntry* entries);
// Sorts by type, puts the pointer at (x, y) and runs the item list with no
// current item; the chosen entry's slot (word 3), or -1.
int PickItemListSlot(ListEntry* entries, int x, int y);
// The chosen entry's index, -1 on a cancel, -2 for the remove button.
int RunItemListScreen(ListEntry* entries, ListState* state, const ItemName* currentName,
                      const ItemRecord* current);
// The storehouse slot of CurrentCountry chosen, or -1.
int RunStorehouseScreen();
// The notice of an item obtained: icon, text and jingle.
void ShowItemAcquired(const char* name, const ItemRecord* item);
// An item's picture at 0.6 scale with its frame, as the list rows show it.
void DrawSmallItemIcon(int item, int x, int y);
// The name and record an item list's entry stands for (nullptr when the
// entry's store or slot is not valid).
const char* ItemEntryName(const ListEntry& entry);
const ItemRecord* ItemEntryRecord(const ListEntry& entry);
