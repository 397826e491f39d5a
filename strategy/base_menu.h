// The base menu, the sortie and the field command of a division.
#pragma once

void RunBaseMenu(int base);  // returns when the player closes it
void RunSortieCommand(int base);
int ChooseSortieCell(int base);           // the chosen cell, 0 when cancelled
void CommandFieldDivision(int division);  // the tactics command on a clicked division
// 1 when the division walked to the cell, 0 when the player cancelled.
int ConfirmAndMoveDivision(int division, int cell);
