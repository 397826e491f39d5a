// The computer's garrison balancing: front-line and blocked bases, the
// transfer score, and the three phases of moving divisions between bases.
#include "com/garrisons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/com/com_fixture.h"

namespace {

class GarrisonTest : public ComFieldTest {
 protected:
  static constexpr int kEntrance = 15;  // an own base without a garrison target

  void SetUp() override {
    ComFieldTest::SetUp();
    ScenarioState.TurnPhase = 0;
    Country(1, FieldCell(30, 30));  // quiet castle, 45 cells from the enemy
    Country(2, FieldCell(30, 75));  // the enemy's castle
    CurrentCountry = 1;
    RecountCountryResources(1);
  }

  // An own base `cells` cells west of the enemy castle (480 px = 15 cells).
  static void OwnBase(int base, int cells, int terrain = kEntrance) {
    Base(base, 1, FieldCell(30, 75 - cells), terrain);
  }
  // A division standing by in the base: one unique of the given Str.
  static void Garrison(int d, int base, int str, int stationary = 0) {
    int id = 100 + d;
    AddCharacter(id, Bases[base].Owner, base, 1);
    CharacterStates[id].Str = str;
    CharacterStates[id].Stationary = stationary;
    AddDivision(d, Bases[base].Owner, {id}, 1, Bases[base].Cell);
  }
  static std::vector<int> DivisionsIn(int base) {
    std::vector<int> out;
    for (int d = 1; d <= kMaxDivisionId; d++) {
      if (Divisions[d].Members[0] != 0 && Divisions[d].Status == 1 && Divisions[d].HomeBase == base)
        out.push_back(d);
    }
    return out;
  }
};

TEST_F(GarrisonTest, FrontLineBases) {
  struct Case {
    const char* name;
    int cells, terrain, owner, relation, dormant;
    int front;
  } cases[] = {
      {"15 cells (480 px) from an enemy castle", 15, 10, 2, 0, 0, 1},
      {"16 cells (512 px)", 16, 10, 2, 0, 0, 0},
      {"near an enemy town", 10, 8, 2, 0, 0, 1},
      {"near an enemy dungeon entrance", 10, 15, 2, 0, 0, 0},
      {"near an ally's castle", 10, 10, 2, 1, 0, 0},
      {"near a dormant country's castle", 10, 10, 2, 0, 1, 0},
      {"near an unowned castle", 10, 10, 0, 0, 0, 0},
      {"near an own castle", 10, 10, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapCells[Bases[2].Cell].Terrain = c.terrain;
    Bases[2].Owner = c.owner;
    Relations[1][2].Status = Relations[2][1].Status = c.relation;
    Countries[2].Dormant = c.dormant;
    OwnBase(3, c.cells);
    EXPECT_EQ(IsFrontLineBase(3), c.front);
    EXPECT_EQ(IsFrontLineBase(1), 0) << "the quiet castle";
    CurrentCountry = 2;
    EXPECT_EQ(IsFrontLineBase(3), 0) << "not a base of the acting country";
    CurrentCountry = 1;
    MapCells[Bases[3].Cell].Base = 0;
    Bases[3] = ::Base{};
  }
}

TEST_F(GarrisonTest, BlockedBases) {
  struct Case {
    const char* name;
    int prestige, relation;
    bool blocked;
  } cases[] = {
      {"a hostile division of a more prestigious country", 101, 0, true},
      {"of a country of equal prestige", 100, 0, false},
      {"of an ally", 150, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Countries[2].Prestige = c.prestige;
    Relations[1][2].Status = Relations[2][1].Status = c.relation;
    Field(9, 2, 2, Bases[1].Cell);
    EXPECT_EQ(IsBlockedBase(1), c.blocked ? 1 : 0);
    MapCells[Bases[1].Cell].Division = 0;
    EXPECT_EQ(IsBlockedBase(1), 0) << "nobody on the cell";
  }
}

TEST_F(GarrisonTest, TransferScoreMultipliesTheRunningSumAfterEveryUnique) {
  struct Case {
    const char* name;
    int uniqueSlot;  // -1 none
    int members;
    long long want;
  } cases[] = {
      {"five commons of 10 each", -1, 5, 50},
      {"the same, a unique in slot 4", 4, 5, 250},
      {"the same, a unique leader", 0, 5, 5 * 10 + 40},
      {"a unique in slot 2", 2, 5, 5 * 30 + 20},
      {"two commons", -1, 2, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> ids;
    for (int k = 0; k < c.members; k++) {
      int id = 200 + k;
      AddCharacter(id, 1, 1, 1);
      CharacterProfiles[id].Kind = k == c.uniqueSlot ? 0 : 3;
      CharacterStates[id].Str = 4;
      CharacterStates[id].Vit = 3;
      CharacterStates[id].Dex = 1;
      CharacterStates[id].Agi = 1;
      CharacterStates[id].Mag = 1;
      CharacterStates[id].Com = 99;  // not counted
      Divisions[7].Members[k] = id;
    }
    EXPECT_EQ(DivisionTransferScore(7), c.want);
    Divisions[7] = Division{};
    for (int k = 0; k < c.members; k++) ResetCharacterRow(200 + k);
  }
}

// Bases 3, 4, 5 on the front line (no target of their own) with 5, 1 and 0
// divisions: the average is 2; base 4 gets one and base 5 two, each the
// weakest of the base holding the most.
TEST_F(GarrisonTest, FrontLineBasesAreEvenedToTheirAverage) {
  OwnBase(3, 5);
  OwnBase(4, 8);
  OwnBase(5, 11);
  Garrison(1, 3, 50);
  Garrison(2, 3, 10);
  Garrison(3, 3, 40);
  Garrison(4, 3, 20);
  Garrison(5, 3, 30);
  Garrison(6, 4, 60);
  Garrison(8, 1, 1);  // the castle holds its target
  Garrison(9, 1, 1);
  RecountCountryResources(1);
  BalanceComGarrisons();
  EXPECT_EQ(DivisionsIn(3), (std::vector<int>{1, 3}));
  EXPECT_EQ(DivisionsIn(4), (std::vector<int>{2, 6}));
  EXPECT_EQ(DivisionsIn(5), (std::vector<int>{4, 5}));
  EXPECT_WORLD_VALID();
}

TEST_F(GarrisonTest, PhasesByTable) {
  struct Case {
    const char* name;
    bool secondFront;  // a second front-line base 4 (else base 4 is quiet and far)
    int quietDivisions;
    int stationary;  // the number of quiet divisions, strongest first, whose leader stays
    bool blocked;    // an enemy of higher prestige on front base 3
    std::vector<int> quiet, front3, base4;
  } cases[] = {
      // Base 1 (a quiet castle, target 2) holds divisions of Str 10, 20, 30, 40.
      {"a quiet base sends its two strongest to the emptier front base",
       true,
       4,
       0,
       false,
       {1, 2},
       {4, 3},
       {7}},
      {"stationary leaders never move", true, 4, 2, false, {3, 4}, {1, 2}, {7}},
      {"only stationary leaders: nothing moves", true, 4, 4, false, {1, 2, 3, 4}, {}, {7}},
      {"one stationary: the next strongest goes", true, 4, 1, false, {4, 1}, {3, 2}, {7}},
      {"a blocked front base receives nothing", true, 4, 0, true, {1, 2}, {}, {7, 4, 3}},
      {"a quiet base without a target sends what it holds to the front",
       false,
       2,
       0,
       false,
       {1, 2},
       {7},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    OwnBase(3, 5);
    if (c.secondFront) {
      OwnBase(4, 10);
    } else {
      Base(4, 1, FieldCell(60, 30), kEntrance);
    }
    for (int k = 0; k < c.quietDivisions; k++)
      Garrison(k + 1, 1, 10 * (k + 1), k >= c.quietDivisions - c.stationary ? 1 : 0);
    Garrison(7, 4, 5);
    if (c.blocked) {
      Countries[2].Prestige = 200;
      Field(9, 2, 2, Bases[3].Cell);
    }
    RecountCountryResources(1);
    BalanceComGarrisons();
    auto sorted = [](std::vector<int> v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    EXPECT_EQ(sorted(DivisionsIn(1)), sorted(c.quiet));
    EXPECT_EQ(sorted(DivisionsIn(3)), sorted(c.front3));
    EXPECT_EQ(sorted(DivisionsIn(4)), sorted(c.base4));
    EXPECT_WORLD_VALID();
  }
}

// Phase 1: a base below its target takes from the base with the largest
// surplus: the weakest for a quiet base, the strongest for a front base.
TEST_F(GarrisonTest, BasesBelowTheirTargetAreFilledFromTheLargestSurplus) {
  struct Case {
    const char* name;
    int cells;  // of the empty town from the enemy
    std::vector<int> moved;
  } cases[] = {
      {"a quiet town takes the two weakest", 40, {1, 2}},
      // and the surplus left in the castle follows to the front.
      {"a front-line town takes the two strongest, then the castle's surplus", 10, {5, 4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    OwnBase(3, c.cells, 8);  // a town: target 2
    for (int k = 0; k < 5; k++) Garrison(k + 1, 1, 10 * (k + 1));
    RecountCountryResources(1);
    ASSERT_EQ(Bases[3].GarrisonTarget, 2);
    BalanceComGarrisons();
    std::vector<int> got = DivisionsIn(3);
    std::sort(got.begin(), got.end());
    std::vector<int> want = c.moved;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(Bases[3].DivisionCount, static_cast<int>(want.size()));
    EXPECT_WORLD_VALID();
  }
}

}  // namespace
