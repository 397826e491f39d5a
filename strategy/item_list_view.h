// Drawing shared by the recipe and shop lists: one entry with its icon,
// name and hover underline, and the icon and panel helpers.
#pragma once

// Draws one entry at (x, y): the icon at 60 %, the name at (x + 25, y + 7)
// in white (state 0), grey (1) or red (2). States 0 and 2 are hovered while
// the pointer is within hoverWidth of the name; answers 1 when hovered.
int DrawItemListEntry(int item, const char* name, int state, int x, int y, int hoverWidth);
// An item-kind icon of ItemIconImages, 20 x 20.
void DrawItemKindIcon(int icon, int x, int y);
// The page turn of a list: -1 previous, 1 next, 0 none, by the arrow keys.
int ReadPageKeys();
// Steps a page within 0..last, wrapping.
int TurnPage(int page, int last, int step);
