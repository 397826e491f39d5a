// The computer's division moves on small synthetic fields.
#include "com/map_ai.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_log.h"
#include "platform/platform.h"
#include "tests/com/com_fixture.h"

namespace {

std::vector<std::string> BattleLines;
void RecordBattleLine(const char* line) { BattleLines.emplace_back(line); }

class MapAiTest : public ComFieldTest {
 protected:
  void SetUp() override {
    ComFieldTest::SetUp();
    Country(1, FieldCell(30, 30));
    Country(2, FieldCell(30, 75));
  }
  static ComMoveContext Context(int division) {
    ComMoveContext c{division, kComFrontRange, kComEnemyNearRange};
    return c;
  }
};

// A defender far from home and a defender at home, each with an enemy
// beside it; an idle attacker; two equal or unequal enemies side by side.
TEST_F(MapAiTest, MovesOfOneDivision) {
  struct Case {
    const char* name;
    int cell, sortieKind, fieldRounds;
    int left, right;  // enemy divisions: cell offsets (0 none) and strengths
    int leftStrength, rightStrength;
    const char* expect;  // "home", "stay", "attack-left", "attack-right"
  } cases[] = {
      {"a defender 13 cells from home goes home past an enemy", FieldCell(30, 43), 1, 0, 0, 1, 10,
       10, "home"},
      {"a defender on its home castle neither attacks nor leaves", FieldCell(30, 30), 1, 0, 0, 1,
       10, 10, "stay"},
      {"an attacker with no enemy near after 3 rounds goes home", FieldCell(30, 37), 0, 3, 0, 0, 10,
       10, "home"},
      {"equal enemies: the left one is attacked", FieldCell(40, 40), 0, 0, -1, 1, 10, 10,
       "attack-left"},
      {"a weaker right enemy is attacked", FieldCell(40, 40), 0, 0, -1, 1, 10, 9, "attack-right"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    Field(3, 1, 1, c.cell, c.sortieKind);
    Divisions[3].FieldRounds = c.fieldRounds;
    if (c.left) Field(4, 2, 2, c.cell + c.left, 0, c.leftStrength);
    if (c.right) Field(5, 2, 2, c.cell + c.right, 0, c.rightStrength);
    RecountCountryResources(0);
    const int home = Bases[1].Cell;
    const int before = Distance(c.cell, home);
    BattleLogSink = RecordBattleLine;
    BattleLines.clear();
    MoveFor(1);
    BattleLogSink = nullptr;
    const Division& d = Divisions[3];
    std::string expect = c.expect;
    if (expect == "home") {
      EXPECT_TRUE(d.Status == 1 || Distance(d.Cell, home) < before) << "cell " << d.Cell;
    } else if (expect == "stay") {
      EXPECT_EQ(d.Cell, c.cell);
      EXPECT_EQ(d.Status, 2);
    }
    // Which enemy was attacked: the battle's first log line names it.
    std::string attacked = "none";
    if (!BattleLines.empty()) {
      if (BattleLines[0].find("attacker=3 defender=4 ") != std::string::npos)
        attacked = "attack-left";
      if (BattleLines[0].find("attacker=3 defender=5 ") != std::string::npos)
        attacked = "attack-right";
    }
    EXPECT_EQ(attacked, expect.rfind("attack", 0) == 0 ? expect : std::string("none"));
    if (d.Status == 2) {
      EXPECT_EQ(d.Acted, 2);
    }
    RecountCountryResources(0);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(MapAiTest, RetreatOfWeakDivisions) {
  struct Case {
    const char* name;
    int members, down, rp;
    bool enemyNear, defenderAtHome, monster;
    int retreats;
  } cases[] = {
      {"Rp 0, full health, no enemy near", 3, 0, 0, false, false, false, 1},
      {"Rp 0 with an enemy near; empty slots are no downed members", 3, 0, 0, true, false, false,
       0},
      {"Rp 1, one of four down", 4, 1, 1, true, false, false, 0},
      {"Rp 1, two of five down", 5, 2, 1, true, false, false, 1},
      {"two standing", 3, 1, 5, true, false, false, 1},
      {"a defender on its home castle", 3, 0, 0, false, true, false, 0},
      {"the monster side never retreats", 3, 0, 0, false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    int country = c.monster ? kMonsterCountry : 1;
    int cell = c.defenderAtHome ? Bases[1].Cell : FieldCell(40, 40);
    Field(3, country, c.monster ? 0 : 1, cell, c.defenderAtHome ? 1 : 0);
    for (int k = 3; k < c.members; k++) {
      AddCharacter(60 + k, country, 1, 2);
      Divisions[3].Members[k] = 60 + k;
      CharacterStates[60 + k].Division = 3;
      CharacterStates[60 + k].DivisionSlot = k;
    }
    for (int k = 0; k < c.down; k++)
      CharacterStates[Divisions[3].Members[c.members - 1 - k]].Hp = 0;
    Divisions[3].Rp = c.rp;
    if (c.enemyNear) Field(4, 2, 2, FieldCell(40, 46));
    CurrentCountry = country;
    ComMoveContext context = Context(3);
    EXPECT_EQ(RetreatWeakDivision(context), c.retreats);
  }
}

// Unreachable hostile bases count only within the front range of the home
// base, except for the monster side.
TEST_F(MapAiTest, MarchOnHostileBaseByFrontRange) {
  struct Case {
    int townColumn, country, marches;
  } cases[] = {{46, 1, 0}, {46, kMonsterCountry, 1}, {44, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("town column " + std::to_string(c.townColumn) + " country " +
                 std::to_string(c.country));
    ResetWorldForTest();
    SetUp();
    const int town = FieldCell(30, c.townColumn);
    Base(6, 2, town, 8);
    const int start = FieldCell(40, 40);
    Field(3, c.country, c.country == 1 ? 1 : 0, start);
    CurrentCountry = c.country;
    ComMoveContext context = Context(3);
    ComputeReachableCells(start, c.country, 8, 0, 0);
    EXPECT_EQ(MarchOnHostileBase(context), c.marches);
    if (c.marches) {
      EXPECT_LT(Distance(Divisions[3].Cell, town), Distance(start, town));
    } else {
      EXPECT_EQ(Divisions[3].Cell, start);
    }
  }
}

// A lake between an attacker and a hostile town is crossed only through ports.
TEST_F(MapAiTest, WaterIsCrossedOnlyThroughAPort) {
  for (int ports : {0, 1}) {
    SCOPED_TRACE(ports ? "with ports" : "without a port");
    ResetWorldForTest();
    SetUp();
    Base(1, 1, FieldCell(40, 28), 10);
    Paint(20, 32, 40, 8, 11, 1);
    if (ports) {
      Paint(40, 31, 1, 1, 19);
      Paint(40, 40, 1, 1, 19);
    }
    Base(6, 2, FieldCell(40, 42), 8);
    Field(3, 1, 1, FieldCell(40, 30));
    bool crossed = false;
    for (int pass = 0; pass < 8 && Divisions[3].Status == 2; pass++) {
      Divisions[3].Acted = 0;
      MoveFor(1);
      int cell = Divisions[3].Cell;
      if (!ports) {
        EXPECT_EQ(MapCells[cell].Water, 0) << "pass " << pass;
      }
      if (cell % kMapColumns >= 40) crossed = true;
    }
    EXPECT_EQ(crossed, ports == 1);
  }
}

// Several divisions moving home in one pass each head for the own town nearest
// to them, whichever of them chose a base first; the towns' cell order and
// the divisions' order vary.
TEST_F(MapAiTest, EachDivisionOfAPassReturnsToItsOwnNearestTown) {
  struct Case {
    const char* name;
    int westTown, eastTown;  // cells of country 1's towns
    int west, east;          // the returning divisions' cells
  } cases[] = {
      {"towns in one row", FieldCell(50, 34), FieldCell(50, 72), FieldCell(50, 40),
       FieldCell(50, 66)},
      {"the east town on a lower cell", FieldCell(55, 34), FieldCell(45, 72), FieldCell(55, 40),
       FieldCell(45, 66)},
      {"the divisions in the other order", FieldCell(50, 34), FieldCell(50, 72), FieldCell(50, 66),
       FieldCell(50, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    Base(6, 1, c.westTown, 8);
    Base(7, 1, c.eastTown, 8);
    Field(3, 1, 1, c.west);
    Field(4, 1, 1, c.east);
    Divisions[3].FieldRounds = Divisions[4].FieldRounds = 3;  // no enemy near: home they go
    RecountCountryResources(0);
    MoveFor(1);
    for (int d : {3, 4}) {
      const int start = d == 3 ? c.west : c.east;
      const int near =
          Distance(start, c.westTown) < Distance(start, c.eastTown) ? c.westTown : c.eastTown;
      EXPECT_LT(Distance(Divisions[d].Cell, near), Distance(start, near)) << "division " << d;
    }
    RecountCountryResources(0);
    EXPECT_WORLD_VALID();
  }
}

// The walk onto a hostile town sets Acted 1; the town is taken on a later pass.
TEST_F(MapAiTest, OccupationComesAPassAfterTheMove) {
  const int town = FieldCell(40, 52);
  Base(6, 2, town, 8);
  Field(3, 1, 1, FieldCell(40, 51));
  RecountCountryResources(0);
  MoveFor(1);
  EXPECT_EQ(Divisions[3].Cell, town);
  EXPECT_EQ(Bases[6].Owner, 2);
  EXPECT_EQ(Divisions[3].Acted, 2);
  Divisions[3].Acted = 0;
  MoveFor(1);
  EXPECT_EQ(Bases[6].Owner, 1);
  EXPECT_WORLD_VALID();
}

// Of two hostile towns in reach (a hostile town's zone stops the search, so
// both stand next to the division) the lower cell is taken, not the one the
// search met first; an allied town is passed over.
TEST_F(MapAiTest, TheLowestOccupiableCellInReachIsTaken) {
  struct Case {
    const char* name;
    int allied;  // the lower town's owner is allied
  } cases[] = {{"two hostile towns", 0}, {"the lower town allied", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    const int start = FieldCell(40, 50);
    // The search enters the right neighbour first, the one above last.
    const int lower = start - kMapColumns, metFirst = start + 1;
    Country(3, FieldCell(60, 60));
    Base(6, 2, metFirst, 8);
    Base(7, c.allied ? 3 : 2, lower, 8);
    if (c.allied) Ally(1, 3);
    Field(3, 1, 1, start);
    RecountCountryResources(0);
    MoveFor(1);
    EXPECT_EQ(Divisions[3].Cell, c.allied ? metFirst : lower);
    EXPECT_WORLD_VALID();
  }
}

// A boxed-in division finds no step and keeps its reach map; a target behind
// a lake is reached by the longer flood, after a wait.
TEST_F(MapAiTest, RouteStep) {
  const int start = FieldCell(40, 40);
  Field(3, 1, 1, start);
  CurrentCountry = 1;
  for (int step : {-1, 1, -kMapColumns, kMapColumns}) MapCells[start + step].Terrain = 0;
  ClearReachMaps();
  ReachMap[FieldCell(41, 41)] = 1;
  ReachMap[FieldCell(45, 45)] = 3;
  static int32_t before[kMoveMapRows];
  std::memcpy(before, ReachMap, sizeof before);
  EXPECT_EQ(ComputeRouteStep(3, FieldCell(40, 70)), 0);
  EXPECT_EQ(std::memcmp(before, ReachMap, sizeof before), 0);

  struct Case {
    const char* name;
    int lake;  // a lake's first column, 0 none
    bool waits;
    int column = 49;  // the target's, 9 steps from the start
  } cases[] = {{"open field: the 10-step flood reaches", 0, false},
               {"behind a lake: a 15-step flood", 47, true},
               {"open field, 10 steps: the 10-step flood reaches", 0, false, 50},
               {"open field, 11 steps: a 15-step flood", 0, true, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    if (c.lake) Paint(20, c.lake, 40, 5, 11, 1);
    Field(3, 1, 1, start);
    CurrentCountry = 1;
    const int target = FieldCell(40, c.column);
    ComputeReachableCells(start, 1, 8, 0, 0);
    std::memcpy(before, ReachMap, sizeof before);
    uint32_t clock = GetTickCount();
    QuitFlag = 1;  // the progress window neither draws nor waits
    int step = ComputeRouteStep(3, target);
    QuitFlag = 0;
    EXPECT_EQ(GetTickCount() - clock >= 10, c.waits);
    ASSERT_GT(step, 0);
    EXPECT_EQ(before[step], 1);
    EXPECT_LT(Distance(step, target), Distance(start, target));
    EXPECT_EQ(std::memcmp(before, ReachMap, sizeof before), 0);
  }
}

// A move walks the division onto the cell and leaves the reach maps empty.
TEST_F(MapAiTest, MoveToACellEndsWithEmptyReachMaps) {
  const int start = FieldCell(40, 40), cell = FieldCell(40, 43);
  Field(3, 1, 1, start);
  RecountCountryResources(0);
  CurrentCountry = 1;
  ComputeReachableCells(start, 1, 8, 0, 0);
  ASSERT_EQ(ReachMap[cell], 1);
  ComMoveContext context = Context(3);
  EXPECT_EQ(MoveComDivisionTo(context, cell), 1);
  EXPECT_EQ(Divisions[3].Cell, cell);
  EXPECT_EQ(MapCells[cell].Division, 3);
  EXPECT_EQ(MapCells[start].Division, 0);
  int marked = 0;
  for (int i = 0; i < kMoveMapRows; i++) marked += ReachMap[i] != 0;
  EXPECT_EQ(marked, 0);
  EXPECT_WORLD_VALID();
}

}  // namespace
