// The loaded dungeon and the dungeon state kept with a game.
#pragma once

#include <cstdint>

constexpr int kDungeonFloorRows = 22;  // floors 0..19
constexpr int kDungeonCellRows = 198;  // cells 0..195 (x + 14 y)
struct DungeonCell {
  int32_t WallCode;    // 0 rock; 1..150 a room, its exits and RoomPatterns index
  int32_t StairsTile;  // 1..48, 0 no stairs
  int32_t StairsFloor;
  int32_t StairsCell;  // not read
  int32_t Exit;        // 1 the entrance, above 0 an exit
  int32_t StairsHidden;
  int32_t Reserved6[6];  // 6..9 cleared
};
static_assert(sizeof(DungeonCell) == 48);
extern DungeonCell DungeonCells[kDungeonFloorRows][kDungeonCellRows];

// Visit flags: 22 dungeons by 22 floors by 198 cells (20 x 20 x 196 used).
extern int32_t DungeonVisitFlags[22][22][198];

constexpr int kDungeonEncounterRows = 602;  // 0..599
struct DungeonEncounter {
  int32_t Words[22];  // 0..19 cleared
};
static_assert(sizeof(DungeonEncounter) == 88);
extern DungeonEncounter DungeonEncounters[kDungeonEncounterRows];

constexpr int kDungeonDecorationRows = 802;  // 0..799
struct DungeonDecoration {
  int32_t Kind;  // 0 empty; 1..12, 50, 51 a sprite kind
  int32_t Floor;
  int32_t Cell;   // room 0..195
  int32_t Tile;   // 0..48
  int32_t Scale;  // percent
  int32_t Angle;  // degrees
  int32_t Tint;   // SetEffectTint index, 0 none
  int32_t Layer;  // 1 under the stairs, 0 over the divisions
  int32_t Reserved8[4];
};
static_assert(sizeof(DungeonDecoration) == 48);
extern DungeonDecoration DungeonDecorations[kDungeonDecorationRows];

// The dungeon's work table of 9604 pairs.
constexpr int kDungeonWorkPairs = 9604;
extern int32_t DungeonWorkPairs[kDungeonWorkPairs][2];

// Which commands a room offers; filled by ListRoomCommands.
struct RoomCommandFlags {
  int32_t Flags[11];
};
static_assert(sizeof(RoomCommandFlags) == 44);
constexpr int kRoomCommandUp = 0, kRoomCommandDown = 1, kRoomCommandLeft = 2, kRoomCommandRight = 3,
              kRoomCommandStairs = 4, kRoomCommandExit = 5, kRoomCommandChest = 6,
              kRoomCommandHandOver = 7, kRoomCommandRelay = 8, kRoomCommandReturn = 9,
              kRoomCommandPartyChange = 10;
extern RoomCommandFlags RoomCommands;

// Words of a RoomPattern tile entry read by the dungeon.
constexpr int kRoomTileFloorGraphic = 3;
constexpr int kRoomTileOverlay0 = 4;  // 4, 5, 6: overlays, 0 none

constexpr int kDungeonFloors = 20;       // floors 0..19 hold rooms
constexpr int kDungeonRooms = 196;       // rooms 0..195, column + 14 row
constexpr int kDungeonRoomPixels = 224;  // 7 tiles of 32

// The exits up, down, left, right (1 open) a wall code opens; codes outside
// 1..150 open none.
void WallCodeExits(int wallCode, int exits[4]);
// The row of DungeonVisitFlags of a dungeon id, -1 for ids without one.
int DungeonVisitRow(int dungeon);
// Marks the room of CurrentFloor of the current dungeon visited.
void MarkRoomVisited(int floor, int room);
// The tile-set file of a dungeon id at a floor ("gdata\\dmap\\dmap00.bmp"...).
const char* DungeonTilesetFile(int dungeon, int floor);
// The floor's name on the bar: B10F..B1F, 1F..10F, or B20F..B1F in the quest cave.
void DungeonFloorName(int floor, int questCave, char out[8]);
