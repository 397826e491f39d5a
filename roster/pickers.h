// Division screens opened from the map: the unit map, the move of divisions
// between bases and the hand-over between neighbouring divisions.
#pragma once

#include "roster/lists.h"

// The strategy map with the panel of the base or the members of the division
// under the pointer; a left click on a cell marked in ReachMap returns it, a
// right click 0.
int RunUnitMapScreen();
// The player marks divisions standing by in the base (0: any of his bases)
// and moves them to another base; the list's result.
int RunDivisionMoveScreen(int base);
// The player picks a division of his country standing next to this one (on
// the map one cell away, not diagonally; in a dungeon on the same room) and
// hands items and gold over between the two.
void ChooseHandOverPartner(int division);
// 1 when division other may take part in a hand-over with division d.
int IsHandOverPartner(int d, int other);
// The hand-over screen of divisions a and b: a click on an item moves it to
// the other side's first free slot (a full side keeps it), a click on "金"
// moves all of that side's gold.
void RunItemHandOverScreen(int a, int b);
// Moves every marked division (word 2 of its row) that still stands by in a
// base of the acting country into the base.
void MoveMarkedDivisions(const ListEntry* rows, int base);
