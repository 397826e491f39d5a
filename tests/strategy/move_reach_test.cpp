// The reach search on small hand-made maps, the path search with a target
// and the walk along the path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strategy/movement.h"
#include "tests/strategy/turn_fixture.h"

namespace {

int Cell(int row, int column) { return row * kMapColumns + column; }

class MoveReachTest : public TurnWorldTest {
 protected:
  void SetUp() override {
    TurnWorldTest::SetUp();
    for (int cell = 0; cell < kMapCellCount; cell++) PlaceCell(cell);
    // A 30 x 30 field of grassland away from the map's margins.
    Paint(10, 10, 30, 30, 1);
  }

  static void Paint(int row, int column, int rows, int columns, int terrain, int water = 0,
                    int road = 0) {
    for (int r = row; r < row + rows; r++) {
      for (int c = column; c < column + columns; c++) {
        MapCell& m = MapCells[Cell(r, c)];
        m.Terrain = terrain;
        m.Water = water;
        m.Tiles[5] = road;
      }
    }
  }

  // A one-member division of the country on the cell.
  static void Put(int division, int country, int cell) {
    int member = 100 + division;
    AddCharacter(member, country, 0, 2);
    AddDivision(division, country, {member}, 2, cell);
    CharacterStates[member].Cell = cell;
  }

  static void Ally(int a, int b) {
    Relations[a][b].Status = 1;
    Relations[b][a].Status = 1;
  }

  static int HoldersOf(int division) {
    int n = 0;
    for (int cell = 0; cell < kMapCellRows; cell++) n += MapCells[cell].Division == division;
    return n;
  }
};

TEST_F(MoveReachTest, CostMapByTerrainRoadModeAndMargins) {
  struct Case {
    int terrain, road, mode, row, column, cost;
  } cases[] = {
      {1, 0, 0, 20, 20, 2},   {2, 0, 0, 20, 20, 3},   {5, 0, 0, 20, 20, 6},
      {1, 1, 0, 20, 20, 1},   {9, 1, 0, 20, 20, 1},   {13, 1, 0, 20, 20, 99},
      {0, 0, 0, 20, 20, 99},  {5, 0, 1, 20, 20, 1},   {13, 0, 1, 20, 20, 99},
      {19, 0, 0, 20, 20, 2},  {20, 0, 0, 20, 20, 99}, {1, 0, 0, 3, 20, 99},  // Y 96: the top margin
      {1, 0, 0, 20, 3, 99},    // X 96: the left margin
      {1, 0, 0, 4, 4, 2},      // just inside both
      {1, 0, 0, 82, 120, 99},  // the bottom-right corner block
      {1, 0, 0, 83, 4, 99},    // the bottom-left corner block
      {1, 0, 1, 87, 20, 99},   // Y 2784: the bottom margin, also in mode 1
  };
  for (const Case& c : cases) {
    Paint(c.row, c.column, 1, 1, c.terrain, 0, c.road);
    BuildMoveCostMap(c.mode);
    EXPECT_EQ(MoveCostMap[Cell(c.row, c.column)], c.cost)
        << "terrain " << c.terrain << " road " << c.road << " mode " << c.mode << " at " << c.row
        << "," << c.column;
  }
}

TEST_F(MoveReachTest, ReachOnSmallMaps) {
  struct Probe {
    int row, column, mark;
  };
  struct Case {
    const char* name;
    void (*build)();
    int points, mode;
    std::vector<Probe> probes;
  };
  const int start = Cell(20, 20);
  const Case cases[] = {
      {"grass costs 2: four cells a way, any bend",
       [] {},
       8,
       0,
       {{20, 24, 1},
        {20, 25, 0},
        {22, 22, 1},
        {23, 22, 0},
        {16, 20, 1},
        {17, 17, 0},
        {20, 20, 3}}},  // the start is re-entered round a square: held by itself
      {"a road costs 1",
       [] { Paint(20, 10, 1, 30, 1, 0, 1); },
       8,
       0,
       {{20, 28, 1}, {20, 29, 0}, {20, 12, 1}}},
      {"ten points with the speeding art",
       [] { Paint(20, 10, 1, 30, 1, 0, 1); },
       10,
       0,
       {{20, 30, 1}, {20, 31, 0}}},
      {"water is entered only through a port",
       [] {
         Paint(10, 22, 30, 18, 11, 1);
         Paint(22, 21, 1, 1, 19);
       },
       8,
       0,
       {{20, 21, 1}, {20, 22, 0}, {19, 22, 0}, {22, 21, 1}, {22, 22, 1}, {21, 22, 0}, {20, 23, 0}}},
      {"water cells connect freely",
       [] {
         Paint(10, 10, 30, 30, 11, 1);
         Paint(20, 21, 1, 1, 1);
       },
       8,
       0,
       {{16, 20, 1}, {20, 21, 0}, {21, 21, 1}, {20, 22, 1}}},
      {"a hostile division blocks and holds its neighbours",
       [] {
         Paint(10, 10, 30, 30, 1, 0, 1);
         Put(2, 9, Cell(20, 24));
       },
       // (20, 25) is 7 cells away past (21, 24), but that cell is held.
       8,
       0,
       {{20, 23, 1}, {20, 24, 0}, {20, 25, 0}, {19, 24, 1}, {18, 25, 1}, {19, 25, 1}, {21, 25, 1}}},
      {"an allied division is passed but not a destination",
       [] {
         Paint(10, 10, 30, 30, 1, 0, 1);
         Put(2, 9, Cell(20, 24));
         Ally(1, 9);
       },
       8,
       0,
       {{20, 23, 1}, {20, 24, 3}, {20, 25, 1}, {20, 28, 1}}},
      {"an own division is passed but not a destination",
       [] {
         Paint(10, 10, 30, 30, 1, 0, 1);
         Put(2, 1, Cell(20, 22));
       },
       8,
       0,
       {{20, 22, 3}, {20, 23, 1}}},
      {"an unowned town holds its neighbours and cannot be entered",
       [] {
         Paint(10, 10, 30, 30, 1, 0, 1);
         Paint(20, 24, 1, 1, 8);
         Bases[24].Cell = Cell(20, 24);
         MapCells[Cell(20, 24)].Base = 24;
       },
       8,
       0,
       {{20, 23, 1}, {20, 24, 0}, {20, 25, 0}, {21, 24, 1}, {22, 24, 1}}},
      {"an allied castle holds nothing",
       [] {
         Paint(10, 10, 30, 30, 1, 0, 1);
         Paint(20, 24, 1, 1, 10);
         Bases[9].Cell = Cell(20, 24);
         Bases[9].Owner = 9;
         MapCells[Cell(20, 24)].Base = 9;
         Ally(1, 9);
       },
       8,
       0,
       {{20, 24, 1}, {20, 25, 1}}},
      {"mode 1: every cost is 1, yet at most 11 runs",
       [] {
         // A staircase corridor: every cell is a new straight run.
         Paint(10, 10, 30, 30, 0);
         for (int k = 0; k < 13; k++) {
           Paint(20 + k / 2 + k % 2, 20 + k / 2 + 1, 1, 1, 3);
         }
       },
       30,
       1,
       {{20, 21, 1}, {25, 26, 1}, {26, 26, 0}, {26, 27, 0}}},
      {"mode 1 passes a hostile division but never offers its cell",
       [] {
         Paint(20, 10, 1, 30, 1, 0, 1);
         Put(2, 9, Cell(20, 24));
       },
       8,
       1,
       {{20, 24, 0}, {20, 25, 1}, {20, 28, 1}}},
      {"mode 2 keeps the mark of a cell with a division",
       [] {
         Paint(20, 10, 1, 30, 1, 0, 1);
         Put(2, 9, Cell(20, 24));
       },
       8,
       2,
       {{20, 24, -1}, {20, 25, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    c.build();
    Put(1, 1, start);
    ComputeReachableCells(start, 1, c.points, c.mode, 0);
    for (const Probe& p : c.probes) {
      int mark = ReachMap[Cell(p.row, p.column)];
      if (p.mark < 0) {
        EXPECT_GT(mark, 0) << "cell " << p.row << "," << p.column;
      } else {
        EXPECT_EQ(mark, p.mark) << "cell " << p.row << "," << p.column;
      }
    }
  }
}

TEST_F(MoveReachTest, AttackTargetsAndHostility) {
  AddCountry(1, 10);
  AddCountry(9, 10);
  ScenarioState.PlayerCountry = 1;
  Put(1, 1, Cell(20, 20));
  Put(2, 9, Cell(20, 21));                // east: hostile
  Put(3, kMonsterCountry, Cell(19, 20));  // north: the monster side, never allied
  Put(4, 1, Cell(21, 20));                // south: own
  Put(5, 9, Cell(20, 23));                // not adjacent
  EXPECT_EQ(IsHostileDivision(2, 1), 1);
  EXPECT_EQ(IsHostileDivision(3, 1), 1);
  EXPECT_EQ(IsHostileDivision(4, 1), 0);
  EXPECT_EQ(HasAdjacentEnemy(1), 1);
  EXPECT_EQ(FindHostileNeighbour(1, Cell(20, 20)), Cell(20, 21));
  ClearReachMaps();
  MarkAttackTargets(1);
  EXPECT_EQ(ReachMap[Cell(20, 21)], 2);
  EXPECT_EQ(ReachMap[Cell(19, 20)], 2);
  EXPECT_EQ(ReachMap[Cell(21, 20)], 0);
  EXPECT_EQ(ReachMap[Cell(20, 23)], 0);
  // Allied: no longer hostile; a done division marks nothing.
  Relations[1][9].Status = Relations[9][1].Status = 1;
  EXPECT_EQ(IsHostileDivision(2, 1), 0);
  ClearReachMaps();
  Divisions[1].Acted = 2;
  MarkAttackTargets(1);
  EXPECT_EQ(ReachMap[Cell(19, 20)], 0);
}

// With a target only the path is marked, and it is a shortest one when a
// straight-run path of that length exists.
TEST_F(MoveReachTest, PathSearchMarksOnlyAShortestPath) {
  Paint(10, 10, 30, 30, 1, 0, 1);
  Paint(18, 22, 5, 1, 0);  // a wall east of the start
  const int start = Cell(20, 20), target = Cell(20, 24);
  Put(1, 1, start);
  ComputeReachableCells(start, 1, 10, 0, target);
  EXPECT_EQ(ReachMap[target], 1);
  int marked = 0;
  for (int cell = 0; cell < kMapCellCount; cell++) marked += ReachMap[cell] > 0;
  EXPECT_EQ(marked, 10);  // round the wall: 3 up, 4 across, 3 down
  EXPECT_EQ(ReachSearch.BestLength, 10);
  for (int cell = 0; cell < kMapCellCount; cell++) EXPECT_EQ(PathMap[cell], 0);
  WalkDivisionPath(1, target);
  EXPECT_EQ(Divisions[1].Cell, target);
  EXPECT_EQ(Divisions[1].Acted, 1);
  EXPECT_EQ(MapCells[target].Division, 1);
  EXPECT_EQ(HoldersOf(1), 1);
  EXPECT_EQ(CharacterStates[101].Cell, target);
}

// A path that touches itself makes the walk turn into the wrong branch and
// stop short; the division must still stand on the target cell alone.
TEST_F(MoveReachTest, WalkOnAPathThatTouchesItselfLeavesNoStaleCell) {
  const int start = Cell(20, 20);
  Put(1, 1, start);
  // start, north, east, south (beside the start), south, west: the target
  // is south of the start. The walk takes the east neighbour first, turns
  // back north and runs into the path's dead end beside the start.
  const int path[] = {Cell(19, 20), Cell(19, 21), Cell(20, 21), Cell(21, 21), Cell(21, 20)};
  ClearReachMaps();
  for (int cell : path) ReachMap[cell] = 1;
  WalkDivisionPath(1, Cell(21, 20));
  EXPECT_EQ(Divisions[1].Cell, Cell(21, 20));
  EXPECT_EQ(MapCells[Cell(21, 20)].Division, 1);
  EXPECT_EQ(HoldersOf(1), 1);
  for (int cell : path) EXPECT_EQ(ReachMap[cell], 0);
}

// Every destination the reach search offers is walked to, and after each
// move exactly one cell holds the division; an own division passed keeps
// its cell.
TEST_F(MoveReachTest, EveryOfferedDestinationEndsWithOneHolder) {
  Paint(10, 10, 30, 30, 1, 0, 1);
  Paint(17, 22, 6, 1, 0);
  Paint(19, 18, 1, 3, 2);
  Paint(23, 15, 1, 1, 19);
  Paint(24, 10, 10, 30, 11, 1);
  const int start = Cell(20, 20);
  Put(1, 1, start);
  Put(2, 1, Cell(20, 19));
  ComputeReachableCells(start, 1, 8, 0, 0);
  std::vector<int> offered;
  for (int cell = 0; cell < kMapCellCount; cell++) {
    if (ReachMap[cell] == 1) offered.push_back(cell);
  }
  ASSERT_GT(offered.size(), 30u);
  for (int target : offered) {
    MapCells[Divisions[1].Cell].Division = 0;
    Divisions[1].Cell = start;
    MapCells[start].Division = 1;
    ComputeReachableCells(start, 1, 8, 0, target);
    ASSERT_EQ(ReachMap[target], 1) << target;
    WalkDivisionPath(1, target);
    EXPECT_EQ(Divisions[1].Cell, target);
    EXPECT_EQ(HoldersOf(1), 1) << "target " << target;
    EXPECT_EQ(MapCells[Cell(20, 19)].Division, 2);
  }
}

TEST_F(MoveReachTest, SortiePlacesTheDivisionAndKeepsItsActedFlag) {
  AddCountry(1, 10);
  ScenarioState.PlayerCountry = 1;
  CurrentCountry = 1;
  int castle = Bases[1].Cell;
  AddCharacter(21, 1, 1, 1);
  AddCharacter(22, 1, 1, 1);
  AddDivision(7, 1, {21, 22}, 1, castle);
  RecountCountryResources(0);
  EXPECT_EQ(Bases[1].CharacterCount, 3);
  EXPECT_EQ(Bases[1].DivisionCount, 1);
  Divisions[7].Acted = 0;
  PlaceDivisionOnField(7, castle + 1);
  EXPECT_EQ(Divisions[7].Status, 2);
  EXPECT_EQ(Divisions[7].Cell, castle + 1);
  EXPECT_EQ(Divisions[7].Acted, 0);
  EXPECT_EQ(MapCells[castle + 1].Division, 7);
  EXPECT_EQ(CharacterStates[22].Status, 2);
  EXPECT_EQ(CharacterStates[22].Cell, castle + 1);
  EXPECT_EQ(Bases[1].CharacterCount, 1);
  EXPECT_EQ(Bases[1].DivisionCount, 0);
  EXPECT_WORLD_VALID();
}

}  // namespace
