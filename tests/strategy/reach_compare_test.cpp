// The bounded reach search against the former exhaustive search of straight
// runs, kept here as the reference: on random small maps both mark the same
// cells, and with a target both find a path of the same length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "strategy/movement.h"
#include "tests/strategy/turn_fixture.h"

namespace {

int Cell(int row, int column) { return row * kMapColumns + column; }

// ---- the former search, word for word in its rules
int32_t RefMap[kMoveMapRows];
int32_t RefPath[kMoveMapRows];
struct RefState {
  int target, country, mode, targetDistance, bestLength, maxRuns;
} Ref;

int RefCell(int cell) { return cell >= 0 && cell < kMapCellCount ? cell : 0; }
int RefDivision(int cell) {
  int d = MapCells[RefCell(cell)].Division;
  return IsDivisionId(d) ? d : 0;
}
int RefShore(int from, int to) {
  if ((MapCells[from].Water == 1) == (MapCells[to].Water == 1)) return 1;
  return MapCells[from].Terrain == 19 || MapCells[to].Terrain == 19;
}

int RefRun(int from, int points, int step, int cells, int run) {
  if (run > Ref.maxRuns || run > kMaxStraightRuns) return 0;
  const int vertical = step == kMapColumns || step == -kMapColumns;
  int previous = RefCell(from), walked = 0, found = 0;
  for (int n = 1; n <= kStraightRunCells; n++) {
    int cell = RefCell(from + n * step);
    if (cell == 0 || MapCells[cell].Terrain == 0) break;
    if (Ref.target > 0 && RefMap[cell] > 0) break;
    if (!RefShore(previous, cell)) break;
    if (Ref.mode == 0) {
      int d = RefDivision(cell);
      if (d > 0 && IsHostileDivision(d, Ref.country)) break;
    }
    points -= MoveCostMap[cell];
    if (points < 0) break;
    RefMap[cell] = run;
    cells++;
    walked = n;
    if (cells >= Ref.bestLength) break;
    if (Ref.target > 0 && cell == Ref.target) {
      Ref.bestLength = cells;
      std::memcpy(RefPath, RefMap, sizeof RefPath);
      found = cells == Ref.targetDistance;
      break;
    }
    if (Ref.mode == 0 && FindHostileNeighbour(Ref.country, cell) > 0) break;
    if (points == 0) break;
    int first = vertical ? 1 : kMapColumns;
    if (RefRun(cell, points, first, cells, run + 1) ||
        RefRun(cell, points, -first, cells, run + 1)) {
      found = 1;
      break;
    }
    previous = cell;
  }
  if (!found && Ref.target > 0) {
    for (int n = walked; n >= 1; n--) {
      int cell = RefCell(from + n * step);
      if (RefMap[cell] == run) RefMap[cell] = 0;
    }
  }
  return found;
}

// Reach marks (any value above 0 counts) and, with a target, the path length.
int RefSearch(int start, int country, int points, int mode, int target) {
  std::memset(RefMap, 0, sizeof RefMap);
  std::memset(RefPath, 0, sizeof RefPath);
  BuildMoveCostMap(mode);
  Ref = RefState{target, country, mode, target > 0 ? GetCellDistance(start, target) / 32 : 0,
                 9999,   points};
  const int steps[4] = {1, -1, kMapColumns, -kMapColumns};
  for (int step : steps) {
    if (RefRun(start, points, step, 0, 1)) break;
  }
  if (target > 0) std::memcpy(RefMap, RefPath, sizeof RefMap);
  for (int cell = 0; cell < kMoveMapCells; cell++) {
    if (RefMap[cell] <= 0) continue;
    int d = RefDivision(cell);
    if (d == 0) {
      RefMap[cell] = 1;
    } else if (mode == 0) {
      RefMap[cell] = IsHostileDivision(d, country) ? 0 : 3;
    } else if (mode == 1 && IsHostileDivision(d, country)) {
      RefMap[cell] = 0;
    }
  }
  return Ref.bestLength;
}

class ReachCompareTest : public TurnWorldTest {
 protected:
  // A random 16 x 16 patch: terrain of every cost, roads, walls, a lake with
  // a port, towns and divisions of the own, an allied and a hostile country.
  // A new patch and a one-man division on a cell of it picked by `at`; the
  // cell, or -1 when the cell picked is water or taken.
  int NewPatchWithSearcher(std::mt19937& rng, std::uniform_int_distribution<int>& at) {
    BuildPatch(rng);
    const int start = Cell(at(rng), at(rng));
    if (MapCells[start].Terrain == 0 || MapCells[start].Division != 0) return -1;
    AddCharacter(199, 1, 0, 2);
    AddDivision(1, 1, {199}, 2, start);
    return start;
  }

  void BuildPatch(std::mt19937& rng) {
    ResetWorldForTest();
    for (int cell = 0; cell < kMapCellCount; cell++) PlaceCell(cell);
    static const int kTerrains[] = {1, 1, 1, 2, 3, 5, 6, 9, 12, 0, 13};
    std::uniform_int_distribution<int> pick(0, 10), percent(0, 99);
    for (int r = 20; r < 36; r++) {
      for (int c = 20; c < 36; c++) {
        MapCell& m = MapCells[Cell(r, c)];
        m.Terrain = kTerrains[pick(rng)];
        m.Tiles[5] = percent(rng) < 20;
      }
    }
    int lakeRow = 22 + pick(rng), lakeColumn = 22 + pick(rng);
    for (int r = lakeRow; r < lakeRow + 4; r++) {
      for (int c = lakeColumn; c < lakeColumn + 4; c++) {
        MapCells[Cell(r, c)].Terrain = 11;
        MapCells[Cell(r, c)].Water = 1;
      }
    }
    MapCells[Cell(lakeRow - 1, lakeColumn + 1)].Terrain = 19;
    Relations[1][2].Status = Relations[2][1].Status = 1;
    for (int k = 0; k < 2; k++) {
      int cell = Cell(21 + pick(rng), 21 + pick(rng));
      MapCells[cell].Terrain = k == 0 ? 8 : 10;
      Bases[10 + k].Cell = cell;
      Bases[10 + k].Owner = k == 0 ? 3 : 1;
      MapCells[cell].Base = 10 + k;
    }
    int member = 200;
    for (int d = 2; d <= 7; d++) {
      int cell = Cell(20 + pick(rng) + pick(rng) / 2, 20 + pick(rng) + pick(rng) / 2);
      if (MapCells[cell].Division != 0 || MapCells[cell].Terrain == 0) continue;
      AddCharacter(member, d % 3 + 1, 0, 2);
      AddDivision(d, d % 3 + 1, {member}, 2, cell);
      member++;
    }
  }
};

TEST_F(ReachCompareTest, SameReachAndPathLengthsAsTheExhaustiveSearch) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> at(21, 34);
  int compared = 0, pathsFound = 0;
  for (int round = 0; round < 120; round++) {
    const int start = NewPatchWithSearcher(rng, at);
    if (start < 0) continue;
    struct Search {
      int points, mode, target;
    } searches[] = {{8, 0, 0},
                    {10, 0, 0},
                    {10, 1, 0},
                    {15, 1, 0},
                    {8, 0, Cell(at(rng), at(rng))},
                    {10, 2, Cell(at(rng), at(rng))}};
    for (const Search& s : searches) {
      SCOPED_TRACE("round " + std::to_string(round) + " points " + std::to_string(s.points) +
                   " mode " + std::to_string(s.mode) + " target " + std::to_string(s.target));
      int refLength = RefSearch(start, 1, s.points, s.mode, s.target);
      ComputeReachableCells(start, 1, s.points, s.mode, s.target);
      if (s.target == 0) {
        for (int cell = 0; cell < kMoveMapCells; cell++) {
          // A cell held by a division keeps a run number in the former
          // search's mode 1; it reads 3 now. Every other mark is the same.
          if (s.mode == 1 && MapCells[cell].Division != 0 && RefMap[cell] > 0) {
            ASSERT_EQ(ReachMap[cell], 3) << "cell " << cell;
          } else {
            ASSERT_EQ(ReachMap[cell], RefMap[cell]) << "cell " << cell;
          }
        }
      } else {
        ASSERT_EQ(ReachSearch.BestLength, refLength);
        if (refLength == 9999) continue;
        pathsFound++;
        // The marks are one path of that many cells ending on the target.
        int marked = 0;
        for (int cell = 0; cell < kMoveMapCells; cell++)
          marked += ReachMap[cell] > 0 || RefMap[cell] > 0;
        ASSERT_GE(marked, refLength);
        int onPath = 0;
        for (int cell = 0; cell < kMoveMapCells; cell++) onPath += ReachMap[cell] > 0;
        EXPECT_EQ(onPath, refLength);
        EXPECT_GT(ReachMap[s.target], 0);
      }
      compared++;
    }
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(pathsFound, 20);
}

}  // namespace

// Route-planning searches are kept and reused; a change to any cell a kept
// search looked at, or a division moved onto its marks, must show in the next
// search exactly as in a search made afresh.
TEST_F(ReachCompareTest, KeptPlanningSearchesFollowTheMapAndTheDivisions) {
  enum Change { kCloseMarked, kOpenClosed, kFloodMarked, kRoadOff, kHostileOnMarked };
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> at(21, 34);
  int compared = 0, changed = 0;
  for (int round = 0; round < 60; round++) {
    const int start = NewPatchWithSearcher(rng, at);
    if (start < 0) continue;
    const int target = Cell(at(rng), at(rng));
    struct Search {
      int points, mode, target;
    } searches[] = {{10, 1, 0}, {15, 1, 0}, {25, 2, target}};
    for (const Search& s : searches) {
      for (Change change : {kCloseMarked, kOpenClosed, kFloodMarked, kRoadOff, kHostileOnMarked}) {
        SCOPED_TRACE("round " + std::to_string(round) + " points " + std::to_string(s.points) +
                     " change " + std::to_string(change));
        ComputeReachableCells(start, 1, s.points, s.mode, s.target);
        static int32_t before[kMoveMapRows];
        std::memcpy(before, ReachMap, sizeof before);
        // The cell changed: the first one in the patch the change applies to.
        int cell = 0;
        for (int c = Cell(20, 20); c < Cell(36, 0) && cell == 0; c++) {
          const MapCell& m = MapCells[c];
          if (c == start || c % kMapColumns < 20 || c % kMapColumns >= 36) continue;
          switch (change) {
            case kCloseMarked:
            case kFloodMarked:
            case kHostileOnMarked:
              if (before[c] == 1 && m.Division == 0) cell = c;
              break;
            case kOpenClosed:
              if (m.Terrain == 0 && (rng() & 3) == 0) cell = c;
              break;
            case kRoadOff:
              if (before[c] > 0 && m.Tiles[5] > 0) cell = c;
              break;
          }
        }
        if (cell == 0) continue;
        const MapCell saved = MapCells[cell];
        switch (change) {
          case kCloseMarked:
            MapCells[cell].Terrain = 0;
            break;
          case kOpenClosed:
            MapCells[cell].Terrain = 1;
            break;
          case kFloodMarked:
            MapCells[cell].Water = 1;
            break;
          case kRoadOff:
            MapCells[cell].Tiles[5] = 0;
            break;
          case kHostileOnMarked:
            AddCharacter(198, 2, 0, 2);
            AddDivision(8, 2, {198}, 2, cell);
            break;
        }
        ComputeReachableCells(start, 1, s.points, s.mode, s.target);
        static int32_t kept[kMoveMapRows];
        std::memcpy(kept, ReachMap, sizeof kept);
        const int keptLength = ReachSearch.BestLength;
        ForgetPlannedSearches();
        ComputeReachableCells(start, 1, s.points, s.mode, s.target);
        ASSERT_EQ(keptLength, ReachSearch.BestLength);
        ASSERT_EQ(std::memcmp(kept, ReachMap, sizeof kept), 0);
        changed += std::memcmp(kept, before, sizeof kept) != 0;
        compared++;
        if (change == kHostileOnMarked) {
          MapCells[cell].Division = 0;
          Divisions[8] = Division{};
          CharacterStates[198] = CharacterState{};
        } else {
          MapCells[cell] = saved;
        }
        // Back as it was: the kept search answers as before.
        ComputeReachableCells(start, 1, s.points, s.mode, s.target);
        ASSERT_EQ(std::memcmp(before, ReachMap, sizeof before), 0);
      }
    }
  }
  EXPECT_GT(compared, 200);
  EXPECT_GT(changed, 100);
}

// A search with a target leaves out the entries that cannot reach it with
// the points left: the path it marks (every cell of it, not only its length)
// is the one the search of everything in reach finds first.
TEST_F(ReachCompareTest, BoundedSearchMarksTheSamePathAsTheWholeSearch) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> at(21, 34), far(10, 46);
  int compared = 0, paths = 0, longPaths = 0;
  for (int round = 0; round < 80; round++) {
    const int start = NewPatchWithSearcher(rng, at);
    if (start < 0) continue;
    struct Search {
      int points, mode, target;
    } searches[] = {{8, 0, Cell(at(rng), at(rng))},    {10, 0, Cell(at(rng), at(rng))},
                    {15, 1, Cell(at(rng), at(rng))},   {25, 2, Cell(at(rng), at(rng))},
                    {25, 2, Cell(far(rng), far(rng))}, {25, 2, start + 1}};
    for (const Search& s : searches) {
      SCOPED_TRACE("round " + std::to_string(round) + " points " + std::to_string(s.points) +
                   " mode " + std::to_string(s.mode) + " target " + std::to_string(s.target));
      static int32_t whole[kMoveMapRows];
      ReachTargetBound = 0;
      ForgetPlannedSearches();
      ComputeReachableCells(start, 1, s.points, s.mode, s.target);
      ReachTargetBound = 1;
      std::memcpy(whole, ReachMap, sizeof whole);
      const int wholeLength = ReachSearch.BestLength;
      ForgetPlannedSearches();
      ComputeReachableCells(start, 1, s.points, s.mode, s.target);
      ASSERT_EQ(ReachSearch.BestLength, wholeLength);
      ASSERT_EQ(std::memcmp(whole, ReachMap, sizeof whole), 0);
      compared++;
      paths += wholeLength != 9999;
      longPaths += wholeLength != 9999 && wholeLength >= 8;
    }
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(paths, 100);
  EXPECT_GT(longPaths, 10);
}

// The nearest reached cell, read from the search's own cells, is the one a
// scan of the whole map in cell order finds (the lower cell on a tie).
TEST_F(ReachCompareTest, NearestReachedCellAsTheScanOfTheWholeMap) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> at(21, 34), far(0, kMoveMapCells - 1);
  int compared = 0, ties = 0;
  for (int round = 0; round < 40; round++) {
    BuildPatch(rng);
    int start = Cell(at(rng), at(rng));
    if (MapCells[start].Terrain == 0 || MapCells[start].Division != 0) continue;
    for (int points : {8, 10, 15}) {
      ComputeReachableCells(start, 1, points, points == 8 ? 0 : 1, 0);
      for (int target : {Cell(at(rng), at(rng)), far(rng), start, 0}) {
        int best = 0, bestDistance = 0, tied = 0;
        for (int cell = 0; cell < kMoveMapCells; cell++) {
          if (ReachMap[cell] != 1) continue;
          int distance = GetCellDistance(cell, target);
          tied += best != 0 && distance == bestDistance;
          if (best == 0 || distance < bestDistance) {
            best = cell;
            bestDistance = distance;
            tied = 0;
          }
        }
        ASSERT_EQ(NearestReachedCell(target), best) << "round " << round << " target " << target;
        ties += tied > 0;
        compared++;
      }
    }
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(ties, 20);
}

// A search without a target counts the straight runs only where they can
// cut a way: on a one-cell staircase every step is a new run, so 15 points
// with at most 11 runs end on its 11th cell; a straight corridor from the
// same start is walked to its 15th cell in the same search.
TEST_F(ReachCompareTest, StraightRunsCutAStaircaseButNotACorridor) {
  struct Case {
    const char* name;
    int mode, points, corridor;
    int onStair, onCorridor;  // cells marked
  } cases[] = {{"route planning, 15 points", 1, 15, 0, 11, 0},
               {"route planning, 15 points, a corridor", 1, 15, 1, 11, 15},
               {"route planning, 10 points", 1, 10, 1, 10, 10},
               {"a move: grass costs 2", 0, 10, 1, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    for (int cell = 0; cell < kMapCellCount; cell++) PlaceCell(cell);
    const int start = Cell(40, 30);
    MapCells[start].Terrain = 1;
    // Right, up, right, up, ...: cell k of the stair is entered by run k.
    int stair[19] = {start};
    for (int k = 1; k < 19; k++) {
      stair[k] = stair[k - 1] + (k % 2 == 1 ? 1 : -kMapColumns);
      MapCells[stair[k]].Terrain = 1;
    }
    // Straight down from the start.
    for (int k = 1; k < 19 && c.corridor; k++) MapCells[start + k * kMapColumns].Terrain = 1;
    AddCharacter(199, 1, 0, 2);
    AddDivision(1, 1, {199}, 2, start);
    ForgetPlannedSearches();
    ComputeReachableCells(start, 1, c.points, c.mode, 0);
    int marked = 0;
    for (int cell = 0; cell < kMoveMapCells; cell++) marked += ReachMap[cell] != 0;
    EXPECT_EQ(marked, c.onStair + c.onCorridor);
    for (int k = 1; k < 19; k++) {
      EXPECT_EQ(ReachMap[stair[k]], k <= c.onStair ? 1 : 0) << "stair cell " << k;
      if (c.corridor) {
        EXPECT_EQ(ReachMap[start + k * kMapColumns], k <= c.onCorridor ? 1 : 0)
            << "corridor cell " << k;
      }
    }
  }
}

// Route searches mark their own map: each one clears the marks of the one
// before it there, and ReachMap, with the nearest reached cell read from it,
// stays that of the last move search.
TEST_F(ReachCompareTest, RouteSearchesMarkTheirOwnMapOnly) {
  ResetWorldForTest();
  for (int cell = 0; cell < kMapCellCount; cell++) {
    PlaceCell(cell);
    MapCells[cell].Terrain = 1;  // grass: 2 points a cell, 1 in route planning
  }
  const int a = Cell(30, 30), b = Cell(60, 80);
  AddCharacter(199, 1, 0, 2);
  AddDivision(1, 1, {199}, 2, a);
  auto steps = [](int from, int to) {
    return std::abs(from / kMapColumns - to / kMapColumns) +
           std::abs(from % kMapColumns - to % kMapColumns);
  };
  // 8 points of grass: the cells 1 to 4 steps away; the start, walked back
  // to, holds the division.
  ComputeReachableCells(a, 1, 8, 0, 0);
  for (int from : {a, b, a}) {
    ComputeRouteCells(from, 1, 10, 1, 0);
    for (int cell = 0; cell < kMoveMapCells; cell++) {
      const int away = steps(from, cell);
      const int want = cell == from ? (from == a ? 3 : 1) : away <= 10 ? 1 : 0;
      ASSERT_EQ(RouteMap[cell], want) << "from " << from << " cell " << cell;
      ASSERT_EQ(ReachMap[cell], cell == a ? 3 : steps(a, cell) <= 4 ? 1 : 0) << "cell " << cell;
    }
    // Straight right of the start, 12 cells away: 10 cells along / 2 along.
    EXPECT_EQ(NearestRouteCell(from + 12), from + 10);
    EXPECT_EQ(NearestReachedCell(a + 12), a + 4);
  }
}

// The step bound is the shortest walk of steps of 1 and kMapColumns cells
// between two cell indices, as a breadth-first walk over the indices finds.
TEST_F(ReachCompareTest, FewestStepsIsTheShortestIndexWalk) {
  constexpr int kReach = 4000;
  static int walked[2 * kReach + 1];
  std::fill(std::begin(walked), std::end(walked), -1);
  std::vector<int> queue = {0};
  walked[kReach] = 0;
  for (size_t head = 0; head < queue.size(); head++) {
    const int at = queue[head];
    for (int step : {-1, 1, -kMapColumns, kMapColumns}) {
      const int next = at + step;
      if (next < -kReach || next > kReach || walked[next + kReach] >= 0) continue;
      walked[next + kReach] = walked[at + kReach] + 1;
      queue.push_back(next);
    }
  }
  for (int from : {0, 3000, 5624, kMapCellCount - 1}) {
    for (int delta = -2500; delta <= 2500; delta++) {
      if (from + delta < 0 || from + delta >= kMapCellCount) continue;
      ASSERT_EQ(FewestSteps(from, from + delta), walked[delta + kReach])
          << "from " << from << " delta " << delta;
    }
  }
  // Hand-counted: a row and a cell; 62 cells along; a row and 62 back
  // rather than 63 along; a row back and 62 back rather than two rows
  // back and 63 along.
  EXPECT_EQ(FewestSteps(100, 100 + kMapColumns + 1), 2);
  EXPECT_EQ(FewestSteps(100, 162), 62);
  EXPECT_EQ(FewestSteps(100, 163), 63);
  EXPECT_EQ(FewestSteps(100, 164), 62);
  EXPECT_EQ(FewestSteps(300, 300 - 2 * kMapColumns + 63), 63);
}

// The nearest cell marked 1 of a whole map, against a plain scan in cell
// order: single marks on the first and last cells and about the blocks the
// scan passes over, ties, marks of 2 and 3, and random scatters.
TEST_F(ReachCompareTest, NearestMarkedCellAsThePlainScan) {
  ResetWorldForTest();
  for (int cell = 0; cell < kMapCellCount; cell++) PlaceCell(cell);
  static int32_t map[kMoveMapRows];
  auto plain = [&](int target) {
    int best = 0, bestDistance = 0;
    for (int cell = 0; cell < kMoveMapCells; cell++) {
      if (map[cell] != 1) continue;
      const int distance = GetCellDistance(cell, target);
      if (best == 0 || distance < bestDistance) {
        best = cell;
        bestDistance = distance;
      }
    }
    return best;
  };
  const int target = Cell(45, 60);
  for (int cell : {1, 15, 16, 17, 31, 32, 11231, 11232, 11247, 11248, 11249}) {
    std::memset(map, 0, sizeof map);
    map[cell] = 1;
    EXPECT_EQ(NearestMarkedCell(map, target), cell) << "mark on " << cell;
    map[cell] = 3;
    EXPECT_EQ(NearestMarkedCell(map, target), 0) << "mark 3 on " << cell;
  }
  // Two cells as far from the target: the lower one.
  std::memset(map, 0, sizeof map);
  map[target + 5] = map[target - 5] = 1;
  EXPECT_EQ(NearestMarkedCell(map, target), target - 5);
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> anywhere(0, kMoveMapCells - 1), value(1, 3);
  for (int round = 0; round < 200; round++) {
    std::memset(map, 0, sizeof map);
    const int marks = 1 + round % 40;
    for (int k = 0; k < marks; k++) map[anywhere(rng)] = value(rng);
    const int at = anywhere(rng);
    ASSERT_EQ(NearestMarkedCell(map, at), plain(at)) << "round " << round;
  }
}

// A 10-point route search marks no target more than 10 steps away, nor one
// a hostile division stands on; the test says so, and says no more.
TEST_F(ReachCompareTest, RouteSearchMayMarkTheTarget) {
  ResetWorldForTest();
  for (int cell = 0; cell < kMapCellCount; cell++) {
    PlaceCell(cell);
    MapCells[cell].Terrain = 1;
  }
  const int start = Cell(40, 40);
  AddCharacter(199, 1, 0, 2);
  AddDivision(1, 1, {199}, 2, start);
  AddCharacter(200, 2, 0, 2);
  AddDivision(2, 2, {200}, 2, Cell(40, 43));  // hostile
  AddCharacter(201, 1, 0, 2);
  AddDivision(3, 1, {201}, 2, Cell(43, 40));  // own
  struct Case {
    const char* name;
    int target, may, marked;
  } cases[] = {{"10 steps along", Cell(40, 50), 1, 1},
               {"11 steps along", Cell(40, 51), 0, 0},
               {"6 down and 4 along", Cell(46, 44), 1, 1},
               {"6 down and 5 along", Cell(46, 45), 0, 0},
               {"10 steps up", Cell(30, 40), 1, 1},
               {"a hostile division 3 steps along", Cell(40, 43), 0, 0},
               {"an own division 3 steps down", Cell(43, 40), 1, 3},
               {"no target", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MayRouteMarkTarget(start, 1, 10, c.target), c.may);
    ComputeRouteCells(start, 1, 10, 1, 0);
    EXPECT_EQ(RouteMap[c.target], c.marked);
  }
}
