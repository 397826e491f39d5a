/*
 * Storage for the loaded dungeon's cells, visit flags, encounters, decorations, room commands and
 * work pairs.
 */
#include "dungeon/dungeon_tables.h"

DungeonCell DungeonCells[kDungeonFloorRows][kDungeonCellRows];
int32_t DungeonVisitFlags[22][22][198];
DungeonEncounter DungeonEncounters[kDungeonEncounterRows];
DungeonDecoration DungeonDecorations[kDungeonDecorationRows];
RoomCommandFlags RoomCommands;
int32_t DungeonWorkPairs[kDungeonWorkPairs][2];
