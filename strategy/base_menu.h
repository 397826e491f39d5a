// The base menu, the sortie and the field command of a division.
#pragma once

void RunBaseMenu(int base);               // returns when the player closes it
void CommandFieldDivision(int division);  // the tactics command on a clicked division
