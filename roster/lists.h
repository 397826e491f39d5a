// The generic list screens.
#pragma once

#include <cstdint>

constexpr int kListRowWords = 12;  // word 0 the id (0 ends the list), word 1 the display state
constexpr int kListStateWords = 10;

struct ListState {
  int32_t Words[kListStateWords];  // 0 page, 1 last page, 2 sort key, 3 column view, ...
};
static_assert(sizeof(ListState) == 40);

constexpr int kCharacterListRows = 2000;
constexpr int kItemListEntries = 500;

struct CharacterListRow {
  int32_t Character;  // 0 ends the list
  int32_t Disabled;   // 1 grey, cannot be picked or marked
  int32_t Marked;
  int32_t Value;      // the training cost in mode 22
  int32_t Reserved4[8];
};
static_assert(sizeof(CharacterListRow) == 48);

struct ItemListEntry {
  int32_t Item;    // 0 ends the list
  int32_t State;   // 0 usable, 1 greyed, 2 red (hovered, not picked)
  int32_t Source;  // 0 template, 1 equipment, 2 storehouse, 3 division, 4 shop
  int32_t Slot;
  int32_t Owner;   // character, country (198 reserve), division or base
  int32_t Reserved5[7];
};
static_assert(sizeof(ItemListEntry) == 48);

// Orders the entries, stable: key 1 the master name (descending bytes),
// 2 the type (ascending), 3 the level (descending).
void BuildItemList(ItemListEntry* list, int key);
// Entries before the terminating one (at most kItemListEntries).
int CountItemListEntries(const ItemListEntry* list);

// The full-screen character list, 26 rows a page. Single choice (state word
// 7 = 0): the character clicked, 0 on a right click. Marking (word 7 = 1): a
// click toggles a row's mark; the confirm control, enabled with 1 to word 9
// rows marked, answers 1999; a right click 0.
int RunCharacterListScreen(CharacterListRow* rows, ListState* state);
// Sort keys: 1 the name, 14 the base, 31 the division, 200 the id; 0 keeps.
void SortCharacterList(CharacterListRow* rows, ListState* state);

// The chosen division, 0 on a cancel.
int RunDivisionListScreen(int32_t (*rows)[kListRowWords], ListState* state);
