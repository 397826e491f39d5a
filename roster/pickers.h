// Division screens opened from the map: the unit map, the move of divisions
// between bases and the hand-over between neighbouring divisions.
#pragma once

// A map loop; a left click on a cell marked in ReachMap returns it, a right
// click returns 0.
int RunUnitMapScreen();
// The player moves divisions standing by in the base (0: any of his bases).
void RunDivisionMoveScreen(int base);
// The hand-over of items between the division and a neighbouring one.
void ChooseDivisionMenu(int division);
