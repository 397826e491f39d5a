// The state of a dungeon exploration kept with a game: the floor the party
// stands on and the exploration's words, read below the dungeon by the
// division pickers and the quest mode's return.
#pragma once

#include <cstdint>

extern int32_t CurrentFloor;  // 0..19, -1 while loading

// The exploration state, 22 words kept with a game; fields 0..19 are cleared
// when an exploration ends.
constexpr int kExplorationStateWords = 22;
constexpr int kExplorationExploringDivision = 0;
constexpr int kExplorationCurrentDungeon = 1;
constexpr int kExplorationDungeonMapCell = 2;  // the strategy-map cell of the dungeon
constexpr int kExplorationDungeonTurn = 4;     // 1 at entry
constexpr int kExplorationLastStepDirection = 5;
constexpr int kExplorationFloorChangeCount = 6;
extern int32_t ExplorationState[kExplorationStateWords];

// The top-left corner of the dungeon view over the floor, in floor pixels (a
// floor is 14 rooms of 224 pixels square); the effects place themselves by it.
extern int32_t DungeonCamera[2];
