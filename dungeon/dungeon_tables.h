// The loaded dungeon and the dungeon state kept with a game.
#pragma once

#include <cstdint>

constexpr int kDungeonFloorRows = 22;    // floors 0..19
constexpr int kDungeonCellRows = 198;    // cells 0..195 (x + 14 y)
struct DungeonCell {
  int32_t WallCode;                      // 0 rock; 1..150 a room, its exits and RoomPatterns index
  int32_t StairsTile;                    // 1..48, 0 no stairs
  int32_t StairsFloor;
  int32_t StairsCell;                    // not read
  int32_t Exit;                          // 1 the entrance, above 0 an exit
  int32_t StairsHidden;
  int32_t Reserved6[6];                  // 6..9 cleared
};
static_assert(sizeof(DungeonCell) == 48);
extern DungeonCell DungeonCells[kDungeonFloorRows][kDungeonCellRows];

// Visit flags: 22 dungeons by 22 floors by 198 cells (20 x 20 x 196 used).
extern int32_t DungeonVisitFlags[22][22][198];

constexpr int kDungeonEncounterRows = 602;  // 0..599
struct DungeonEncounter {
  int32_t Words[22];                     // 0..19 cleared
};
static_assert(sizeof(DungeonEncounter) == 88);
extern DungeonEncounter DungeonEncounters[kDungeonEncounterRows];

constexpr int kDungeonDecorationRows = 802;  // 0..799
struct DungeonDecoration {
  int32_t Words[12];
};
static_assert(sizeof(DungeonDecoration) == 48);
extern DungeonDecoration DungeonDecorations[kDungeonDecorationRows];

// The dungeon's work table of 9604 pairs.
constexpr int kDungeonWorkPairs = 9604;
extern int32_t DungeonWorkPairs[kDungeonWorkPairs][2];
