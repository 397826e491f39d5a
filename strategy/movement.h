// The per-cell work maps of the movement search.
#pragma once

#include <cstdint>

constexpr int kMoveMapCells = 11250;     // one word per map cell
constexpr int kMoveMapRows = kMoveMapCells + 2;
extern int32_t ReachMap[kMoveMapRows];
extern int32_t PathMap[kMoveMapRows];
extern int32_t MoveCostMap[kMoveMapRows];
