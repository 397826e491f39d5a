// Movement of divisions on the field: the per-cell work maps, the cost map,
// the search of reachable cells made of straight runs, hostility and zones
// of control, the sortie onto the field and the walk along a path.
#pragma once

#include <cstdint>

#include "map/move_maps.h"

constexpr int kImpassableCost = 99;
constexpr int kMaxStraightRuns = 11;
constexpr int kStraightRunCells = 64;

// The search in progress.
struct ReachSearchState {
  int32_t TargetCell;  // 0 = no target
  int32_t Country;
  int32_t Mode;            // 0 moves, 1 and 2 route planning
  int32_t TargetDistance;  // cells
  int32_t BestLength;      // cells of the best path so far, 9999 while none
  int32_t MaxRuns;         // the movement points given
};
extern ReachSearchState ReachSearch;
// 1 (the default): a search with a target makes no entry that cannot reach
// it with the points left; 0 searches everything in reach (for tests).
extern int ReachTargetBound;

int GetTerrainMoveCost(int terrain);
// Points to enter the cell; the search reads the cells it touches only.
int GetCellMoveCost(int cell, int mode);
void BuildMoveCostMap(int mode);
void ClearReachMaps();
int GetDivisionMovePoints(int division);  // 8, or 10 under a speeding map art
// The fewest steps of 1 and kMapColumns cells (either way) from one cell
// index to another: no walk between them is shorter, whatever the map.
int FewestSteps(int from, int to);

// Fills ReachMap for a division of country standing on start: the cells it
// can end on (1), those held by a friend (3, and any division in mode 2);
// with a target, only one shortest path to it. Paths are made of at most
// min(points, 11) straight runs; mode 0 stops in hostile zones and at
// hostile divisions, mode 1 costs 1 a cell, mode 2 plans without hostility.
void ComputeReachableCells(int start, int country, int points, int mode, int target);
// The route searches' own map: ComputeRouteCells marks it as
// ComputeReachableCells marks ReachMap, and leaves ReachMap as it is.
// Callers may clear its marks, never set one.
extern int32_t RouteMap[kMoveMapRows];
void ComputeRouteCells(int start, int country, int points, int mode, int target);
// 0 when ComputeRouteCells(start, country, points, 1, 0) surely leaves
// target unmarked (too far, or a hostile division stands on it), else 1.
int MayRouteMarkTarget(int start, int country, int points, int target);
// The cell of map (kMoveMapCells words) marked 1 that lies strictly nearest
// to target, the lower cell on a tie, or 0.
int NearestMarkedCell(const int32_t* map, int target);
// NearestReachedCell of the last route search, in RouteMap.
int NearestRouteCell(int target);
// The cell the last search marked 1 that lies strictly nearest to target,
// the lower cell on a tie, or 0; as scanning ReachMap in cell order would
// give while nothing has marked the map since the search.
int NearestReachedCell(int target);
// The lowest cell the last search marked 1 for which accept(division, cell)
// gives 1, or 0: as scanning ReachMap in cell order would find while nothing
// has marked the map since the search. accept is called in cell order.
int LowestReachedCell(int (*accept)(int division, int cell), int division);
// Drops the route-planning searches kept for reuse (each is checked against
// the map before it is reused; this frees their memory).
void ForgetPlannedSearches();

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

// Empties the reach, path and cost maps (the master tables are cleared).
void ClearMoveMaps();
