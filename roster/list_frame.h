// Pieces of the list screens' frame shared by the list files.
#pragma once

enum ListButton {
  kListButtonNone, kListButtonPrev, kListButtonNext, kListButtonViewNext, kListButtonViewPrevious,
  kListButtonSearch, kListButtonConfirm, kListButtonRemove,
};

// The page after stepping, wrapping between 0 and last.
int PageStep(int page, int last, int step);
// Highlight, underline and mark of a row at y; 1 when a choosable row is hovered.
int DrawListRowBox(int y, int rowState, int marked);
// "前項(←)" and "次項(→)", greyed on a single page; sets the hovered button.
int DrawListPageButtons(int x1, int x2, int y, int last, int* hoveredButton);
// The page number between two "-".
void DrawListPageNumber(int x, int y, int page);
