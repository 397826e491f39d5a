// Battles between divisions on the map and the way into a dungeon.
#pragma once

// The attacker fights the defender; 1 when the battle took place, 0 when the
// player called his attack off.
int StartDivisionBattle(int attacker, int defender);
// The division leaves its map cell for the dungeon under it.
void StartDivisionInfiltration(int division);
