// Persuading an enemy fighter from the battle command menu.
#pragma once

// 1 when the side may try to persuade an enemy now.
int CanPersuade(int side);
void RunPersuasionMenu(int side);
