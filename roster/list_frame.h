// Pieces of the list screens' frame shared by the list files.
#pragma once

#include <cstdint>
#include <cstring>

#include "roster/lists.h"

enum ListButton {
  kListButtonNone,
  kListButtonPrev,
  kListButtonNext,
  kListButtonViewNext,
  kListButtonViewPrevious,
  kListButtonSearch,
  kListButtonConfirm,
  kListButtonRemove,
};

// The page after stepping, wrapping between 0 and last.
int PageStep(int page, int last, int step);
// Highlight, underline and mark of a row at y; 1 when a choosable row is hovered.
int DrawListRowBox(int y, int rowState, int marked);
// "前項(←)" and "次項(→)", greyed on a single page; sets the hovered button.
int DrawListPageButtons(int x1, int x2, int y, int last, int* hoveredButton);
// The page number between two "-".
void DrawListPageNumber(int x, int y, int page);

// Stable selection sort: each pass takes the first entry with an id above 0
// and lets every later-listed entry that `before` ranks strictly before it
// (and may displace) take its place; the pick goes to the next output place.
template <typename Before, typename MayDisplace>
inline void SelectionSort(ListEntry* entries, int capacity, Before before,
                          MayDisplace mayDisplace) {
  static ListEntry out[kCharacterListCapacity];
  std::memset(out, 0, sizeof(ListEntry) * capacity);
  int placed = 0;
  for (int pass = 0; pass < capacity; pass++) {
    int pick = -1;
    for (int i = 0; i < capacity; i++) {
      if (entries[i][0] > 0) {
        pick = i;
        break;
      }
    }
    if (pick < 0) break;
    for (int i = 0; i < capacity; i++) {
      if (entries[i][0] <= 0 || entries[i][0] == entries[pick][0]) continue;
      if (mayDisplace(entries[i]) && before(entries[i], entries[pick])) pick = i;
    }
    std::memcpy(out[placed++], entries[pick], sizeof(int32_t) * 10);
    std::memset(entries[pick], 0, sizeof(int32_t) * 10);
  }
  for (int i = 0; i < placed; i++) std::memcpy(entries[i], out[i], sizeof(int32_t) * 10);
}
