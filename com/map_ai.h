// The computer's moves of its divisions on the map in the tactics passes.
#pragma once

#include <cstdint>
#include <vector>

// The working record of one division's move.
struct ComMoveContext {
  int32_t Division;
  int32_t FrontRange;      // px around the home base where unreachable bases are marched on
  int32_t EnemyNearRange;  // px
};
static_assert(sizeof(ComMoveContext) == 12);
extern ComMoveContext ComMove;

constexpr int kComFrontRange = 480;
constexpr int kComEnemyNearRange = 256;

// One move for every eligible division of CurrentCountry.
void MoveComDivisions();
// The decision sequence of the division in the context.
void MoveComDivision(ComMoveContext& context);

// Steps of one move; each acts on context.Division and answers 1 when it acted.
int OccupyBaseUnderDivision(ComMoveContext& context);
int RetreatWeakDivision(ComMoveContext& context);
// Walks onto the lowest occupiable cell the last reach search marked 1.
int MoveOntoOccupiableBase(ComMoveContext& context);
int ChaseOrAttackEnemy(ComMoveContext& context);
int ChaseEnemy(ComMoveContext& context, int mode);
int AttackAdjacentEnemy(ComMoveContext& context);
int MarchOnHostileBase(ComMoveContext& context);
int ReturnToOwnBase(ComMoveContext& context);
int MoveComDivisionTo(ComMoveContext& context, int cell);

// 1 when a hostile division stands within 256 px (mode 0) or 128 px (mode 1)
// of cell; division 0 asks for CurrentCountry alone.
int IsEnemyNear(int division, int cell, int mode);
// The cells of the divisions IsEnemyNear weighs for CurrentCountry alone
// (another country's on the map, not allied), and IsEnemyNear(0, cell, mode)
// answered from them: the same answer while none of those divisions moves.
void GatherEnemyDivisionCells(std::vector<int>& cells);
int IsEnemyNearAmong(const std::vector<int>& cells, int cell, int mode);
int DivisionStrength(int division);
// The first of the cells left, right, above, below with ReachMap value 1, or 0.
int FindReachableNeighbour(int cell);
// How far toward a distant target the division gets this move: a cell or 0.
int ComputeRouteStep(int division, int target);
