// Loading a dungeon's map files.
#pragma once

// Loads the dungeon of ExplorationState's current dungeon: mapOnly 1 reads
// only its rooms into DungeonCells; 0 is the full load of the dungeon screen.
void LoadDungeonMap(int mapOnly);
