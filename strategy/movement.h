// Movement of divisions on the field: the per-cell work maps, the cost map,
// the search of reachable cells made of straight runs, hostility and zones
// of control, the sortie onto the field and the walk along a path.
#pragma once

#include <cstdint>

constexpr int kMoveMapCells = 11250;     // one word per map cell
constexpr int kMoveMapRows = kMoveMapCells + 2;
extern int32_t ReachMap[kMoveMapRows];   // marks: 1 free, 2 attack target, 3 passable only
extern int32_t PathMap[kMoveMapRows];    // the best path so far of a search with a target
extern int32_t MoveCostMap[kMoveMapRows];

constexpr int kImpassableCost = 99;
constexpr int kMaxStraightRuns = 11;
constexpr int kStraightRunCells = 64;

// The search in progress.
struct ReachSearchState {
  int32_t TargetCell;       // 0 = no target
  int32_t Country;
  int32_t Mode;             // 0 moves, 1 and 2 route planning
  int32_t TargetDistance;   // cells
  int32_t BestLength;       // cells of the best path so far, 9999 while none
  int32_t MaxRuns;          // the movement points given
};
extern ReachSearchState ReachSearch;

int GetTerrainMoveCost(int terrain);
void BuildMoveCostMap(int mode);
void ClearReachMaps();
int GetDivisionMovePoints(int division);  // 8, or 10 under a speeding map art

// Fills ReachMap for a division of country standing on start.
void ComputeReachableCells(int start, int country, int points, int mode, int target);
// One straight run of the search; 1 when the search may stop.
int SearchStraightRun(int from, int points, int step, int cells, int run);
// 1 when the path found is as short as possible.
int RecordPathToTarget(int cells, int run);

int IsHostileDivision(int division, int country);
int HasAdjacentEnemy(int division);
// The first orthogonal neighbour that is an unallied town or castle or holds
// an unallied division, or 0.
int FindHostileNeighbour(int country, int cell);
void MarkAttackTargets(int division);

// The sortie itself: the division leaves its base for the cell.
void PlaceDivisionOnField(int division, int cell);
// Walks the division along the marked path to target, then settles it there.
void WalkDivisionPath(int division, int target);
void SettleDivisionOnCell(int division, int cell);
