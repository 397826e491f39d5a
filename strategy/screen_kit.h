// Pieces shared by the strategy command screens: the click reading of a
// menu loop, item list entries with their icon, name and underline, and
// the page turns of the lists.
#pragma once

#include <cstdint>

// Draws one entry at (x, y): the icon at 60 %, the name at (x + 25, y + 7)
// in white (state 0), grey (1) or red (2). States 0 and 2 are hovered while
// the pointer is within hoverWidth of the name; answers 1 when hovered.
int DrawItemListEntry(int item, const char* name, int state, int x, int y, int hoverWidth);
// An item-kind icon of ItemIconImages, 20 x 20.
void DrawItemKindIcon(int icon, int x, int y);
// Reads the clicks of a frame: -1 on a right click (sound effect 1), 1 on a
// left click while something is hovered (sound effect 32), else 0.
int ReadMenuClick(int hovered);
// Turns state word 0 within 0..word 1, wrapping, by step (-1, 1) or, with
// step 0, by the Left and Right arrow keys.
void TurnListPage(int32_t* state, int step);
// "前項(←)" and "次項(→)" at their places, greyed with one page; -1 or 1 for
// the hovered one, else 0.
int DrawPageControls(int prevX, int prevY, int nextX, int nextY, int last);
// The input of a paged list after its frame: -1 leave, 1 an entry was
// clicked, 0 otherwise (page turns by the controls and keys are done here).
int ReadListClick(int32_t* state, int entryHovered, int control);
// A panel sliding in over a darkened frozen screen with a text window under
// it (sound effect 3): in over four frames from startX to restX, staying until
// frame 200 or a click, out over six. 1 when a right click or Enter asked to
// skip the notices that follow.
int RunSlideInNotice(int startX, int restX, int panelY, int windowY, const char* text,
                     void (*drawPanel)(int id, int x, int y), int id);
