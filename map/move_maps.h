// The per-cell work maps of a division's move: what it may reach, the path
// of a search and the cost of each cell. The map view draws the reach marks.
#pragma once

#include <cstdint>

constexpr int kMoveMapCells = 11250;  // one word per map cell
constexpr int kMoveMapRows = kMoveMapCells + 2;
extern int32_t ReachMap[kMoveMapRows];  // marks: 1 free, 2 attack target, 3 passable only
extern int32_t PathMap[kMoveMapRows];   // the best path so far of a search with a target
extern int32_t MoveCostMap[kMoveMapRows];
