// Loading a dungeon's map files and what a room offers.
#pragma once

#include <cstdint>

struct RoomCommandFlags;

// Loads the dungeon of ExplorationState's current dungeon: mapOnly 1 reads
// only its rooms into DungeonCells; 0 is the full load of the dungeon screen
// (tile set, decorations, faces, ambient effect). 1 when the map file was read.
int LoadDungeonMap(int mapOnly);
// Fills out for the room of CurrentFloor: its open exits and commands.
void ListRoomCommands(int room, RoomCommandFlags* out);
void OpenSwitchStairs();       // opened switch stairs onto the fresh map
void ReleaseDungeonTileset();  // deletes the tile set when it is loaded

extern int DungeonTilesetImage;
extern int32_t DungeonTilesetLoaded;
extern int32_t DecorationPulseStep;  // 0..50, kind 11's pulse
extern int32_t RoomAnimationStep;    // 0..15, kind 5's glow
